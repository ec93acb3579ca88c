// Stands in for the account qualifier window until that window is built: it says so and changes
// no qualifier. Kept alone in this file so that the window's own definition replaces it whole.
#include "accounts/AccountQualifier.h"

#include "platform/forms/Backend.h"

namespace AccountQualifier {

void ShowAccountQualifierDialog() { kv::MsgBox("The account qualifier window is not available yet."); }

}  // namespace AccountQualifier
