#include "register/RegisterDisplay.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "desktop/BusyPointer.h"
#include "ledger/LedgerConnection.h"
#include "payees/PayeeSearch.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/PayeeMemory.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "register/TransactionCodes.h"

namespace Register {

namespace spread = kv::spread;

namespace {

template <typename Fn>
void columnBlock(kv::SpreadGrid& grid, int col1, int col2, Fn&& settings) {
  grid.Row = -1;
  grid.Col = col1;
  grid.Col2 = col2;
  grid.BlockMode = true;
  settings();
  grid.BlockMode = false;
}

void rowBlock(kv::SpreadGrid& grid, int row, int col1, int col2, bool lock) {
  SetCellBlock(grid, col1, row, col2, row, [&] { grid.Lock = lock; });
}

// Rows between two updates of the status bar's "r of n Transactions" during the display pass.
constexpr int kStatusRowStep = 1000;

void enableBox(kv::ComboBox* box, bool enabled) {
  if (box != nullptr) box->Enabled = enabled;
}

// The payee that payee memory gives a row, by the row's code, security, name and comment. A
// statement repeats its codes and names, and the pass writes no memory: each set of texts is
// looked up once, and so is each name key, which the names that differ only in their digits
// share. The texts held are bounded; past the bound they are dropped and found again.
class RememberedPayees {
 public:
  explicit RememberedPayees(bool strip) : strip_(strip) {}

  const std::string& of(const std::string& code, const std::string& security, const std::string& name,
                        const std::string& comment) {
    // The comment is part of the name key only when payee memory remembers by comment.
    const bool commentCounts = !comment.empty() && RegisterOptions::GetRememberBy() == 2;
    pack(key_, {&code, &security, &name, commentCounts ? &comment : &kNone});
    if (const auto it = found_.find(key_); it != found_.end()) return it->second;
    return held(found_, key_, lookUp(code, security, name, comment));
  }

 private:
  static constexpr std::size_t kMaxHeld = 4096;
  static inline const std::string kNone;
  using Held = std::unordered_map<std::string, std::string>;

  // The texts one after the other, each after its length, so no two sets of texts give one key.
  static void pack(std::string& key, std::initializer_list<const std::string*> texts) {
    key.clear();
    for (const std::string* text : texts) {
      const auto size = static_cast<std::uint32_t>(text->size());
      key.append(reinterpret_cast<const char*>(&size), sizeof size).append(*text);
    }
  }
  static const std::string& held(Held& map, const std::string& key, std::string payee) {
    if (map.size() >= kMaxHeld) map.clear();
    return map.emplace(key, std::move(payee)).first->second;
  }

  std::string lookUp(const std::string& code, const std::string& security, const std::string& name,
                     const std::string& comment) {
    const std::string nameKey = PayeeMemoryNameOf(name, code, comment, true, strip_);
    std::string payee = byNameKey(code, security, nameKey, name);
    // Again by the name with its digits: only that key is new, the others were just asked.
    if (payee.empty() && strip_) {
      const std::string wholeKey = PayeeMemoryNameOf(name, code, comment, true, false);
      if (wholeKey != nameKey) payee = RememberedPayeeByName(code, security, wholeKey);
    }
    return payee;
  }

  // LookupRememberedPayee, which asks for the name as imported only for the securities "mf" and
  // "mn": for any other, the name key decides.
  std::string byNameKey(const std::string& code, const std::string& security, const std::string& nameKey,
                        const std::string& name) {
    if (security == "mf" || security == "mn") return LookupRememberedPayee(code, security, nameKey, name);
    pack(nameKey_, {&code, &security, &nameKey});
    if (const auto it = byNameKey_.find(nameKey_); it != byNameKey_.end()) return it->second;
    return held(byNameKey_, nameKey_, LookupRememberedPayee(code, security, nameKey, name));
  }

  bool strip_;
  std::string key_, nameKey_;
  Held found_, byNameKey_;
};

// RowMemoOf into `memo`, which the display pass keeps from row to row. The texts are trimmed
// where they stand, and joined by a blank when both have one.
void rowMemoInto(std::string& memo, const std::string& comment, const std::string& name) {
  const auto trimmed = [](std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view()
                                           : text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  const std::string_view fromComment = RegisterOptions::GetMemosfromComments() ? trimmed(comment) : std::string_view();
  const std::string_view fromName = RegisterOptions::GetMemosfromName() ? trimmed(name) : std::string_view();
  memo.assign(fromComment);
  if (!fromComment.empty() && !fromName.empty()) memo += ' ';
  memo.append(fromName);
}

}  // namespace

void DisplayTransactions(bool greyCells, RowIdKinds* ids, RememberedPayeeOffers* left) {
  ClearCodeTallies();
  kv::SpreadGrid& grid = RegisterGrid();
  const int n = grid.DataRowCnt();
  if (ids != nullptr) ids->assign(static_cast<std::size_t>(std::max(n, 0)), RowIdKind::Unknown);
  if (n < 1) return;
  // The grid is drawn once at the end (or by a caller holding its drawing, once the caller is
  // done): its layout and every row's cells are set first.
  const HeldRedraw held(grid);
  SetupRegisterGrid();
  BusyPointer::PleaseWaitOn();
  // Every row looks its payee up a few times; one reading of the options section serves them.
  RegisterOptions::PayeeMemorySnapshot snapshot;
  RememberedPayees remembered(RegisterOptions::GetStripDigits());
  const std::string status = RegisterOptions::GetTrnStatusOption();
  CodeTally& tally = CodeTallies(0);
  RememberedPayeeOffers offers;
  // Each imported text is read once, into buffers every row reuses: the payee look-ups and the
  // memo share them, and nothing below writes them. The pass writes its cells straight to the
  // rows it goes through, which all lie in the grid.
  std::string code, date, security, name, comment, memo, matchNo, splitLine;
  std::set<std::string> splitLinesCounted;
  static const std::string kNoText;
  // Sorted rows come in runs of one code: a code is looked up when it changes.
  std::string lastCode;
  std::int16_t codeIndex = 0;
  for (int r = 1; r <= n; ++r) {
    // Sorted rows lie apart in memory: the next row is fetched while this one is done.
    grid.PrefetchRow(r + 1);
    // A match number left by an earlier run is cleared here, in the one pass over the rows
    // (after a load, a row holds none).
    if (grid.GetText(col::MatchNo, r, matchNo)) grid.SetText(col::MatchNo, r, kNoText);
    grid.GetText(col::Code, r, code);
    if (r == 1 || code != lastCode) {
      codeIndex = TransactionCodes::TrnTypePosition(code);
      lastCode = code;
    }
    if (codeIndex != 0) {
      if (!grid.GetText(col::Date, r, date)) grid.GetText(col::Date2, r, date);
      grid.SetText(col::LedgerDate, r, date);
      if (Edition::IsBrokerEdition()) SetRowSecurityCells(r);
      grid.GetText(col::SecId, r, security);
      grid.GetText(col::Name, r, name);
      grid.GetText(col::Comment, r, comment);
      const std::string& payee = remembered.of(code, security, name, comment);
      if (!payee.empty()) OfferRememberedPayee(r, payee, offers);
      grid.SetText(col::Status, r, status);
      rowMemoInto(memo, comment, name);
      grid.SetText(col::Memo, r, memo);
      const AuditResult audit = AuditRow(r, code, codeIndex, greyCells);
      if (ids != nullptr) (*ids)[static_cast<std::size_t>(r - 1)] = audit.id;
      const auto index = static_cast<std::size_t>(audit.codeIndex);
      if (index >= 1 && index < tally.count.size()) {
        // The rows of a split line (read back from an unposted file) are one line of the statement.
        if (!grid.GetText(col::SplitLine, r, splitLine) || splitLinesCounted.insert(splitLine).second) ++tally.count[index];
        tally.total[index] += audit.amount;
      }
      RefreshRowPostFlag(r);
    } else if (code != "; ") {
      MessageBoxes::AlertContinueMessages("Invalid Transaction Code:" + code + "\r\non row:" + kv::StrForm(r),
                                         MessageSuppressed(RegisterMessage::InvalidCode));
    }
    // The count moves in steps a reader can follow; setting it for each row redrew the status
    // bar a hundred thousand times on a large statement.
    if (r % kStatusRowStep == 0) SetRegisterStatusText(kv::StrForm(r) + " of" + kv::StrForm(n) + " Transactions");
  }
  BusyPointer::PleaseWaitOff();
  if (left != nullptr)
    left->leftToUser = std::move(offers.leftToUser);
  else
    TellRememberedNamesLeftToTheUser(offers);
  SetRegisterStatusText(kv::StrForm(n) + " Total Transactions");
}

void LayoutLedgerSideCells() {
  kv::SpreadGrid& grid = RegisterGrid();
  grid.MaxCols = kMaxCols;
  LayoutRegisterCells(grid, col::MatchNo, kMaxCols);
  SetRegisterEditLock(!MenuChecked(BoundRegisterControls().mnuAllowEdit));
}

void SetupRegisterGrid() {
  kv::SpreadGrid& grid = RegisterGrid();
  grid.MaxCols = kMaxCols;
  ShowRegisterColumns(grid, col::MatchNo, kMaxCols);
  SetupLedgerGrid();
}

void SetRegisterEditLock(bool lock) {
  kv::SpreadGrid& grid = RegisterGrid();
  for (int c : {col::Id, col::LedgerDate, col::Status, col::Deposit, col::Charge})
    columnBlock(grid, c, c, [&] { grid.Lock = lock; });
  columnBlock(grid, col::Charge, col::Charge, [&] { grid.CellType = spread::TypeFloat; });
}

void SetupLedgerGrid() {
  kv::SpreadGrid& grid = RegisterGrid();
  kv::SpreadGrid& ledger = LedgerGrid();
  {
    // The columns are laid out with the ledger grid's drawing held: its view follows them once.
    const HeldRedraw held(ledger);
    ledger.MaxCols = grid.MaxCols();
    columnBlock(ledger, 1, col::MatchNo, [&] { ledger.Lock = true; });
    for (int c = 1; c <= col::MatchNo; ++c) ledger.ColHidden(c) = true;
    columnBlock(ledger, col::Match, ledger.MaxCols(), [&] { ledger.Lock = true; });
    ledger.SetText(col::Post, 0, " ");
    const auto& columns = RegisterColumns();
    for (int c = col::Match; c <= ledger.MaxCols(); ++c) {
      if (c == col::Post) continue;
      const ColumnLayout& k = columns[static_cast<std::size_t>(c - 1)];
      if (k.heading != nullptr) ledger.SetText(c, 0, grid.GetText(c, 0));
      ledger.ColWidth(c) = grid.ColWidth(c);
      // A width of 0 hides a column, in the ledger grid as in the register grid.
      ledger.ColHidden(c) = grid.ColHidden(c);
      columnBlock(ledger, c, c, [&] {
        if (k.cellType >= 0) ledger.CellType = k.cellType;
        if (k.cellType == spread::TypeStaticText) ledger.TypeHAlign = k.hAlign;
        if (k.cellType == spread::TypeFloat) {
          ledger.TypeFloatSeparator = k.separator;
          ledger.TypeFloatDecimalPlaces = k.decimals;
        }
        if (c == col::Match) ledger.TypeCheckCenter = true;
      });
  }
  ledger.EditEnterAction = spread::EnterNext;
  ledger.Visible = true;
  }
  LoadLedgerRowsOnce();
}

void LoadLedgerRowsOnce() {
  // Read again for each statement loaded, never kept from an earlier load: another user may have
  // changed or deleted a transaction since, and another post taken its number. Rows kept would
  // match the statement with transactions as they no longer are, and a status carried into one
  // would be refused until the program started again.
  SetRegisterStatusText(LedgerReadingText());
  try {
    ReadLedgerRows(Session::JournalAccountNo());
  } catch (...) {
    // The read did not finish (its failure has been told): the bar no longer says it is reading.
    ClearRegisterStatusText();
    // A lost ledger has no rows to show: the statement's rows are shown without them, and nothing
    // can be posted from them.
    if (LedgerConnection::LedgerLost()) return;
    throw;
  }
  SetLedgerRowsLoaded(true);
  kv::Menu* print = BoundRegisterControls().mnuFilePrintExisting;
  if (print != nullptr && LedgerGrid().DataRowCnt() > 0) print->Enabled = true;
}

void HideLedgerGrid() { LedgerGrid().Visible = false; }

void CopyColWidthToLedger(std::int32_t col) { LedgerGrid().ColWidth(col) = RegisterGrid().ColWidth(col); }
void CopyColWidthToRegister(std::int32_t col) { RegisterGrid().ColWidth(col) = LedgerGrid().ColWidth(col); }

void ShowMatchedRows(bool show) {
  for (kv::SpreadGrid* grid : {&RegisterGrid(), &LedgerGrid()}) {
    grid->ReDraw = false;
    const int last = grid->DataRowCnt();
    for (int row = 1; row <= last; ++row)
      if (!grid->GetText(col::Match, row).empty() && IsCheckCellSet(*grid, col::Match, row)) grid->RowHidden(row) = !show;
    grid->ReDraw = true;
  }
}

void RefreshRowLock(std::int32_t row) {
  const RegisterControls& c = BoundRegisterControls();
  if (IsRowMatched(row)) {
    enableBox(c.cboPayee, false);
    enableBox(c.cboAccount, false);
    SetRowFieldsLock(row, true);
    return;
  }
  enableBox(c.cboPayee, true);
  enableBox(c.cboAccount, true);
  if (MenuChecked(c.mnuAllowEdit)) {
    SetRowFieldsLock(row, false);
    SetCellLock(row, OtherAmountColumn(row), true);
  }
}

void SetCellLock(std::int32_t row, std::int32_t col, bool lock) { rowBlock(RegisterGrid(), row, col, col, lock); }

void SetRowFieldsLock(std::int32_t row, bool lock) { rowBlock(RegisterGrid(), row, col::Id, kMaxCols, lock); }

void SortRegisterRows(std::int32_t first, std::int32_t second, std::int32_t third) {
  kv::SpreadGrid& grid = RegisterGrid();
  const std::int32_t keys[] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    grid.SortKey(i + 1) = keys[i];
    grid.SortKeyOrder(i + 1) = spread::SortAscending;
  }
  SortGridRows(grid);
}

bool IsKnownTrnType(const std::string& code) { return TransactionCodes::TrnTypePosition(code) != 0; }

void SetRowSecurityCells(std::int32_t row) {
  const auto fill = [row](int col, std::initializer_list<int> from) {
    if (!GridGetText(col, row).empty()) return;
    for (int c : from) {
      const std::string text = GridGetText(c, row);
      if (text.empty()) continue;
      GridSetText(col, row, text);
      return;
    }
  };
  fill(col::SecDate, {col::Date2, col::Date});
  // The quantity as the register holds it: a fourth decimal the Shares cell does not show stays.
  if (const std::string shares = GetRowSharesText(row); GridGetText(col::SecQty, row).empty() && !shares.empty())
    GridSetText(col::SecQty, row, shares);
  fill(col::SecText, {col::CheckNo, col::Name});
}

void SetRowDefaultStatus(std::int32_t row) { GridSetText(col::Status, row, RegisterOptions::GetTrnStatusOption()); }

void SetRowMemo(std::int32_t row) { GridSetText(col::Memo, row, BuildRowMemo(row)); }

std::string BuildRowMemo(std::int32_t row) { return RowMemoOf(GridGetText(col::Comment, row), GridGetText(col::Name, row)); }

std::string RowMemoOf(const std::string& comment, const std::string& name) {
  std::string memo;
  rowMemoInto(memo, comment, name);
  return memo;
}

std::string LookupRememberedPayee(const std::string& code, const std::string& security, const std::string& nameKey,
                                  const std::string& name) {
  const std::string prefix = code + "-" + security;
  std::string payee = RememberedPayeeByName(code, security, nameKey);
  if (payee.empty() && (security == "mf" || security == "mn")) payee = RegisterOptions::GetPayeeMemory(prefix + "-" + name);
  if (payee.empty()) payee = RegisterOptions::GetPayeeMemory(prefix);
  if (payee.empty()) payee = RegisterOptions::GetPayeeMemory(code);
  return payee;
}

std::string RememberedPayeeByName(const std::string& code, const std::string& security, const std::string& nameKey) {
  std::string key;
  key.reserve(code.size() + security.size() + nameKey.size() + 2);
  key.append(code).append("-").append(security).append("-");
  // The display pass hands its keys in lower case already: plain lower-case text is taken as it is.
  const bool lowered = std::none_of(nameKey.begin(), nameKey.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
  });
  if (lowered) key.append(nameKey);
  else key.append(kv::LCase(nameKey));
  return RegisterOptions::GetPayeeMemory(key);
}

void OfferRememberedPayee(std::int32_t row, const std::string& payee, RememberedPayeeOffers& offers) {
  std::int32_t position = 0;
  std::vector<PayeesTable::PayeeRecord> carriers;
  // A memory holds a payee's whole display name: the payee of that name, not the first one the
  // search lands on among the names that begin with it ("Gas-N-Go 4" for "Gas-N-Go").
  PayeeSearch::FindPayeeByDisplayName(payee, position, 0, PayeeSearch::Written::ExactlyDecides, &carriers);
  if (position > 0) {
    if (PayeeSearch::PayeeMatchState() != PayeeSearch::Ambiguous) {
      ApplyPayeeToRow(row);
      return;
    }
    // Two payees carry the name, and not one of them alone exactly as remembered: a memory never
    // chooses between them. The row is left for the user, whose typing the name opens the list of
    // them, and told after the pass with what is true of the payees that carry it.
    auto& left = offers.leftToUser;
    const auto named = std::find_if(left.begin(), left.end(), [&](const LeftName& n) { return n.name == payee; });
    if (named != left.end()) {
      ++named->rows;
      return;
    }
    const std::size_t slash = payee.find('/');
    const bool split = slash != std::string::npos && slash > 0;
    const std::string name = split ? payee.substr(0, slash) : payee, forText = split ? payee.substr(slash + 1) : "";
    LeftName noted{payee, 1, LeftName::Twins::Cases, static_cast<int>(carriers.size()), 0, 0};
    for (const PayeesTable::PayeeRecord& c : carriers) {
      if (c.Name == name && c.For == forText) ++noted.copies;
      if (kv::TrimBlanksOfAnyKind(c.Name) != c.Name || kv::TrimBlanksOfAnyKind(c.For) != c.For) ++noted.withBlanks;
    }
    noted.twins = noted.copies > 1   ? LeftName::Twins::Copies
                  : noted.withBlanks > 0 ? LeftName::Twins::Blanks
                                         : LeftName::Twins::Cases;
    left.push_back(noted);
    return;
  }
  // A payee searched for on a lost ledger (its loss told once) is not reported missing.
  if (!offers.prompting || LedgerConnection::LedgerLost()) return;
  const int answer = kv::MsgBox("Payee/payor:\r\n" + payee + "\r\nnot found for transaction on row" + kv::StrForm(row) +
                                    "\r\n\r\nPrompt with future messages?",
                                kv::mb::YesNoCancel);
  if (answer == kv::mb::No) offers.prompting = false;
}

void TellRememberedNamesLeftToTheUser(const RememberedPayeeOffers& offers) {
  if (offers.leftToUser.empty()) return;
  int rows = 0;
  std::string names;
  for (const LeftName& n : offers.leftToUser) {
    rows += n.rows;
    names += "     " + n.name + " (" + std::to_string(n.rows) + (n.rows == 1 ? " row): " : " rows): ") +
             std::to_string(n.carriers) + " payees carry it";
    switch (n.twins) {
      case LeftName::Twins::Copies: names += ", " + std::to_string(n.copies) + " of them exactly as remembered"; break;
      case LeftName::Twins::Blanks:
        names += ", " + std::to_string(n.withBlanks) + " of them with a blank, a tab or another blank before or after it";
        break;
      case LeftName::Twins::Cases: names += " in other letter cases than remembered"; break;
    }
    names += "\r\n";
  }
  const bool one = rows == 1, oneName = offers.leftToUser.size() == 1;
  const bool pairs = std::all_of(offers.leftToUser.begin(), offers.leftToUser.end(),
                                 [](const LeftName& n) { return n.carriers <= 2; });
  MessageBoxes::AlertExclamation(
      std::to_string(rows) + (one ? " row was" : " rows were") + " left without a payee: the " +
      (oneName ? "name" : "names") + " remembered for " + (one ? "it is" : "them " + std::string(oneName ? "is" : "are")) +
      (oneName ? "" : " each") + " carried by more than one payee.\r\n\r\n" + names + "\r\nType the name in " +
      (one ? "the row's" : "a row's") +
      " Payee/Payor cell to choose the payee from the list. " +
      (pairs ? "Renaming one of the payees to the name the other carries merges the two, which ends the choice."
             : "Renaming the others one by one to the name one of them carries merges them, which ends the choice."));
}

}  // namespace Register
