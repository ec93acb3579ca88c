// Every record of a generated file cut at every column, by LF, CR LF and CR, read through the load
// driver for the cut record's account and for every account: in every shape the record readers'
// writers make (broker CSV of 15 to 47 fields with and without a heading and a comma ending each
// line, fixed records trimmed and padded with their figures written right- or left-aligned,
// tab-separated lines with and without a heading and a tab ending each), with every optional field
// empty or holding a date, a figure or a match number, a one-word title over the records or none,
// and a title, total or "sep=," line after the cut record or none.
//
// The file above the cut record holds another account's record whose last field is one a cut
// account could go on from (a figure, a date, a match number), and under it a second record of the
// cut record's account, or the first record of an account not read before (678901, whose first
// characters are the cut account's); in half the shapes a record of the cut record's account
// stands first, so that its account is one read before the cut, and in some the ledger names it
// as the institution's account. The file uncut gives the rows each record makes;
// the file cut must give each of them whole, but the cut record's, which may instead be refused by
// a box naming both of its halves, or read without the name or memo a line end right before it
// left to the next line, or with the start of it the line holds where its rest stands over a
// record whose line reads whole, which a box names: never a row no record
// makes, never a record passed over in silence, and the records beside the cut one read. Read for
// every account where nothing the program knows names the cut account (not read before, not the
// ledger's, the record after naming another), a record cut inside its account cannot be told from
// a record under a line of its own: it reads as the release before read it, on its account's rest
// with its own figures, the account's start told alone. The rule that decides whether the cut's
// second line goes on with its first is the one the cut's facts name (ruleOfTheRest), so that a new
// rule cannot take a cut from the rule that decides it unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/Edition.h"
#include "import/RegisterFixture.h"
#include "import/StatementLoader.h"
#include "import/StatementRecords.h"
#include "import/StatementRows.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Text.h"

namespace {
namespace cuts {

namespace col = Register::col;

// A file's records, one line each, and what stands around them.
struct CutShape {
  std::string name;
  const char* institution;
  std::string heading;           // "" for none
  std::string lead;              // a record of the cut one's account before the others, "" for none
  std::vector<std::string> records;  // the other account's, the cut one, another of its account
  std::string after;             // a line after the cut record, "" for none
  const char* own;               // the cut record's account as the download names it
  std::string title = "";        // a one-word title over the records, "" for none
  bool ledger = false;           // the ledger names the cut record's account as the institution's
};

// The text with each piece at its 1-based column, blanks between.
std::string columns(const std::vector<std::pair<std::size_t, std::string>>& pieces) {
  std::string text;
  for (const auto& [column, piece] : pieces) {
    if (text.size() < column - 1) text.resize(column - 1, ' ');
    text.replace(column - 1, piece.size(), piece);
  }
  return text;
}

std::string aligned(const std::string& figure, std::size_t width, bool left) {
  return left ? figure : std::string(width - figure.size(), ' ') + figure;
}

// How a writer quotes a CSV line's fields.
enum class Quotes { None, Account, Every, EveryAfterBlank };
const char* const kQuoteNames[] = {"", "-account-quoted", "-every-field-quoted", "-every-field-quoted-after-blanks"};

// Broker CSV lines of `fields` fields (a comma after the last where `comma`), field 16 holding
// `optional`, quoted as `quotes` says; the last of another account not read before where `newAfter`.
std::vector<std::string> csvRecords(int fields, bool comma, const std::string& optional, bool newAfter = false,
                                    Quotes quotes = Quotes::None) {
  const auto line = [&](const std::string& account, const std::string& type, const std::string& date,
                        const std::string& commission, const std::string& quantity, const std::string& price,
                        const std::string& amount, const std::string& memo) {
    std::vector<std::string> f(48);
    f[1] = account, f[2] = "ACME", f[3] = "TICKER", f[9] = type, f[10] = date, f[12] = commission;
    f[13] = quantity, f[14] = price, f[15] = amount, f[16] = optional, f[36] = "ACME CORP", f[37] = memo;
    const bool every = quotes == Quotes::Every || quotes == Quotes::EveryAfterBlank;
    const std::string between = quotes == Quotes::EveryAfterBlank ? ", " : ",";
    std::string text = quotes == Quotes::None ? f[1] : "\"" + f[1] + "\"";
    for (int i = 2; i <= fields; ++i)
      text += between + (every ? "\"" + f[static_cast<std::size_t>(i)] + "\"" : f[static_cast<std::size_t>(i)]);
    return comma ? text + "," : text;
  };
  return {line("67890", "interest", "20260309", "", "", "", "1.50", "earned"),
          line("12345", "dividend", "20260310", "", "", "", "5.00", "paid"),
          line("67890", "buy", "20260316", "9.95", "10", "10.00", "-109.95", "bought"),
          line(newAfter ? "678901" : "67890", "interest", "20260317", "", "", "", "2.25", "earned")};
}

// Fixed records: `optional` 0 ends a record at its amount, 1 at its quantity, 2 at its commission,
// 3 at its settlement date and 4 holds the date and the last column's mark without a commission;
// figures written left-aligned where `left`; padded with blanks to 89 characters where `padded`;
// the cut record's name running `overrun` columns past its field.
std::vector<std::string> fixedRecords(int optional, bool left, bool padded, std::size_t overrun = 0) {
  const auto line = [&](const std::string& account, const std::string& code, const std::string& date,
                        const std::string& amount, std::size_t over = 0) {
    std::vector<std::pair<std::size_t, std::string>> pieces = {
        {1, account}, {10, code}, {13, date}, {20, "cs"}, {32, aligned(amount, 12, left)},
        {23, over ? std::string("ACME CORPORATION").substr(0, 9 + over) : "ACME"}};
    if (optional == 1) pieces.insert(pieces.end(), {{44, "ACME"}, {52, aligned("10", 12, left)}});
    if (optional == 2 || optional == 3) pieces.insert(pieces.end(), {{64, "SCHWAB"}, {72, aligned("9.95", 9, left)}});
    if (optional == 3 || optional == 4) pieces.push_back({82, "031826"});
    if (optional == 4) pieces.push_back({89, "X"});
    std::string text = columns(pieces);
    if (padded) text.resize(89, ' ');
    return text;
  };
  // A buy holds its quantity (the broker edition refuses one without); a dividend needs none.
  return {line("67890", "in", "030926", "1.50"), line("12345", "dv", "031026", "5.00"),
          line("67890", optional == 1 ? "by" : "dv", "031626", "-109.95", overrun),
          line("67890", "in", "031726", "2.25")};
}

// Tab-separated lines, their settlement date and quantity written or left empty, a tab after the
// last field where `tab`.
std::vector<std::string> tabRecords(bool settled, bool quantity, bool tab) {
  const auto line = [&](const std::string& account, const std::string& type, const std::string& date,
                        const std::string& amount, const std::string& shares) {
    std::string text = "Jane Doe (" + account + ")\t" + type + "\t" + (settled ? date : "") + "\t" + date + "\t" +
                       amount + "\t" + (quantity ? shares : "") + "\tACME\tACME CORP\tCOMMON STOCKS";
    return tab ? text + "\t" : text;
  };
  return {line("7654321", "DIVIDEND INCOME", "01/04/2024", "1.50", ""),
          line("1234567", "DIVIDEND INCOME", "01/05/2024", "45.00", ""),
          line("7654321", quantity ? "PURCHASE" : "DIVIDEND INCOME", "01/08/2024", "1009.95", "10"),
          line("7654321", "DIVIDEND INCOME", "01/09/2024", "12.50", "")};
}

enum class Reader { Csv, Fixed, Tabs };

// A shape of the records given, with a record of the cut one's account before the others (whose
// account is then one read before the cut) or without it.
CutShape withLead(CutShape shape, std::vector<std::string> records, bool lead, const char* title = "") {
  shape.title = title;
  shape.name += *title ? std::string("-under-") + title : "";
  shape.lead = lead ? records.front() : "";
  shape.records.assign(records.begin() + 1, records.end());
  shape.name += lead ? "-account-read-before" : "";
  return shape;
}

// One-word titles over the records by turns: the first record is of an account not read before
// (read for every account), whose cut first characters a lone word could be.
const char* const kTitles[] = {"", "Activity", "Transactions", "Statement"};

std::vector<CutShape> cutShapes(Reader reader) {
  std::vector<CutShape> shapes;
  const char* const afters[] = {"", "TOTAL", "sep=,"};
  const char* const optionals[] = {"", "20260318", "0.00", "12345"};
  const std::string heading =
      "ACCOUNT_IDENTIFIER,SECURITY_IDENTIFIER,SECURITY_TYPE,F4,F5,F6,F7,F8,TRANSACTION_TYPE,TRADE_DATE,SETTLE_DATE,"
      "COMMISSION,QUANTITY,PRICE,AMOUNT" + std::string(31, ',');
  const std::string tabHeading = "Account\tDescription\tSettled\tDate\tAmount\tQuantity\tSymbol\tName\tClass";
  for (int fields = 15; fields <= 47 && reader == Reader::Csv; ++fields) {
    // Field 16's four shapes, heading, comma, the line after and an account read before by turns
    // over the counts, so that each meets counts short of the name, between the memo and 46 and
    // past it; each of them with every other where field 16 ends the line.
    for (int v = 0; v < (fields == 16 ? 8 : 1); ++v) {
      const int o = fields == 16 ? v % 4 : fields % 4;
      const bool lead = fields == 16 ? v >= 4 : fields / 4 % 2 == 1;
      const int turn = fields + o + (fields == 16 ? v / 4 : 0);
      // A line of 47 fields is one of 46 with a comma after its last.
      const bool withHeading = turn % 2 == 0, comma = turn / 2 % 2 == 1 && fields < 47;
      // The writer's quotes by turns, each meeting every count's shapes in turn.
      const Quotes quotes = static_cast<Quotes>((turn + fields / 4) % 4);
      const std::string name = "csv" + std::to_string(fields) + (withHeading ? "-heading" : "") +
                               (comma ? "-comma" : "") + "-field16-" + std::to_string(o) + "-after" +
                               std::to_string(turn % 3) + kQuoteNames[static_cast<int>(quotes)];
      shapes.push_back(withLead({name,
                                 "BAA", withHeading ? heading + (comma || fields == 47 ? "," : "") : "", "", {},
                                 afters[turn % 3], "67890"},
                                csvRecords(fields, comma, optionals[o], false, quotes), lead, kTitles[fields % 4]));
    }
    // The cut record over the first record of an account not read before, whose first characters
    // are the cut account's: its account read before, or the ledger's, or neither, by turns.
    const bool newHeading = fields % 2 == 0 || fields == 47;
    const Quotes quotes = static_cast<Quotes>(fields / 2 % 4);
    CutShape shape = withLead({"csv" + std::to_string(fields) + "-before-new-account" + (newHeading ? "-heading" : "") +
                                   kQuoteNames[static_cast<int>(quotes)],
                               "BAA", newHeading ? heading + (fields == 47 ? "," : "") : "", "", {}, "", "67890"},
                              csvRecords(fields, false, "", true, quotes), fields % 3 == 0);
    shape.ledger = fields % 3 == 1;
    shape.name += shape.ledger ? "-ledger" : "";
    shapes.push_back(std::move(shape));
  }
  for (int optional = 0; optional <= 4 && reader == Reader::Fixed; ++optional)
    for (const bool left : {false, true})
      for (const bool padded : {false, true})
        shapes.push_back(withLead({"fixed-" + std::to_string(optional) + (left ? "-left" : "-right") +
                                       (padded ? "-padded" : "-trimmed"),
                                   "TA", "", "", {}, "", "67890"},
                                  fixedRecords(optional, left, padded), (optional + left + padded) % 2 == 1,
                                  kTitles[(optional + padded) % 4]));
  // A cut record whose name runs one to three columns past its field, into its amount's blanks.
  for (std::size_t over = 1; over <= 3 && reader == Reader::Fixed; ++over)
    for (const int optional : {0, 2})
      shapes.push_back(withLead({"fixed-" + std::to_string(optional) + "-name-over-" + std::to_string(over), "TA", "", "",
                                 {}, "", "67890"},
                                fixedRecords(optional, false, false, over), over % 2 == 0));
  for (int shape = 0; shape < 16 && reader == Reader::Tabs; ++shape) {
    const bool settled = shape & 1, quantity = shape & 2, tab = shape & 4, withHeading = shape & 8;
    shapes.push_back(withLead({"tab" + std::string(settled ? "-settled" : "") + (quantity ? "-quantity" : "") +
                                   (tab ? "-tab" : "") + (withHeading ? "-heading" : ""),
                               "MSPW", withHeading ? tabHeading : "",
                               "", {}, shape % 3 == 1 ? "Total\t1066.95" : "", "7654321"},
                              tabRecords(settled, quantity, tab), shape % 3 != 2, kTitles[shape % 4]));
  }
  return shapes;
}

const char* const kEnds[] = {"\n", "\r\n", "\r"};

// Whether a record of any reader is of the account: its CSV account quoted or not, its fixed one,
// its tab-separated one in parentheses.
bool ofAccount(const std::string& record, const std::string& account) {
  return record.starts_with(account + ",") || record.starts_with("\"" + account + "\",") ||
         record.starts_with(account + " ") || record.find("(" + account + ")") != std::string::npos;
}

// A text that reads as a figure, or as the start of one a line end cut, its quotes aside: a sign,
// digits, a point and digits after it ("-109.", "-1").
bool figureStart(std::string_view text) {
  std::string t = kv::Trim(text);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  std::size_t i = t.starts_with('-') ? 1 : 0;
  const std::size_t digits = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  if (i == digits) return false;
  if (i < t.size() && t[i] == '.') ++i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  return i == t.size();
}

// A CSV text's fields as its writer quoted them: how many, its last as written, and whether the text
// ends inside a quoted field (a quote opens one only at its start, blanks passed over).
struct CsvSplit {
  std::size_t count = 1;
  std::string last;
  bool open = false;
};
CsvSplit csvSplit(std::string_view text) {
  CsvSplit s;
  for (const char c : text) {
    if (s.open) {
      s.open = c != '"';
    } else if (c == ',') {
      ++s.count;
      s.last.clear();
      continue;
    } else if (c == '"' && kv::Trim(s.last).empty()) {
      s.open = true;
    }
    s.last += c;
  }
  return s;
}

// A CSV text's fields without their quotes and blanks.
std::vector<std::string> csvFields(std::string_view text) {
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == ',') fields.emplace_back();
    else if (c != '"') fields.back() += c;
  }
  for (std::string& field : fields) field = kv::Trim(field);
  return fields;
}

// A fixed line's start as a record's: an account, a blank, a code, a blank and a date's columns.
bool fixedStart(std::string text) {
  text.resize(std::max<std::size_t>(text.size(), 18), ' ');
  const auto filled = [&](std::size_t from, std::size_t to) { return !kv::Trim(text.substr(from - 1, to - from + 1)).empty(); };
  return filled(1, 8) && text[8] == ' ' && filled(10, 11) && text[11] == ' ' && filled(13, 18);
}

// The rule that decides whether the line a line end cut from the record (its rest) goes on with the
// line before it, named from the facts of the cut: where the line end falls among the record's
// fields as its writer quotes them, what the rest holds, and what the program knows of the cut
// record's account when the rest is read. A new rule that outranks one of these fails the cut it
// takes.
std::string_view ruleOfTheRest(Reader reader, const CutShape& shape, const std::string& account, std::size_t column) {
  const std::string& record = shape.records[1];
  const std::string before = record.substr(0, column), rest = record.substr(column), own(shape.own);
  // A record of the cut one's account read before, the ledger's options or the download name it.
  const bool known = !shape.lead.empty() || shape.ledger || account == own;
  // The record under the rest is of the cut record's account, no line between.
  const bool underOwn = shape.after.empty() && ofAccount(shape.records.back(), own);
  // A line end inside the account: the two lines and what the program knows tell its cut account
  // from a line of its own.
  const auto accountCut = [&]() -> std::string_view {
    return known ? "CutAccountKnown" : underOwn ? "RecordAfterNames" : "NothingKnown";
  };
  const bool restFigure = std::isdigit(static_cast<unsigned char>(rest.front())) || rest.front() == '.';
  switch (reader) {
    case Reader::Csv: {
      const CsvSplit head = csvSplit(before);
      if (head.open) return "QuoteLeftOpen";
      if (head.count == 1) return before == own || before == "\"" + own + "\"" ? "ShortRecordGoesOn" : accountCut();
      // The line before reaches its amount where its field 15 reads as a figure.
      const bool reads = head.count > 15 || (head.count == 15 && figureStart(head.last));
      const std::vector<std::string> restFields = csvFields(rest);
      if (!reads) {
        // The rest reads as a record alone (an account, a date or none, an amount where they stand).
        const bool restReads = restFields.size() >= 15 && !restFields[0].empty() && figureStart(restFields[14]) &&
                               (restFields[9].empty() || restFields[9].size() == 8);
        return restReads ? "LineReadsAlone" : "ShortRecordGoesOn";
      }
      // The rest begins with an account read before and ends before a record's type.
      const std::string other = csvFields(shape.records[0])[0];
      if (restFields.size() < 10 && rest.front() != ' ' && (restFields[0] == own || restFields[0] == other))
        return "RecordBegins";
      const std::size_t written = csvSplit(record).count;
      if (written >= 46 && head.count >= written) return "RecordWhole";
      if (head.count == 15 && restFigure) return "FigureCut";
      // A line of one field under a name or memo written without quotes, over a record of the
      // account the cut record's first line named.
      if ((head.count == 36 || head.count == 37) && rest.find(',') == std::string::npos && !kv::Trim(head.last).empty() &&
          !kv::Trim(head.last).ends_with('"') && underOwn)
        return "TextOverKnownRecord";
      return "LastFieldGoesOn";
    }
    case Reader::Fixed: {
      if (kv::Trim(rest).empty()) return "LineOfItsOwn";
      // Too short for a record's start, over a rest whose columns begin one.
      if (before.size() < 12 && fixedStart(rest)) return accountCut();
      // Only the start of an account read before, under a date the line end cut.
      const std::string other = kv::Trim(shape.records[0].substr(0, 8));
      if (own.starts_with(rest) || other.starts_with(rest)) return "FigureCut";
      return "FixedFields";
    }
    case Reader::Tabs: {
      const std::size_t fields = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\t')) + 1;
      const std::string last = before.substr(before.rfind('\t') + 1);
      if (fields == 1) {
        // The rest holds the account whole in its parentheses, or the line end cut inside them.
        if (before.find('(') == std::string::npos) return "AccountWhole";
        return before.ends_with(')') ? "ShortRecordGoesOn" : accountCut();
      }
      // Inside the amount or the quantity, the rest their digits.
      if ((fields == 5 || fields == 6) && !last.empty() && restFigure) return "FigureCut";
      if (fields < 5 || (fields == 5 && last.empty())) return "ShortRecordGoesOn";
      if (fields == 9) {
        if (rest.find_first_not_of("\t ") == std::string::npos) return "LineOfItsOwn";
        // A line as long as its record ends with its class, which goes on where its table holds it.
        return record.ends_with('\t') ? "LastFieldGoesOn" : "ClassGoesOn";
      }
      return "LastFieldGoesOn";
    }
  }
  return "";
}

class RecordsCutAtEveryColumn : public kvtest::RegisterTest, public ::testing::WithParamInterface<Reader> {
 protected:
  RecordsCutAtEveryColumn() {
    TransactionCodes::OFXTrnTypeList();
    // A file of a few records: a grid of a few rows is emptied faster between the files.
    grid.MaxRows = 12;
  }
  ~RecordsCutAtEveryColumn() override { StatementLoader::reset(); }

  struct Reading {
    std::vector<std::string> rows;  // each row's cells 1 to 16
    std::string boxes;              // every box's text
  };

  Reading read(const CutShape& shape, const std::string& account, const std::string& text) {
    clearGrid();
    StatementRows::reset();
    ui.clearShownBoxes();
    kv::WriteWholeFile(path, text);
    // The ledger's accounts of the institution: the options' sections naming it as their bank.
    if (const std::string options = shape.ledger ? "[" + std::string(shape.own) + "]\r\nBank=" + shape.institution + "\r\n" : "";
        options != optionsWritten) {
      kv::WriteWholeFile(Session::TransactionOptionsFilePath(), options);
      optionsWritten = options;
    }
    Register::SetBankId(shape.institution);
    Register::SetBankAccountNumber(account);
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, account, flags);
    Reading reading;
    for (int row = 1; row <= grid.DataRowCnt(); ++row) {
      std::string cells;
      // A cell of blanks is an empty one: a padded record cut in its padding leaves them out.
      for (int column = 1; column <= 16; ++column) cells += kv::Trim(grid.GetText(column, row)) + "|";
      reading.rows.push_back(std::move(cells));
    }
    for (const kv::test::ShownBox& box : ui.shownBoxes()) reading.boxes += box.prompt + "\n";
    return reading;
  }

  // The file with the cut record cut at `column` by `cut` and the line after it, every other line
  // ended by `end`; column 0: the records alone, none cut.
  static std::string file(const CutShape& shape, std::size_t column, const char* cut, const char* end) {
    std::string text = shape.heading.empty() ? "" : shape.heading + end;
    if (!shape.title.empty()) text += shape.title + end;
    if (!shape.lead.empty()) text += shape.lead + end;
    for (std::size_t i = 0; i < shape.records.size(); ++i) {
      const std::string& record = shape.records[i];
      text += i == 1 && column > 0 ? record.substr(0, column) + cut + record.substr(column) : record;
      text += end;
      if (i == 1 && column > 0 && !shape.after.empty()) text += shape.after + end;
    }
    return text;
  }

  // Whether a row is the record's but for the name or memo a line end cut off it, which a box names:
  // the text gone, or, where the line after the cut stands over a record whose line reads whole
  // (`overRecord`) and holds nothing but the text's rest (`rest`, one field), the text as the line
  // before the cut (`before`) ends with it.
  static bool withoutItsText(const std::string& row, const std::string& whole, const std::string& before,
                             const std::string& rest, bool overRecord) {
    const auto cells = [](const std::string& text) {
      std::vector<std::string> out(1);
      for (const char c : text) {
        if (c == '|') out.emplace_back();
        else out.back().push_back(c);
      }
      return out;
    };
    std::vector<std::string> got = cells(row), want = cells(whole);
    if (got.size() != want.size() || got == want) return false;
    for (const int text : {col::Name, col::Comment})
      if (const std::size_t i = static_cast<std::size_t>(text - 1);
          got[i].empty() || (overRecord && rest.find(',') == std::string::npos &&
                             want[i].starts_with(got[i]) && kv::Trim(before).ends_with(got[i])))
        got[i] = want[i];
    return got == want;
  }

  std::string path = kv::AppPath() + "/statement.txt";
  std::string optionsWritten = "-";
};

TEST_P(RecordsCutAtEveryColumn, ReadWholeOrRefusedByNameAndTheRecordsBesideRead) {
  ui.answerUnexpectedBoxes(kv::mb::Yes);
  int failures = 0;
  std::vector<StatementRecords::Decision> decisions;
  for (const CutShape& shape : cutShapes(GetParam())) {
    for (const std::string& account : {std::string(shape.own), std::string("*")}) {
      // The rows the records make, in their order: the other account's record reads only for every
      // account.
      Reading whole = read(shape, account, file(shape, 0, "", "\r\n"));
      const std::size_t lead = shape.lead.empty() ? 0 : 1, first = account == "*" ? 0 : 1;
      const std::string& last = shape.records.back();
      const bool lastOwn = account == "*" || ofAccount(last, account);
      // A record whose name runs into its amount's columns is refused whole, cut or not: the rows of
      // the others, and never one of it.
      const bool unreadable = shape.name.find("-name-over-") != std::string::npos;
      ASSERT_EQ(whole.rows.size(), lead + shape.records.size() - first - (lastOwn ? 0 : 1) - (unreadable ? 1 : 0))
          << shape.name << " uncut, read for " << account << ":\n" << whole.boxes;
      // The row of the cut record; one no reading may make where it is refused whole uncut.
      const std::size_t cutRow = lead + 1 - first;
      if (unreadable) whole.rows.insert(whole.rows.begin() + static_cast<std::ptrdiff_t>(cutRow), "(refused)");
      const std::string& cutRecord = shape.records[1];
      for (std::size_t column = 1; column < cutRecord.size(); ++column) {
        for (int c = 0; c < 3; ++c) {
          const char* end = kEnds[(column + static_cast<std::size_t>(c)) % 3];
          const std::string text = file(shape, column, kEnds[c], end);
          decisions.clear();
          StatementRecords::KeepDecisions(&decisions);
          const Reading got = read(shape, account, text);
          StatementRecords::KeepDecisions(nullptr);
          // Each row is a record's whole, in the file's order; a record left out is the cut one,
          // named by a box with both its halves.
          std::string fault;
          const auto besideNotRead = [&](std::size_t row) {
            if (row != cutRow)
              fault = "the record beside the cut one was not read: " + whole.rows[row];
          };
          std::size_t next = 0;
          bool cutRead = false;
          // Nothing the program knows names the account a line end cut: the record may read on
          // the account's rest with its own figures, the account's start told alone.
          const std::string own(shape.own);
          const bool unknownAccount = GetParam() == Reader::Csv && account == "*" && shape.lead.empty() &&
                                      !shape.ledger && column < own.size() &&
                                      (!shape.after.empty() || !ofAccount(shape.records.back(), own));
          // The record under the cut one stands right under it, its line read whole.
          const bool overRecord = shape.after.empty();
          std::string onRest = whole.rows[cutRow];
          if (unknownAccount) onRest.replace(0, own.size(), own.substr(column));
          const bool startTold =
              unknownAccount && got.boxes.find("skipped:\r\n" + own.substr(0, column) + "\r\n") != std::string::npos;
          for (const std::string& row : got.rows) {
            if (next <= cutRow && unknownAccount && row == onRest && startTold) {
              for (; next < cutRow; ++next) besideNotRead(next);
              next = cutRow + 1;
              cutRead = true;
              continue;
            }
            // The cut record read without the text the line end took from it, which a box names.
            if (next <= cutRow &&
                withoutItsText(row, whole.rows[cutRow], cutRecord.substr(0, column), cutRecord.substr(column),
                               overRecord) &&
                got.boxes.find(kv::Trim(cutRecord.substr(column))) != std::string::npos) {
              for (; next < cutRow; ++next) besideNotRead(next);
              next = cutRow + 1;
              cutRead = true;
              continue;
            }
            for (; next < whole.rows.size() && whole.rows[next] != row; ++next) besideNotRead(next);
            if (next == whole.rows.size()) {
              fault = "a row no record makes: " + row;
              break;
            }
            ++next;
          }
          for (; next < whole.rows.size() && fault.empty(); ++next) besideNotRead(next);
          // The rule that decided the rest is the one the cut's facts name.
          const std::string rest = cutRecord.substr(column);
          const auto decided =
              std::find_if(decisions.begin(), decisions.end(), [&](const auto& d) { return d.line == rest; });
          const std::string_view rule = ruleOfTheRest(GetParam(), shape, account, column);
          if (fault.empty() && (decided == decisions.end() || StatementRecords::RuleName(decided->rule) != rule))
            fault = "the rest was decided by " +
                    std::string(decided == decisions.end() ? "no rule" : StatementRecords::RuleName(decided->rule)) +
                    ", where " + std::string(rule) + " decides it";
          cutRead = cutRead || std::find(got.rows.begin(), got.rows.end(), whole.rows[cutRow]) != got.rows.end();
          if (fault.empty() && !cutRead) {
            for (const std::string& half : {cutRecord.substr(0, column), cutRecord.substr(column)}) {
              const std::string named = kv::Trim(half);
              if (!named.empty() && got.boxes.find(named) == std::string::npos)
                fault = "the cut record was neither read nor named: " + named;
            }
          }
          if (!fault.empty()) {
            ADD_FAILURE() << shape.name << ", read for " << account << ", cut at column " << column << " by "
                          << (c == 0 ? "LF" : c == 1 ? "CR LF" : "CR") << ": " << fault << "\nthe file:\n"
                          << text << "\nthe boxes:\n" << got.boxes;
            if (++failures == 20) return;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, RecordsCutAtEveryColumn, ::testing::Values(Reader::Csv, Reader::Fixed, Reader::Tabs),
                         [](const auto& info) {
                           return info.param == Reader::Csv     ? "BrokerCsv"
                                  : info.param == Reader::Fixed ? "FixedRecords"
                                                                : "TabSeparated";
                         });

}  // namespace cuts
}  // namespace
