// The message of a field that has no list to pick from.
#pragma once

namespace AlertLstBas {

// kind < 1: how to open a field's list; otherwise "List is not available for this field.".
void AlertListNotAvailable(int kind);

}  // namespace AlertLstBas
