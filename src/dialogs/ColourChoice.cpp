#include "dialogs/ColourChoice.h"

#include "platform/forms/CommonDialog.h"

namespace ColourChoice {

void ChooseColor(kv::CommonDialog& dialog, long& colour, bool& cancelled) {
  cancelled = true;
  constexpr long kStartOnColour = 1;
  try {
    dialog.CancelError = true;
    dialog.Color = colour;
    dialog.Flags = kStartOnColour;
    dialog.ShowColor();
    colour = dialog.Color;
    cancelled = false;
  } catch (...) {
    // A cancel is reported as an error; it and any failure leave the colour as it was.
  }
}

}  // namespace ColourChoice
