// The Payee/Payor cell's prompt for a typed text that names no payee: add it as a new payee or
// payor (the new-payee window), take it as a memo payee of this row only, or cancel. Owns nothing;
// writes AutoEntryChoice and the current payee's automatic-entry lines.
#pragma once

#include <cstdint>
#include <string>

namespace NewPayeePrompt {

// text: as typed, "name/for" split at its first "/". A name or for text of 256 characters or more
// is refused with a message, and so is a user without the right to add payees. Then:
//   OK       the new-payee window; when a payee was added, number := its number, and when it has
//            no automatic entry the register is set to save the row as its entry
//            (AutoEntryChoice 1, "&Save Auto Entry" checked), except for rows whose amount decides
//            their direction (AutoEntryChoice 0). A cancelled window leaves number as it came.
//   "&Memo payee"  memo := true and the current payee's automatic-entry lines are emptied; the
//            register then puts the text into the row with an empty Pay#, and posting makes a memo
//            payee of it.
//   Cancel   nothing changes.
// memo comes back false unless the memo payee was chosen (it is left alone by the refusals).
void PromptAddNewPayee(bool& memo, const std::string& text, std::int32_t& number, std::int32_t row);

}  // namespace NewPayeePrompt
