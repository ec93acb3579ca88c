/*
 * Turns the database engine's refusal of a text into one message box, and counts every box told
 * this way. TellRefused accepts only the value-not-held error that is not a follow-on, then asks
 * the ledger connection which text it refused. The words come from a live Reworded whose text
 * matches, or else from WordsOf. The box then tells a missing character, a column changed during
 * the write, or the most the column holds. Reworded objects form a stack through one static
 * innermost pointer and each one's outer_, so they must end in the reverse order they began.
 */
#include "ledger/TextRefusals.h"

#include <array>
#include <utility>

#include "ledger/LedgerConnection.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"

namespace TextRefusals {

namespace {

// Ends each line of a box: the kind, the indented text, then the sentence.
constexpr const char* CrLf = "\r\n";

// The count behind Told(), raised by Tell, TellNotHeld and TellRefused's own fallback box.
std::uint32_t& told() {
  static std::uint32_t count = 0;
  return count;
}

// The innermost live Reworded, or null when none lives.
Reworded*& reworded() {
  static Reworded* innermost = nullptr;
  return innermost;
}

// One row of kWords; an empty column matches every column of its table, as Address does.
struct Words {
  const char* table;
  const char* column;  // "" for every column of the table
  const char* kind;
  const char* what;
};

// The program's text columns, by the names of the words that show them.
constexpr std::array kWords{
    Words{"Payee", "Pay_Name", "Payee/Payor:", "payee names"},
    Words{"Payee", "Pay_For", "Payee/Payor:", "payee names"},
    Words{"MemoPayees", "Memo_Pay_Name", "Payee/Payor:", "payee names"},
    Words{"Accounts", "Account_Name", "Account:", "account names"},
    Words{"Accounts", "Symbol", "Symbol:", "security symbols"},
    Words{"Accounts", "CUSIP", "CUSIP:", "security numbers"},
    Words{"Accounts", "Account_Desc", "Description:", "account descriptions"},
    Words{"Accounts", "Broker_Account_Id", "Account ID:", "account numbers"},
    Words{"Distributions", "Memos", "Memo:", "memos"},
    Words{"Memos", "Memos", "Memo:", "memos"},
    Words{"Memos", "Symbol", "Symbol:", "security symbols"},
    Words{"PayeeAE", "Pay_Memo", "Memo:", "automatic-entry memos"},
    Words{"Address", "", "Address:", "addresses"},
    Words{"COA", "Group_Name", "Group:", "chart group names"},
};

}  // namespace

// The first row wins, comparing table and column without regard to case. ("accounts", "symbol")
// gives {"Symbol:", "security symbols"}; an unlisted pair (T, C) gives {"Text:", "texts of T.C"}.
std::pair<std::string, std::string> WordsOf(const std::string& table, const std::string& column) {
  for (const Words& w : kWords)
    if (kv::UCase(table) == kv::UCase(w.table) && (*w.column == '\0' || kv::UCase(column) == kv::UCase(w.column)))
      return {w.kind, w.what};
  return {"Text:", "texts of " + table + "." + column};
}

// The character is encoded as UTF-8 so the box can show it in quotes.
void TellNotHeld(const std::string& kind, const std::string& shown, const std::string& what, char32_t character) {
  std::string c;
  kv::AppendUtf8(c, character);
  kv::MsgBox(kind + CrLf + "     " + shown + CrLf + "cannot be saved: the ledger's " + what +
             " cannot hold the character \"" + c + "\".");
  ++told();
}

// Returning false leaves every other error to the caller's own prompt. The checks run in order: no
// refused text known, a matching Reworded, a character, a changed column, and length last.
bool TellRefused(const kv::RuntimeError& error) {
  if (error.number() != kv::dberr::ValueNotHeld || error.followOn()) return false;
  // A missing connection is treated like a connection that learned nothing: the box with the
  // engine's description.
  const std::shared_ptr<kv::Connection>& connection = LedgerConnection::SQLConnection();
  const std::optional<kv::Connection::RefusedText> refused =
      connection ? connection->lastRefusedText() : std::nullopt;
  if (!refused) {
    kv::MsgBox(std::string("The ledger cannot hold this text; nothing of it was saved.") + CrLf + error.description());
    ++told();
    return true;
  }
  // Walks from the innermost outward, so the innermost Reworded with exactly the same text gives
  // the words.
  for (const Reworded* r = reworded(); r; r = r->outer_) {
    if (r->text_ != refused->text) continue;
    Tell(r->words_(*refused));
    return true;
  }
  const auto [kind, what] = WordsOf(refused->table, refused->column);
  // A character not held is told before any length.
  if (refused->character) {
    TellNotHeld(kind, refused->text, what, *refused->character);
    return true;
  }
  if (refused->changedSince) {
    Tell(kind + CrLf + "     " + refused->text + CrLf + "cannot be saved: the ledger's " + what +
         " changed while it was written, and now " + HoldAtMost(refused->tooLong) + " Try again.");
    return true;
  }
  // What is left is a text longer than the column.
  TellTooLong(kind, refused->text, what, refused->tooLong);
  return true;
}

// Pushes itself as innermost and keeps the previous innermost in outer_.
Reworded::Reworded(std::string text, Words words)
    : text_(std::move(text)), words_(std::move(words)), outer_(reworded()) {
  reworded() = this;
}

// Restores the previous innermost; this holds only when Reworded objects end in reverse order, as
// scoped ones do.
Reworded::~Reworded() { reworded() = outer_; }

// most 41 with bytes false gives "hold at most 41 characters."; most 255, bytes true, takes 400
// gives "hold at most 255 bytes, and this text takes 400.".
std::string HoldAtMost(const kv::Connection::TooLong& tooLong) {
  // A limit in bytes is named as one, with what the text takes: its letters may take more than
  // one each (ж two, 😀 four), so a text of fewer letters than the limit may still not fit.
  return "hold at most " + std::to_string(tooLong.most) +
         (tooLong.bytes ? " bytes, and this text takes " + std::to_string(tooLong.takes) + "." : " characters.");
}

void TellTooLong(const std::string& kind, const std::string& shown, const std::string& what,
                 const kv::Connection::TooLong& tooLong) {
  Tell(kind + CrLf + "     " + shown + CrLf + "cannot be saved: the ledger's " + what + " " + HoldAtMost(tooLong));
}

// Counted so that an operation that compares Told() before and after its writes sees this box.
void Tell(const std::string& box) {
  kv::MsgBox(box);
  ++told();
}

std::uint32_t Told() { return told(); }

// Zeroes the count only; live Reworded objects stay linked.
void reset() { told() = 0; }

}  // namespace TextRefusals
