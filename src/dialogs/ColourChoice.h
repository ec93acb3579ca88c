// Choosing a colour in the desktop's colour dialog, starting on a given colour.
#pragma once

namespace kv {
class CommonDialog;
}

namespace ColourChoice {

// colour (0x00BBGGRR) in and out; after Cancel or a failure it is unchanged and cancelled True.
void ChooseColor(kv::CommonDialog& dialog, long& colour, bool& cancelled);

}  // namespace ColourChoice
