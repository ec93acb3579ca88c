/*
 * Runs the name window for one payee: in adding mode it first checks the right to add payees, then
 * loads the window, captions it from CurrentPayee, puts the caller's texts and type in, and shows
 * it modal. The answer is read from the List button's Tag. The edited texts are copied back only
 * when an entry was accepted and changed, and the window is unloaded last, since its buttons only
 * hide it.
 */
#include "payees/PayeeNameEdit.h"

#include "base/NameCase.h"
#include "base/TextEdits.h"
#include "desktop/BusyPointer.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/PayeeNameWindow.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace PayeeNameEdit {

void ShowChgPayNameWindow(std::int16_t mode, std::string& name, std::string& forText, std::int16_t& type,
                          std::string& title, std::int16_t& result) {
  using W = PayeeNameWindow;
  // The busy pointer must be turned off on both ways out: before the permission message and before
  // the modal show.
  BusyPointer::PleaseWaitOn();
  const auto& payee = PayeeRecords::CurrentPayee();
  if (mode == AddingMode && !UserProfiles::UserCanAddPayees()) {
    BusyPointer::PleaseWaitOff();
    kv::MsgBox("Permission does not allow this user to add new payees.\r\n\r\n"
               "Request user profile for this user to be changed by Administrator.");
    return;
  }
  W w;
  w.Load();
  // addingMode() in the window reads this Tag; "2" makes the accept skip the change question and
  // the empty-name delete.
  w.lblChgPayName(0).Tag = std::to_string(mode);
  const bool changing = mode != AddingMode;
  if (changing) {
    title = "Change or Delete Payee/Payor Name";
    w.lblChgPayName(0).Caption = PayeeSearch::PayeeKindWord(payee.PayeePayor) + ": ";
    w.lblChgPayName(2).Caption = PayeeSearch::ForFromWord(payee.PayeePayor) + ": ";
    w.lblChgPayName(1).Caption = TextEdits::DoubleAmpersands(payee.Name);
    w.lblChgPayName(3).Caption = TextEdits::DoubleAmpersands(payee.For) + Payees::PayeeNumberInParens(payee.PayNo);
  } else {
    title = "New Payee/Payor";
    for (int i = 0; i <= 3; ++i) w.lblChgPayName(i).Caption = "";
  }
  for (int i : {W::ListButton, W::PrevButton, W::DeleteButton, W::NextButton}) w.cmdChgPayName(i).Visible = changing;
  w.Caption = title;
  // Taken from the current payee's type in both modes: type 2 gives "&From:", any other "&For:".
  w.lblChgPayName(5).Caption = std::string(1, '&').append(PayeeSearch::ForFromWord(payee.PayeePayor)).append(":");
  w.txtPayName.Text = kv::RTrim(name);
  // The Tags keep the texts put in: StartNameText and StartForText compare against them, and so
  // does the untouched check below.
  w.txtPayName.Tag = kv::RTrim(name);
  w.txtPayFor.Text = kv::RTrim(forText);
  w.txtPayFor.Tag = kv::RTrim(forText);
  // A type outside 1 to 3 leaves the design's Payee option selected.
  if (type >= 1 && type <= 3) w.optPayType(type).Value = true;
  BusyPointer::PleaseWaitOff();
  w.Show(kv::vbModal);
  // The close box unloads the window, so the result is 0; otherwise it is the List button's Tag,
  // e.g. "6" after Next.
  result = w.Loaded() ? static_cast<std::int16_t>(kv::Val(w.cmdChgPayName(W::ListButton).Tag())) : 0;
  // A payee moved on from, or only looked at, keeps its texts as they are stored: it is not
  // changed into its proper case behind the user's back (and needs no right to change payees).
  const auto chosenType = [&w] {
    for (std::int16_t t = 1; t <= 3; ++t)
      if (w.optPayType(t).Value()) return t;
    return std::int16_t{0};
  };
  // Adding never counts as untouched, so an accepted new payee always gets its texts back.
  const bool untouched = changing && w.txtPayName.Text() == w.txtPayName.Tag() &&
                         w.txtPayFor.Text() == w.txtPayFor.Tag() && chosenType() == type;
  if (result >= 1 && !untouched) {
    name = NameCase::ProperCaseUnlessKeepCase(kv::Trim(w.txtPayName.Text()));
    const std::size_t slash = name.find('/');
    // A slash at position 0 is not split. "Smith/Rent" gives name "Smith" and forText "Rent", and
    // the For box is then ignored.
    if (slash != std::string::npos && slash >= 1) {
      forText = name.substr(slash + 1);
      name.erase(slash);
    } else {
      forText = NameCase::ProperCaseUnlessKeepCase(kv::Trim(w.txtPayFor.Text()));
    }
    // With no option selected, type keeps the value it came in with.
    for (int t = 1; t <= 3; ++t)
      if (w.optPayType(t).Value()) {
        type = static_cast<std::int16_t>(t);
        break;
      }
  }
  if (w.Loaded()) w.Unload();
}

}  // namespace PayeeNameEdit
