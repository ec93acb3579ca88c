#include "ui/AlertLstBas.h"

#include "app/AlertBoxBas.h"

namespace AlertLstBas {

void AlertListNotAvailable(int kind) {
  if (kind < 1) {
    // The down arrow stands for the drop-down button of a field.
    AlertBoxBas::AlertInfo("To obtain the list:\r\nPut cursor on the field to list and press Alt + L\r\n"
                           "or select \u2193 with the mouse.");
  } else {
    AlertBoxBas::AlertInfo("List is not available for this field.");
  }
}

}  // namespace AlertLstBas
