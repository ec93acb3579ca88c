#include "import/UnpostedFile.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Edition.h"
#include "base/FileChecks.h"
#include "base/MessageBoxes.h"
#include "desktop/BusyPointer.h"
#include "import/FixedRecordReader.h"
#include "import/MspwReader.h"
#include "import/StatementRows.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/ArrivedTransactions.h"
#include "register/DownloadContext.h"
#include "register/LineShares.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"
#include "register/TransactionCodes.h"

namespace UnpostedFile {

namespace {

constexpr int kFields = 16;

// A cell's text as a field: quotes doubled, and a line break a blank (CR LF one), since a row is
// one line of the file.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (!(c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += ' ';
      continue;
    }
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::size_t charCount(const std::string& text) { return kv::CharCount(text); }

constexpr std::string_view kSplitWord = "split ";
// Field 16 of a row that waits for the user's check opens with this word (Register::RowWaitsForCheck).
constexpr std::string_view kWaitWord = "check";

// Field 16 with the word of a row that waits for the user's check before it.
std::string withWaitWord(std::string field16) {
  return std::string(kWaitWord) + (field16.empty() ? "" : " " + field16);
}
// Field 16 read without the word of a waiting row; true when it had it.
bool takeWaitWord(std::string& field16) {
  if (field16 == kWaitWord) {
    field16.clear();
    return true;
  }
  if (field16.size() <= kWaitWord.size() || field16.compare(0, kWaitWord.size(), kWaitWord) != 0 ||
      field16[kWaitWord.size()] != ' ')
    return false;
  field16.erase(0, kWaitWord.size() + 1);
  return true;
}
constexpr std::string_view kLineWord = " line ";
// Field 16 of a row of a split line that stood apart from its line's holding at the save opens
// with this word and the row's own shares ("apart 25.0000 split 7/2 ...", after "check" where the
// row waits): the file keeps no account, so the row comes back without one
// (Register::RowCameBackApart), holding its own shares; its field 9 holds the shares it held, as
// earlier versions wrote it (none for a row that lent them), which an older version reads.
constexpr std::string_view kApartWord = "apart ";

// The field whose closing quote a version wrote the words of the user's choices after: the one
// before field 16. Read there still; written in front of the note (noteText).
constexpr int kChoicesField = kFields - 1;

// The line of a row, its field 16 as given; `shares`, field 9 when given; `note`, the row's note
// after its fields (noteText), when it has one.
std::string lineOf(std::int32_t row, const std::string& field16, const std::optional<std::string>& shares = {},
                   const std::string& note = {}) {
  Register::RegisterGrid().Row = row;
  std::string line;
  for (int col = 1; col <= kFields; ++col) {
    if (col > 1) line += ',';
    // A quantity keeps the fourth decimal the register holds (a split line's 13.3333), which the
    // Shares cell does not show; a split line's row keeps its own shares, whatever its account
    // holds now (Register::SharesToSave).
    line += quoted(col == Register::col::MatchNo ? field16
                   : col == Register::col::Shares ? (shares ? *shares : Register::SharesToSave(row))
                                                  : Register::GridGetText(col, row));
  }
  if (!note.empty()) line += ' ' + note;
  return line;
}

// Whole units of 10^-decimals as the file writes them: an optional "-", the digits, the point
// and exactly that many decimals ("-2400.00", "40.0000"); reading back, at most 18 digits in all,
// so that every value read fits.
std::string fixedText(std::int64_t units, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  std::string fraction = std::to_string(magnitude % static_cast<std::uint64_t>(scale));
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return (units < 0 ? "-" : "") + std::to_string(magnitude / static_cast<std::uint64_t>(scale)) + '.' + fraction;
}
std::optional<std::int64_t> fixedUnits(std::string_view text, int decimals) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  // 18 digits always fit in 64 bits; more may not, and no amount or quantity the register holds
  // writes them.
  if (point == 0 || point == std::string_view::npos || point + static_cast<std::size_t>(decimals) > 18 ||
      text.size() - point - 1 != static_cast<std::size_t>(decimals))
    return std::nullopt;
  std::int64_t units = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == point) continue;
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    units = units * 10 + (text[i] - '0');
  }
  return negative ? -units : units;
}

// Field 16 of a row of a split line: its match number, then (after a blank when there is one)
// "split", the line's mark in the file and the count of the line's rows written, and, for a
// line of shares, " line" with the whole line's amount and quantity: "12 split 7/2 line
// -2400.00 40.0000".
std::string splitField(std::string matchNo, const std::string& mark, std::size_t rows,
                       const Register::LineFigures* line) {  // nullptr: no figures
  if (!matchNo.empty()) matchNo += ' ';
  matchNo += kSplitWord;
  matchNo += mark + '/' + std::to_string(rows);
  if (line) {
    matchNo += kLineWord;
    matchNo += fixedText(line->cents, 2) + ' ' + fixedText(line->quantityUnits, 4);
  }
  return matchNo;
}

// A count or mark of a split line as the file writes it: 1 to 9 digits.
std::optional<std::int64_t> splitNumber(std::string_view text) {
  std::int64_t n = 0;
  if (text.empty() || text.size() > 9) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// What field 16 of a row of a split line holds: the match number before its split mark, the
// line's mark, its count of rows and the line's figures when the file gives them. nullopt for
// any other text (a match number alone, as every row of a file written before the marks holds).
struct SplitMark {
  std::string_view matchNo;
  std::int64_t mark = 0, rows = 0;
  std::optional<Register::LineFigures> line;
};
std::optional<SplitMark> splitMarkOf(std::string_view field) {
  const std::size_t at = field.rfind(kSplitWord);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view matchNo = field.substr(0, at);
  if (!matchNo.empty()) {
    if (matchNo.back() != ' ') return std::nullopt;
    matchNo.remove_suffix(1);
    if (!splitNumber(matchNo)) return std::nullopt;
  }
  std::string_view numbers = field.substr(at + kSplitWord.size());
  std::optional<Register::LineFigures> line;
  if (const std::size_t figures = numbers.find(kLineWord); figures != std::string_view::npos) {
    const std::string_view both = numbers.substr(figures + kLineWord.size());
    const std::size_t blank = both.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::optional<std::int64_t> cents = fixedUnits(both.substr(0, blank), 2);
    const std::optional<std::int64_t> quantity = fixedUnits(both.substr(blank + 1), 4);
    if (!cents || !quantity) return std::nullopt;
    line = Register::LineFigures{.cents = *cents, .quantityUnits = *quantity};
    numbers = numbers.substr(0, figures);
  }
  const std::size_t slash = numbers.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<std::int64_t> mark = splitNumber(numbers.substr(0, slash));
  const std::optional<std::int64_t> rows = splitNumber(numbers.substr(slash + 1));
  if (!mark || !rows) return std::nullopt;
  return SplitMark{matchNo, *mark, *rows, line};
}

// The note after the 16 fields of a row a load gives back only the account it had (a row of a split
// line, or a row by itself of shares): the words "account" and the row's account number at the
// save (0 for none); for a line of shares some of whose rows were posted before the save, "posted"
// with those rows' amount and quantity; and for a split line some of whose rows are in the ledger
// already, "in" with each transaction they are in: its number, and its packed date, amount, check
// number and account as the ledger held them (`posted 800.00 0.0000 in 4711 22629 800.00 -2 12
// account 57`). Older versions pass over text after a field's closing quote, and read the row as
// they read it without the note.
//
// The user's choices of a row: "unmarked" for a Post? box the user left clear
// (Register::PostLeftClearedByUser; read back, the row is left unmarked again), "unpaired" for a
// Match? box the user cleared (Register::RowUnpairedByUser; read back, it pairs with nothing), and
// "earlier" for a row waiting since the load of an earlier version's file
// (Register::RowWaitsForEarlierFile; read back, it is told that reason). They open the note (the
// note of a row by itself is those words alone), the one place the version before this one reads
// them: a row it brought back marked would be booked by its Post, though the user had cleared it.
// The version before that refuses a note whole at a word it does not know, and with it the row's
// account, its line's posted figures and transactions: there a row of the line left marked, whose
// note holds no such word, still carries them, and the row with the word comes back without an
// account, told, its line's figures, where its rows do not agree with them, dropped before a post
// with the box that says so. A version wrote the words after field 15's closing quote, where every
// version passes over them: read back, they count there too.
constexpr std::string_view kPostedWord = "posted", kInWord = "in", kAccountWord = "account", kUnmarkedWord = "unmarked",
                           kUnpairedWord = "unpaired", kEarlierWord = "earlier";

struct RowNote {
  bool unmarked = false;
  bool unpaired = false;
  bool earlier = false;  // the row's wait (field 16's "check") began at the load of an earlier version's file
  std::optional<Register::LineFigures> posted;
  std::vector<Register::LineTransaction> inLedger;
  std::optional<std::int32_t> account;  // none: the note says nothing of the row's account
};

// The note of a row: the user's choices, its line's figures, its transactions and its account.
std::string noteText(const RowNote& note) {
  std::string text;
  if (note.unmarked) text = std::string(kUnmarkedWord) + ' ';
  if (note.unpaired) text += std::string(kUnpairedWord) + ' ';
  if (note.earlier) text += std::string(kEarlierWord) + ' ';
  if (note.posted)
    text += std::string(kPostedWord) + ' ' + fixedText(note.posted->cents, 2) + ' ' +
           fixedText(note.posted->quantityUnits, 4) + ' ';
  for (const Register::LineTransaction& t : note.inLedger)
    text += std::string(kInWord) + ' ' + std::to_string(t.transNo) + ' ' + std::to_string(t.identity.date) + ' ' +
            fixedText(t.identity.cents, 2) + ' ' + std::to_string(t.identity.checkNo) + ' ' +
            std::to_string(t.identity.account) + ' ';
  if (note.account) text += std::string(kAccountWord) + ' ' + std::to_string(*note.account);
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The user's choices the words after field 15 give (in any order, each once): none for any other
// text, which no save writes.
RowNote choicesOf(std::string_view text) {
  RowNote chosen;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t blank = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, blank - at);
    at = blank + 1;
    if (word.empty()) continue;
    bool* const flag = word == kUnmarkedWord   ? &chosen.unmarked
                       : word == kUnpairedWord ? &chosen.unpaired
                       : word == kEarlierWord  ? &chosen.earlier
                                               : nullptr;
    if (flag == nullptr || *flag) return {};
    *flag = true;
  }
  return chosen;
}

// A whole number of T's range, as to_string writes it; nullopt for any other text.
template <class T>
std::optional<T> wholeOf(std::string_view text) {
  T n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// A note as a save writes it, its words in any order, each once but "in" and the account among
// them; nullopt for any other text.
std::optional<RowNote> noteOf(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t blank = std::min(text.find(' ', at), text.size());
    if (blank > at) words.push_back(text.substr(at, blank - at));
    at = blank + 1;
  }
  RowNote note;
  for (std::size_t i = 0; i < words.size();) {
    const std::size_t left = words.size() - i - 1;
    if (words[i] == kUnmarkedWord && !note.unmarked) {
      note.unmarked = true;
      ++i;
    } else if (words[i] == kUnpairedWord && !note.unpaired) {
      note.unpaired = true;
      ++i;
    } else if (words[i] == kEarlierWord && !note.earlier) {
      note.earlier = true;
      ++i;
    } else if (words[i] == kPostedWord && !note.posted && left >= 2) {
      const std::optional<std::int64_t> cents = fixedUnits(words[i + 1], 2);
      const std::optional<std::int64_t> quantity = fixedUnits(words[i + 2], 4);
      if (!cents || !quantity) return std::nullopt;
      note.posted = Register::LineFigures{.cents = *cents, .quantityUnits = *quantity};
      i += 3;
    } else if (words[i] == kInWord && left >= 5) {
      const std::optional<std::int32_t> number = wholeOf<std::int32_t>(words[i + 1]);
      const std::optional<std::int16_t> date = wholeOf<std::int16_t>(words[i + 2]);
      const std::optional<std::int64_t> cents = fixedUnits(words[i + 3], 2);
      const std::optional<std::int32_t> check = wholeOf<std::int32_t>(words[i + 4]);
      const std::optional<std::int32_t> onAccount = wholeOf<std::int32_t>(words[i + 5]);
      if (!number || !date || !cents || !check || !onAccount) return std::nullopt;
      note.inLedger.push_back(
          {.transNo = *number, .identity = {.date = *date, .cents = *cents, .checkNo = *check, .account = *onAccount}});
      i += 6;
    } else if (words[i] == kAccountWord && !note.account && left >= 1) {
      const std::optional<std::int64_t> number = splitNumber(words[i + 1]);
      if (!number) return std::nullopt;
      note.account = static_cast<std::int32_t>(*number);
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  // The figures and transactions of a line stand only beside the account of its row.
  if (!note.account && ((!note.unmarked && !note.unpaired && !note.earlier) || note.posted || !note.inLedger.empty()))
    return std::nullopt;
  return note;
}

constexpr std::string_view kByWord = "by";

// What the word of a row that stood apart from its line's holding says: the row's own shares
// (ten-thousandths) and the places of its line's rows that took their shares by amount.
struct ApartWord {
  std::int64_t own = 0;
  std::vector<std::int64_t> byAmount;
};
// Field 16 read without that word; nullopt (the field as it was) where it has none.
std::optional<ApartWord> takeApartWord(std::string& field16) {
  if (field16.compare(0, kApartWord.size(), kApartWord) != 0) return std::nullopt;
  std::string_view rest = std::string_view(field16).substr(kApartWord.size());
  // The next word of `rest` and what follows its blank.
  const auto next = [&rest] {
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return word;
  };
  ApartWord apart;
  const std::optional<std::int64_t> own = fixedUnits(next(), 4);
  if (!own) return std::nullopt;
  apart.own = *own;
  // Each place has its word, so that a match number after the last is never taken for one.
  while (rest.substr(0, rest.find(' ')) == kByWord) {
    const std::string_view before = rest;
    next();
    const std::optional<std::int64_t> place = splitNumber(next());
    if (!place) {
      rest = before;
      break;
    }
    apart.byAmount.push_back(*place);
  }
  field16.erase(0, field16.size() - rest.size());
  return apart;
}

// The places (1-based) of the rows among `written`, the rows of one line a save writes in order,
// that take the shares `lender` lends by their amounts, where the others took them typed: the rows
// on the line's side (of `lineCents`) but the lender, holding shares (none lends them), whose
// shares are their part by amount. Empty where every one's or none's are typed: a read gives the
// lent shares to them all by their amounts then, as the save did.
std::vector<std::int64_t> placesByAmount(const std::vector<std::int32_t>& written, std::int32_t lender,
                                         std::int64_t lineCents) {
  std::vector<std::int64_t> places;
  bool typed = false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const std::int32_t r = written[i];
    if (r == lender || (Register::RowSignedCents(r) < 0) != (lineCents < 0)) continue;
    // A row that lends shares holds none of its own.
    if (Register::HeldSharesToSave(r).empty() && Register::OwnShareUnits(r) != 0) continue;
    if (Register::GridGetText(Register::col::OwnShares, r).empty())
      places.push_back(static_cast<std::int64_t>(i) + 1);
    else
      typed = true;
  }
  if (!typed) places.clear();
  return places;
}

// The rows a save writes, the rows still to post (IsUnpostedRow) and the rows `also` names
// (ascending), each with its line, in the statement's order (Register::RowsInStatementOrder). A
// split line is written as the rows it still has: its count is of those, and a line of shares gives
// each of them its figures as a whole, so that a row read back alone (the line's last, or a file
// edited) posts the line's price. A row carrying a line's
// figures that holds no mark takes one of its own, above every mark the register holds. A row of a
// line of shares that does not stand on its line's holding (Register::RowStandsOnItsHolding; a
// row against the line aside, which no load gives a holding) says so, with its own shares, and its
// field 9 holds what it holds. A row that waits for the user's check says so first. A row of a
// split line, and a row by itself of shares, notes its account after its fields, and a line of
// shares the figures of its rows in the ledger already (RowNote).
std::vector<std::pair<std::int32_t, std::string>> linesToSave(const std::vector<std::int32_t>& also = {}) {
  const kv::SpreadGrid& grid = Register::RegisterGrid();
  // Each mark's line as the register holds it, read in one pass: its rows still to post, its rows
  // all told (those posted among them) and, as Register::LineFiguresOf adds them, its figures.
  struct Line {
    std::size_t toSave = 0;
    std::vector<std::int32_t> rows, written;  // all its rows, and those the save writes
    Register::LineFigures figures;
    Register::LineFigures inTheLedger;  // of its rows the save leaves out: posted, or matched
    std::vector<Register::LineTransaction> transactions;  // those rows are in, and its rows carry
  };
  std::vector<std::int32_t> rows;
  std::unordered_map<std::string, Line> byMark;
  std::string mark;
  // In the statement's order, whatever column the user sorted the register by.
  for (const std::int32_t row : Register::RowsInStatementOrder(1, grid.DataRowCnt())) {
    const bool marked = grid.GetText(Register::col::SplitLine, row, mark);
    if (marked) byMark[mark].rows.push_back(row);
    if (!IsUnpostedRow(row) && !std::binary_search(also.begin(), also.end(), row)) continue;
    rows.push_back(row);
    if (marked) {
      ++byMark[mark].toSave;
      byMark[mark].written.push_back(row);
    }
  }
  // The rows of split lines the save leaves out (posted, or matched), whose transactions the rows
  // written name: read back, they pair with none of them.
  std::vector<std::int32_t> leftOut;
  for (const auto& [shared, line] : byMark)
    for (const std::int32_t r : line.rows)
      if (std::find(line.written.begin(), line.written.end(), r) == line.written.end()) leftOut.push_back(r);
  const auto paired = Register::TransactionsPairedWith(leftOut);
  for (auto& [shared, line] : byMark) {
    line.figures = Register::FiguresOfRows(line.rows);
    const Register::LineFigures saved = Register::FiguresOfRows(line.written);
    line.inTheLedger = {.cents = line.figures.cents - saved.cents,
                        .quantityUnits = line.figures.quantityUnits - saved.quantityUnits};
    for (const std::int32_t r : line.rows) {
      std::vector<Register::LineTransaction> of = Register::CarriedLineTransactions(r);
      if (const auto found = paired.find(r); found != paired.end()) of.insert(of.end(), found->second.begin(), found->second.end());
      for (const Register::LineTransaction& t : of)
        if (std::find(line.transactions.begin(), line.transactions.end(), t) == line.transactions.end())
          line.transactions.push_back(t);
    }
    std::sort(line.transactions.begin(), line.transactions.end(),
              [](const auto& a, const auto& b) { return a.transNo < b.transNo; });
  }
  long long spare = -1;
  std::map<std::int32_t, AccountsTable::AccountSummary> accounts;  // read once for the rows' holdings
  std::vector<std::pair<std::int32_t, std::string>> lines;
  lines.reserve(rows.size());
  for (const std::int32_t row : rows) {
    std::string field16 = Register::GridGetText(Register::col::MatchNo, row);
    const bool marked = grid.GetText(Register::col::SplitLine, row, mark);
    const Line* const held = marked ? &byMark[mark] : nullptr;
    const std::size_t count = held ? held->toSave : 1;
    // The figures the row carries, else its line's added up (Register::LineFiguresOf).
    const std::optional<Register::LineFigures> carried = Register::CarriedLineFigures(row);
    const Register::LineFigures* line = carried ? &*carried : held && held->rows.size() >= 2 ? &held->figures : nullptr;
    if (line != nullptr && line->quantityUnits == 0) line = nullptr;
    // Whether the row trades shares a load would give a holding: a trade (a buy, a sale, a transfer
    // of shares; not the dividend of a reinvestment, which names its shares too) of a line of
    // shares on its side (its shares perhaps lent), or by itself with shares and an account.
    const bool trade = TransactionCodes::MovesHolding(TransactionCodes::TrnTypePosition(Register::GridGetText(Register::col::Code, row)));
    bool ofShares = false;
    // A row of a split line says so however many of its rows are left: read back, it is not given
    // the account payee memory gives the whole statement line.
    const bool split = count >= 2 || line != nullptr || marked;
    if (split) {
      if (!marked) {
        if (spare < 0) spare = Register::HighestSplitLineMark();
        mark = std::to_string(++spare);
      }
      field16 = splitField(std::move(field16), mark, count, line);
    }
    if (line != nullptr)
      ofShares = trade && (Register::RowSignedCents(row) < 0) == (line->cents < 0);
    else if (held == nullptr || held->rows.size() < 2)
      ofShares = trade && Edition::IsBrokerEdition() && Register::GetRowAccountNumber(row) > 0 &&
                 Register::OwnShareUnits(row) != 0;
    std::optional<std::string> shares;
    if (ofShares && !Register::RowStandsOnItsHolding(row, &accounts)) {
      const std::int64_t own = Register::OwnShareUnits(row);
      shares = Register::HeldSharesToSave(row);
      std::string word = std::string(kApartWord) + fixedText(own, 4);
      // A row that lends its shares names the rows that take them by amount.
      const std::vector<std::int64_t> places = held != nullptr && shares->empty() && own != 0
                                                   ? placesByAmount(held->written, row, line->cents)
                                                   : std::vector<std::int64_t>();
      for (const std::int64_t place : places) word += ' ' + std::string(kByWord) + ' ' + std::to_string(place);
      field16 = word + (field16.empty() ? "" : " " + field16);
    }
    if (Register::RowWaitsForCheck(row)) field16 = withWaitWord(std::move(field16));
    // A row a load would give the account payee memory gives its statement line says which it had;
    // a line of shares, the figures of its rows in the ledger already (posted before, or read back
    // without them), so that the rows left can be told from the line's figures at the next Open.
    RowNote noted{.unmarked = Register::PostLeftClearedByUser(row),
                  .unpaired = Register::RowUnpairedByUser(row) && !Register::IsRowMatched(row),
                  .earlier = Register::RowWaitsForEarlierFile(row),
                  .posted = std::nullopt,
                  .inLedger = {},
                  .account = std::nullopt};
    if (split || ofShares) {
      noted.inLedger = held != nullptr ? held->transactions : Register::CarriedLineTransactions(row);
      noted.account = std::max(Register::GetRowAccountNumber(row), 0);
      if (line != nullptr) {
        Register::LineFigures posted = Register::CarriedPostedFigures(row).value_or(Register::LineFigures{});
        if (held != nullptr) posted += held->inTheLedger;
        if (posted != Register::LineFigures{}) noted.posted = posted;
      }
    }
    const std::string note = noted.unmarked || noted.unpaired || noted.earlier || noted.account ? noteText(noted) : std::string();
    lines.emplace_back(row, lineOf(row, field16, shares, note));
  }
  return lines;
}

// The field of a line read in that column (1-based).
std::string_view fieldOf(const std::vector<std::string>& fields, int column) {
  return fields[static_cast<std::size_t>(column - 1)];
}

// The amount a saved row must hold by its kind: none where its code moves no money, a code the
// other edition saved as that edition takes it (StatementRows::RequiredByCodeWritten) or, for a row of a tab-separated statement
// (MspwReader::IsItsRow), its comment names a move of securities without money (those statements'
// descriptions, which their rows keep as their comment); any other its amount, a bank row whose
// memo reads "EXPIRED" among them; a row a fixed-record file's comment line made ("xc", "; ", a note
// without figures) none. Its shares are the reader's to require, never a saved row's.
StatementRows::Requires moneyRequired(const std::vector<std::string>& fields) {
  namespace col = Register::col;
  const auto field = [&fields](int column) { return fieldOf(fields, column); };
  if (StatementRows::RequiredByCodeWritten(field(col::Code)) == StatementRows::Requires::Nothing ||
      (MspwReader::IsItsRow(field(col::Bank), field(col::FitId), field(col::Commission)) &&
       MspwReader::MovesSecuritiesWithoutMoney(field(col::Comment))) ||
      FixedRecordReader::IsCommentRowCode(field(col::Code)))
    return StatementRows::Requires::Nothing;
  return StatementRows::Requires::Amount;
}

// A line as the statement line it holds: its fields without the match number, which a row takes
// anew when it is posted or matched, so a row saved before its post is the same row after it.
std::string StatementLineKey(std::string_view line) {
  std::vector<std::string> fields = SplitUnpostedLine(line);
  fields.resize(kFields);
  fields[Register::col::MatchNo - 1].clear();
  std::string key;
  for (const std::string& field : fields) key += field + '\x1f';
  return key;
}

// True when every line of the file is the line of a row of the register: the file holds the
// register's rows only. A file that cannot be read is not known to hold them.
bool HoldsOnlyTheRegistersRows(const std::string& path) {
  std::set<std::string> lines;
  const int n = Register::RegisterGrid().DataRowCnt();
  for (int row = 1; row <= n; ++row) lines.insert(StatementLineKey(lineOf(row, "")));
  std::string text;
  try {
    text = kv::ReadWholeFile(path);
  } catch (const kv::RuntimeError&) {
    return false;
  }
  // Read as the loader reads it: a lone LF ends a line too, and a line that is not UTF-8 is
  // Windows-1252.
  std::string buffer;
  for (const std::string& line : kv::SplitAnyLines(text))
    if (!line.empty() && lines.count(StatementLineKey(StatementRows::LineAsUtf8(line, buffer))) == 0) return false;
  return true;
}

// The statement's own file: the one its rows were last saved to while it holds what was saved, or
// one holding nothing but the register's rows (saved by an earlier run of the program).
bool IsStatementsOwnFile(const std::string& statementPath, const std::string& path) {
  return Register::IsSavedUnpostedFile(statementPath, path) || HoldsOnlyTheRegistersRows(path);
}

}  // namespace

std::string UnpostedFileName(const std::string& statementPath) {
  if (statementPath.empty()) return "";
  if (statementPath.size() < 4) return statementPath + ".unp";
  const std::string replaced = statementPath.substr(0, statementPath.size() - 4) + ".unp";
  const auto stem = [](const std::string& p) { return kv::LCase(std::string_view(p).substr(0, p.size() - 1)); };
  return stem(replaced) == stem(statementPath) ? statementPath + ".unp" : replaced;
}

std::string StatementUnpostedFileName(const std::string& statementPath) {
  const std::string name = UnpostedFileName(statementPath);
  if (name.empty() || name == statementPath + ".unp") return name;
  // The file this statement's rows were saved to is its own, though the rows posted or split since
  // no longer read as they were saved.
  if (!kv::FileExists(name) || IsStatementsOwnFile(statementPath, name)) return name;
  return statementPath + ".unp";
}

std::vector<std::string> SplitUnpostedLine(std::string_view line, std::string* note, std::string* choices) {
  if (note != nullptr) note->clear();
  if (choices != nullptr) choices->clear();
  std::vector<std::string> fields;
  const std::string trimmed = kv::Trim(line);
  if (trimmed.empty()) return fields;
  const std::string work = trimmed + ",";  // every field, the last one too, ends at a comma
  std::size_t pos = 0;
  // The next quote is found once and kept until the split passes it: a long line without quotes
  // is not searched to its end again for every field.
  std::size_t quote = work.find('"');
  while (pos < work.size()) {
    if (!fields.empty()) {
      while (pos < work.size() && work[pos] == ' ') ++pos;
      if (pos == work.size()) break;
    }
    const std::size_t comma = work.find(',', pos);
    if (quote != std::string::npos && quote < pos) quote = work.find('"', pos);
    if (quote < comma) {
      // A quoted field: text before its opening quote is dropped, "" stands for one quote.
      std::string field;
      std::size_t i = quote + 1;
      bool closed = false;
      while (i < work.size()) {
        if (work[i] == '"') {
          if (i + 1 < work.size() && work[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          closed = true;
          break;
        }
        field += work[i++];
      }
      if (closed) {
        fields.push_back(std::move(field));
        const std::size_t next = work.find(',', i + 1);
        // What stands between the line's last closing quote and its end is its note; what stands
        // after field 15's, the words of the user's choices.
        if (note != nullptr && next + 1 == work.size()) *note = kv::Trim(std::string_view(work).substr(i + 1, next - i - 1));
        if (choices != nullptr && fields.size() == static_cast<std::size_t>(kChoicesField))
          *choices = kv::Trim(std::string_view(work).substr(i + 1, next - i - 1));
        pos = next == std::string::npos ? work.size() : next + 1;
        continue;
      }
      // No closing quote: the quote is an ordinary character.
    }
    fields.push_back(work.substr(pos, comma - pos));
    pos = comma + 1;
  }
  return fields;
}

std::string UnpostedLine(std::int32_t row) {
  for (auto& [saved, line] : linesToSave())
    if (saved == row) return std::move(line);
  return lineOf(row, Register::GridGetText(Register::col::MatchNo, row));
}

void SplitLinesRead::Add(std::int32_t row, std::int64_t mark, std::int64_t rows) {
  const auto [at, added] = byMark_.try_emplace(mark, lines_.size());
  if (added) lines_.push_back({.rows = rows, .read = {}, .byAmount = {}});
  Line& line = lines_[at->second];
  if (line.rows != rows) line.rows = -1;
  line.read.push_back(row);
}

void SplitLinesRead::ByAmount(std::int64_t mark, const std::vector<std::int64_t>& places) {
  const auto at = byMark_.find(mark);
  if (at == byMark_.end()) return;
  std::vector<std::int64_t>& byAmount = lines_[at->second].byAmount;
  byAmount.insert(byAmount.end(), places.begin(), places.end());
}

void SplitLinesRead::End() {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  long long mark = -1;
  for (const Line& line : lines_) {
    // The line's own mark, after every mark the register holds (rows of another file read before).
    if (mark < 0) mark = Register::HighestSplitLineMark();
    const bool whole = static_cast<std::int64_t>(line.read.size()) == line.rows;
    for (const std::int32_t row : line.read) Register::SetRowOfLineReadWhole(row, whole);
    if (line.read.size() < 2 || !whole) {
      // Each row of a line not read whole (its last row left, a file edited) is a line by itself,
      // yet a split line's row still: saved again, it says so, and is never given the account
      // payee memory gives its whole statement line.
      for (const std::int32_t row : line.read) grid.SetText(Register::col::SplitLine, row, std::to_string(++mark));
      continue;
    }
    const std::string shared = std::to_string(++mark);
    for (const std::int32_t row : line.read) grid.SetText(Register::col::SplitLine, row, shared);
    for (const std::int64_t place : line.byAmount)
      if (place >= 1 && place <= static_cast<std::int64_t>(line.read.size()))
        Register::SetRowSharesByAmount(line.read[static_cast<std::size_t>(place - 1)], true);
  }
  lines_.clear();
  byMark_.clear();
}

void AddUnpostedRow(std::string_view line) {
  SplitLinesRead lines;
  AddUnpostedRow(line, lines);
  lines.End();
}

void AddUnpostedRow(std::string_view line, SplitLinesRead& lines) {
  // A file saved by an editor in Windows-1252 is read as such, like every statement.
  std::string buffer;
  line = StatementRows::LineAsUtf8(line, buffer);
  // Every row is saved on a line of its own: a row a line end cut (an editor's) is refused whole.
  if (StatementRows::RecordBrokenByLineFeed(line)) return;
  std::string noteText, choicesText;
  std::vector<std::string> fields = SplitUnpostedLine(line, &noteText, &choicesText);
  if (fields.size() > kFields) throw kv::RuntimeError(kv::err::SubscriptOutOfRange);
  if (fields.empty()) return;  // a blank line
  // A note stands after the 16 fields of a row a save wrote whole; one that does not read still
  // says the row was such a row.
  const std::optional<RowNote> note =
      fields.size() == kFields && !noteText.empty() ? noteOf(noteText) : std::nullopt;
  // The user's choices, after field 15 or in front of the note.
  const RowNote words = fields.size() == kFields ? choicesOf(choicesText) : RowNote{};
  const bool unmarked = words.unmarked || (note && note->unmarked), unpaired = words.unpaired || (note && note->unpaired),
             earlier = words.earlier || (note && note->earlier);
  // A line that ends before its amount (a line broken in an editor) holds none: it is never read
  // as 0.
  if (fields.size() < static_cast<std::size_t>(Register::col::Amount)) {
    StatementRows::ReportUnreadNumber("amount", [line] { return std::string(line); });
    return;
  }
  fields.resize(kFields);
  const auto field = [&fields](int column) { return fieldOf(fields, column); };
  const auto record = [line] { return std::string(line); };
  namespace col = Register::col;
  // A row that stood apart from its line's holding at the save comes back with its own shares, not
  // those it held; it lent them where it held none.
  std::string& matchNo = fields[col::MatchNo - 1];
  const bool waits = takeWaitWord(matchNo);
  const std::optional<ApartWord> apart = takeApartWord(matchNo);
  bool lent = false;
  if (apart) {
    std::string& held = fields[static_cast<std::size_t>(col::Shares - 1)];
    lent = apart->own != 0 && (StatementRows::BlankFigure(held) || StatementRows::WholeNumber(held) == 0.0);
    held = fixedText(apart->own, 4);
  }
  const std::int16_t position = TransactionCodes::TrnTypePosition(field(col::Code));
  // Every row the register saves has its date, and its amount where its kind moves money: a line
  // without one, or whose date is no day, was edited into something the register never holds. A
  // row of a kind that moves no money (a transfer of shares, a line the reader could not code, an
  // option expired) was saved with an empty amount by earlier versions: it reads as 0, as its
  // reader now writes it.
  if (StatementRows::RowDateMissing(field(col::Date), record) || StatementRows::RowDateUnread(field(col::Date2), record) ||
      !StatementRows::RequiredFiguresWritten(moneyRequired(fields), field(col::Amount), {}, record))
    return;
  if (StatementRows::BlankFigure(field(col::Amount))) fields[col::Amount - 1] = "0";
  if (StatementRows::OptionalDateLeftOut(field(col::Date2))) fields[col::Date2 - 1].clear();
  // The amount, the shares and the commission come back as the grid showed them ("-1,234.50"); a
  // line edited into something else is refused, never read as the number its text begins with.
  if (!StatementRows::RowNumbersRead(
          {{"amount", field(col::Amount)}, {"quantity", field(col::Shares)}, {"commission", field(col::Commission)}},
          record))
    return;
  // A sale's shares come back as their magnitude, as every reader takes them, whatever sign the
  // saved row holds (a file edited, or saved by an older version). A buy or a transfer in never
  // receives a negative quantity: the line is refused with its report, as every reader refuses
  // one. A split, filed with the buys, moves no money: a row of amount zero keeps its sign.
  std::string& shares = fields[static_cast<std::size_t>(col::Shares - 1)];
  const TransactionCodes::SharesSign sign = TransactionCodes::SharesSignOf(position);
  if (sign == TransactionCodes::SharesSign::Magnitude)
    shares = *StatementRows::RowQuantity(TransactionCodes::SharesSign::Magnitude, shares, {}, {});
  if (sign == TransactionCodes::SharesSign::NotNegative && StatementRows::WholeNumber(field(col::Amount)) != 0.0 &&
      !StatementRows::RowQuantity(sign, shares, field(col::SecId), [line] { return std::string(line); }))
    return;
  const std::int32_t row = StatementRows::AppendRegisterRow();
  std::string& date = fields[Register::col::Date - 1];
  if (charCount(date) != 10 && kv::IsDate(date)) date = kv::Format(kv::CDate(date), "mm/dd/yyyy");
  // A row is a split line's row only as field 16 says: its match number goes to the row alone.
  const std::optional<SplitMark> split = splitMarkOf(matchNo);
  if (split) matchNo = std::string(split->matchNo);
  for (int col = 1; col <= kFields; ++col) StatementRows::SetGridCellText(col, fields[static_cast<std::size_t>(col - 1)]);
  if (waits) Register::SetRowWaitsForCheck(row, true);
  // Its wait's reason, told when the user clicks its Post? box.
  if (waits && earlier) Register::SetRowWaitsForEarlierFile(row);
  // The rows of a split line each had an account of their own, and payee memory gives the whole
  // statement line one: a row the note names its account comes back on it where the load gives it
  // that one, and any other without one. A row of a file without notes (an older version's) comes
  // back without one too, but a trade of shares: the load gives it its own security's holding,
  // where it stood at the save (else its "apart" says so); a row of the trade of no shares (a
  // commission taken out of a sale) comes back without one.
  const bool onItsHolding = Edition::IsBrokerEdition() && TransactionCodes::MovesHolding(position) &&
                            StatementRows::WholeNumber(shares).value_or(0) != 0.0;
  // A note that says only that the user left the row unmarked or unpaired, or why it waits, on a
  // row by itself, says nothing of its account: a save notes the account of every row of a split line.
  const bool noted = fields.size() == kFields && !noteText.empty() && !(note && !note->account && !split);
  if (noted || apart || (split && !onItsHolding)) Register::SetRowCameBackApart(row, true);
  // Where two holdings carry the trade's security, a split line's row the file does not name the
  // account of may have stood on either: the load gives it the one payee memory gives its whole
  // line only where that is the security's only holding.
  else if (split && noteText.empty()) Register::SetRowHoldingUnsaid(row, true);
  if (note && note->account) Register::SetRowAccountAtSave(row, *note->account);
  if (unmarked) Register::SetRowLeftUnmarked(row, true);
  if (unpaired) Register::SetRowUnpairedByUser(row, true);
  // An earlier version's file notes nothing of a split line's rows it posted: the load cannot tell
  // the transaction of a row posted from the row's own entry (SettleRowsReadBack).
  if (split && noteText.empty()) Register::SetRowOfEarlierFilesLine(row, true);
  if (lent) Register::SetRowLendsWithoutAccount(row, true);
  if (split && split->line) Register::CarryLineFigures(row, *split->line, note ? note->posted : std::nullopt);
  if (split && note && !note->inLedger.empty()) Register::CarryLineTransactions(row, note->inLedger);
  if (split) lines.Add(row, split->mark, split->rows);
  if (split && apart && !apart->byAmount.empty()) lines.ByAmount(split->mark, apart->byAmount);
}

namespace {
// The rows SettleRowsReadBack left waiting, for TellRowsOfEarlierFilesLines to name.
std::vector<std::int32_t>& rowsOfEarlierFilesLinesLeft() {
  static std::vector<std::int32_t> rows;
  return rows;
}
}  // namespace

void SettleRowsReadBack() {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  const int n = grid.DataRowCnt();
  std::vector<std::int32_t>& told = rowsOfEarlierFilesLinesLeft();
  told.clear();
  // An earlier version's file gives a line of shares its whole figures, the rows it posted among
  // them, and not those rows' own: where it holds every row of the line it wrote, those posted are
  // the line's figures less the rows read, as this version writes them, and the rows left post the
  // line's price.
  std::set<std::int32_t> seen;
  for (std::int32_t row = 1; row <= n; ++row) {
    if (!Register::RowOfEarlierFilesLine(row) || !Register::RowOfLineReadWhole(row) || seen.count(row) != 0) continue;
    const std::vector<std::int32_t> line = Register::RowsOfItsLine(row);
    seen.insert(line.begin(), line.end());
    const std::optional<Register::LineFigures> figures = Register::CarriedLineFigures(row);
    const bool alike = figures && std::all_of(line.begin(), line.end(), [&](std::int32_t r) {
      return Register::RowOfEarlierFilesLine(r) && Register::RowOfLineReadWhole(r) &&
             Register::CarriedLineFigures(r) == figures && !Register::CarriedPostedFigures(r);
    });
    if (!alike) continue;
    const Register::LineFigures rows = Register::FiguresOfRows(line);
    const Register::LineFigures posted{.cents = figures->cents - rows.cents,
                                       .quantityUnits = figures->quantityUnits - rows.quantityUnits};
    if (posted == Register::LineFigures{}) continue;
    for (const std::int32_t r : line) Register::CarryLineFigures(r, *figures, posted);
  }
  for (std::int32_t row = 1; row <= n; ++row) Register::SetRowOfLineReadWhole(row, false);
  bool waits = false;
  for (std::int32_t row = 1; row <= n; ++row) {
    if (!Register::RowOfEarlierFilesLine(row)) continue;
    Register::SetRowOfEarlierFilesLine(row, false);
    if (!Register::IsRowMatched(row) || Register::RowWaitsForCheck(row)) continue;
    Register::SetRowWaitsForEarlierFile(row);
    told.push_back(row);
    waits = true;
  }
  // Paired with nothing now, the transactions they were paired with free for the other rows.
  if (waits) Register::MatchTransactions(false);
  // The user's cleared Post? box stays the user's until the user marks it: an account given to a
  // row back without one leaves it unmarked (RefreshRowPostFlag). A row the load paired lets it go.
  for (std::int32_t row = 1; row <= n; ++row) {
    if (!Register::RowLeftUnmarked(row)) continue;
    if (Register::IsRowMatched(row))
      Register::SetRowLeftUnmarked(row, false);
    else
      Register::UncheckPostFlag(row);
  }
}

void TellRowsOfEarlierFilesLines() {
  std::vector<std::int32_t> named;
  named.swap(rowsOfEarlierFilesLinesLeft());
  if (named.empty()) return;
  const bool one = named.size() == 1;
  std::string rows;
  bool anyWithout = false;
  for (const std::int32_t row : named) {
    // Named here alone, not also among the rows back without an account.
    const bool without = Register::GetRowAccountNumber(row) <= 0;
    anyWithout = anyWithout || without;
    rows += Register::RowText(row) + (without ? "  (no account: the file does not say which it had)" : "") + "\r\n";
  }
  MessageBoxes::AlertExclamation(
      std::to_string(named.size()) + (one ? " row" : " rows") +
      " of split lines came back from an unposted file an earlier version wrote, which does not say which rows of "
      "a line it posted. The ledger holds a transaction like " + (one ? "the row" : "each") +
      ": it may be a row of the same line posted before, or the row's own entry.\r\n\r\n" + rows + "\r\n" +
      (one ? "The row is shown unmarked and paired with no transaction. If the ledger does not hold it, mark its "
             "Post? box and post it; if it does, leave it unmarked."
           : "The rows are shown unmarked and paired with no transaction. If the ledger does not hold a row, mark "
             "its Post? box and post it; if it does, leave it unmarked.") +
      (anyWithout ? " A row without an account needs its account first." : ""));
}

void TellRowsBackWithoutTheirAccount() {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  std::vector<std::string> named;
  std::size_t leftUnmarked = 0;
  std::vector<std::size_t> unmarkedAt;
  const std::vector<std::int32_t>& waiting = rowsOfEarlierFilesLinesLeft();
  for (std::int32_t row = 1; row <= grid.DataRowCnt(); ++row) {
    Register::SetRowHoldingUnsaid(row, false);
    if (!Register::RowCameBackApart(row)) continue;
    Register::SetRowCameBackApart(row, false);
    Register::SetRowAccountAtSave(row, 0);
    // One the load matched (its line in the ledger already) or gave an account needs none; one left
    // waiting is named in the box that tells why (TellRowsOfEarlierFilesLines), with its account.
    if (!Register::IsRowMatched(row) && Register::GetRowAccountNumber(row) <= 0 &&
        std::find(waiting.begin(), waiting.end(), row) == waiting.end()) {
      // A row the user had left unmarked stays so once given its account: the box says which.
      const bool left = Register::RowLeftUnmarked(row);
      leftUnmarked += left ? 1 : 0;
      named.push_back(Register::RowText(row));
      if (left) unmarkedAt.push_back(named.size() - 1);
    }
  }
  if (leftUnmarked >= 1 && named.size() >= 2)
    for (const std::size_t at : unmarkedAt) named[at] += "  (left unmarked)";
  if (named.empty()) return;
  const bool one = named.size() == 1;
  std::string rows;
  for (const std::string& text : named) rows += text + "\r\n";
  MessageBoxes::AlertExclamation(
      std::to_string(named.size()) + (one ? " row came" : " rows came") +
      " back from the unposted file without an account: a row comes back only on the account it had when it was "
      "saved, and " + (one ? "the row" : "each") +
      " had another than the one the load gives it, or none, or the file does not say which.\r\n\r\n" + rows +
      "\r\n" +
      (one ? "The row is shown unmarked. Give it its account, then post it."
           : "The rows are shown unmarked. Give each its account, then post it.") +
      (leftUnmarked == 0 ? ""
       : one             ? " You had left it unmarked: given its account, it stays so until you mark its Post? box."
       : leftUnmarked == 1
           ? " The row marked \"(left unmarked)\" stays so, given its account, until you mark its Post? box."
           : " The rows marked \"(left unmarked)\" stay so, given their accounts, until you mark their Post? boxes."));
}

bool IsUnpostedRow(std::int32_t row) { return !Register::NothingLeftToPost(row); }

std::int32_t UnpostedRowCount() {
  std::int32_t count = 0;
  for (int row = 1; row <= Register::RegisterGrid().DataRowCnt(); ++row)
    if (IsUnpostedRow(row)) ++count;
  return count;
}

std::optional<std::string> SaveUnpostedTransactions(const std::string& path, const std::vector<std::int32_t>& also) {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  const int last = grid.DataRowCnt();
  if (last == 0) {
    Register::SetRegisterStatusText("No transactions to save.");
    return std::nullopt;
  }
  const kv::StepAsk ask = [&](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(MessageBoxes::AlertError("Error:" + e.description() + kv::StrForm(e.number()) +
                                                            "Saving unposted transaction file:" + "\r\n" + path));
  };
  BusyPointer::PleaseWaitOn();
  std::string text;
  std::int32_t count = 0;
  for (const auto& [row, line] : linesToSave(also)) {
    text += line + "\r\n";
    ++count;
  }
  BusyPointer::PleaseWaitOff();
  // The file is replaced whole, so a failed save leaves the last one as it was. With no row left
  // to post an existing file is emptied and none is created. Its payees and amounts stay as
  // private as the user made the file, or as the umask makes a new one.
  if (count == 0 && !kv::FileExists(path)) {
    Register::SetRegisterStatusText("No transactions to save.");
    return std::nullopt;
  }
  const kv::StepOutcome outcome =
      kv::RunStep("writing", [&] { kv::ReplaceFile(path, text, kv::FileModeOr(path, 0644)); }, ask);
  if (outcome == kv::StepOutcome::Aborted) return std::nullopt;
  // The status bar tells what the file holds now: a failure ignored left it as it was.
  if (outcome != kv::StepOutcome::Done)
    Register::SetRegisterStatusText("Unposted Transactions not saved to file:" + path +
                                    ". Save them with File > Save Unposted Transactions.");
  else if (count == 0)
    Register::SetRegisterStatusText("No Unposted Transactions left; emptied file:" + path);
  else
    Register::SetRegisterStatusText("Saved Unposted Transactions to file:" + path + " with" + kv::StrForm(count) +
                                    " Transactions.");
  return outcome == kv::StepOutcome::Done ? std::optional<std::string>(std::move(text)) : std::nullopt;
}

bool SaveStatementUnposted(const std::string& path, const std::string& statementPath, const std::string& formerPath,
                           const std::vector<std::int32_t>& also) {
  const bool noneLeft = UnpostedRowCount() == 0 && also.empty();
  // The statement keeps one unposted file: the one of its former name goes once the rows are safe,
  // as long as it holds nothing but the statement's rows (told before this save is kept as theirs).
  const bool formerGoes = !formerPath.empty() && !kv::NamesFile(formerPath, path) && kv::FileExists(formerPath) &&
                          IsStatementsOwnFile(statementPath, formerPath);
  const std::optional<std::string> saved = SaveUnpostedTransactions(path, also);
  if (saved) Register::KeepSavedUnpostedFile(statementPath, path, *saved);
  if (!saved && !noneLeft) return false;
  if (formerGoes) FileChecks::DeleteFileIfPresent(formerPath);
  return true;
}

}  // namespace UnpostedFile
