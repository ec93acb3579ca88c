// The records of a file whose lines are records (a broker's CSV, tab-separated or fixed-record
// statement, an unposted-transaction file), each ended where it is whole by what it holds. Which
// line end ends a line (CR LF, LF, CR or a mix of them) decides nothing, and neither does the count
// its format names alone: writers pad a fixed record past its 89 characters, end every line with a
// comma or a tab, and trim the blanks and empty fields at a record's end. Owns nothing beyond the
// reading of one file.
//
// A line is a record's start by what a record's start holds (its account, code and date where a
// record holds them, or the account of a record read before it, or the download's, followed by its
// delimiter), judged with the line before it: a line that completes the one before into one whole
// record is that record's rest, whatever it reads like alone.
// - A line that falls short of its amount takes the next line as its rest where the two hold no
//   more than a record of the file holds (empty fields or blanks past the format's count not
//   counted) and the next line begins no record. A line that reads as a record alone (a CSV or
//   tab-separated line with its account, its date or none and its amount, whatever its type) is
//   one of its own, but under a line that begins a record by its account ("67890," and the rest
//   of the record after it, one field to the left), or where the two make one record of a
//   record's start and amount ("67890,A" and "CME,...").
// - A line end cut inside the account: the short line alone begins no record nor reaches its
//   amount, and the two together name an account the program knows (the download's, one of the
//   institution's in the ledger, or that of a record read before) better than the line alone
//   does. The record's own line is asked first: where it reads as a whole record of an account the
//   program knows, or the two read as no account the two parts make (a quote closes on either
//   line: "TRANSACTIONS" over "\"678901\",..."), the line over it is one of its own, whatever the
//   quoting; where the two name another known account as well, neither reading is sure, and the
//   record is refused with both lines and both accounts named. Where nothing the program knows
//   tells the two apart (a title, a total, a date or a section line over a record of an account
//   not read before), the line is one of its own, as the release before read it, told by its
//   reader without a word of joining it. A line that is only
//   the start of such an account (a line end in it) is the rest of a record before it whose last
//   figure goes on with it ("-124." and "67"): the two are refused together, and so is the line
//   after it where the two name an account. A figure a line end cut is judged first: it goes on
//   into its rest, whatever account the rest and the line after it may seem to name.
// - A record that reads alone takes a line that begins no record where its last field goes on
//   into it: a figure the two still make one of, a tab-separated record's class that its table
//   holds with the line, a name or a memo, or the fields after its last where the line fills them
//   as a record holds them (a CSV record's name or memo, its figures where they stand; a fixed
//   record's fields in their columns with the blanks between, more than the name or the bank
//   after its last). A total, a title, a figure alone, "sep=," or a line of commas fills none of
//   them as a record does ("Total,1465.00" under a short line, the name column of a trimmed fixed
//   record): it is a line of its own, and the records beside it read. A line of one field under a
//   name or a memo, over a line that reads alone as a record of a known account, is a title over
//   that record or the text's rest, which carries no figure: the record over it reads with its
//   text as its line holds it, and the line is told alone (but where it and the record under it
//   name another known account: see above). A fixed record that ends inside a figure, a date or
//   with a blank was cut there, whatever follows.
// Whether a line goes on with the record above it is decided by one ordered list of rules (Rule),
// surest first, each resting on one fact; the first that speaks decides.
//
// A record a line end cut is handed on as its lines joined by LFs, for its reader to refuse whole
// and name with them (StatementRows::RecordBrokenByLineFeed). A blank line and a heading are never
// part of another record. A line that ends inside a quoted field (its quote at the field's start)
// goes on into the next as far as the field's closing quote, a line end inside the quotes being
// such a cut too.
//
// A line far past its format's length (more than kHeldLineBytes, a file whose line ends were lost;
// a fixed line holding a second record after its own, or running on past twice its length) is
// handed on as its start alone, never held whole, for the driver to refuse (LineFarPast).
//
// One pass, linear in a line's length: each line is read once, and a line as long as its record is
// handed on after one count of its fields (a scan for commas, tabs and quotes); only a short line
// and a tab-separated line that ends with its class are looked at further, with the line after
// them read ahead and handed on next when it is a record of its own. A byte-order mark at the
// start of a line (a file's, or a second download's joined on) is no part of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Files.h"

namespace StatementRecords {

// The bytes of a line the reader holds: a longer line is far past any record's length.
constexpr std::size_t kHeldLineBytes = 64 * 1024;

// How a file lays out its records.
enum class Layout {
  Csv,       // a broker's CSV: 46 fields, or as many as its heading holds when it ends with an empty one
  Tabs,      // a tab-separated broker statement: 9 fields
  Fixed,     // fixed-column records of up to 89 characters
  Fixed104,  // fixed-column records of up to 89 characters and 104-character records (institution CS)
  Unposted,  // an unposted-transaction file: 16 fields
};

// What a record reader makes of one line of its layout.
struct LineShape {
  std::size_t size = 0;  // fields (a delimited layout) or characters (a fixed one)
  bool blank = false;    // blanks and tabs at most
  bool heading = false;  // a CSV or tab-separated file's heading line
  bool readable = true;  // alone, it reaches its amount: its reader may make a row of it
  bool open = false;     // it ends inside a quoted field (its quote at the field's start) it does not close
  std::size_t trailing = 0;  // empty fields (a delimited layout) or blanks (a fixed one) at its end
};

// The rules that decide whether a line goes on with the record above it, in the order they are
// asked: the first that speaks decides. The first three are asked where a record is read whole or
// blank; the others, in this order, of every line under a record that falls short of its count.
enum class Rule : std::uint8_t {
  RecordWhole,          // the record above is as long as its record: the line is a record's own
  ClassGoesOn,          // a tab-separated record's class a line end cut goes on into the line
  BlanksBeforeAccount,  // blanks and a line that begin a fixed record only together: one record
  LineOfItsOwn,         // a blank line, a heading or "sep=": never part of another record
  QuoteLeftOpen,        // the record ends inside a quoted field: the line goes on inside it
  QuoteOpensRecord,     // a line that opens a quote at its start begins a record under a whole one
  FigureCut,            // the record's last figure goes on into the line: one figure a line end cut
  FixedAccountCut,      // a fixed line too short for a record's start makes one with the line
  // A lone line over a line that begins a record: whether it is that record's cut account.
  AccountWhole,         // the two read as no account the lone line and the record's make: whole
  AccountsInDoubt,      // the two and the record's own line each name an account the program knows
  OwnRecordKnown,       // the record's own line is a whole record of an account the program knows
  CutAccountKnown,      // the two name an account the program knows that the record's line does not
  OwnAccountKnown,      // the record's own line names an account the program knows
  RecordAfterNames,     // the record after names the account of the two, or of the record's line
  ParenthesesCut,       // a tab-separated record's line closes parentheses it does not open: cut
  NothingKnown,         // nothing the program knows tells: the lone line is a line of its own
  RecordBegins,         // any other line that begins a record is that record's own
  UnpostedRowWhole,     // an unposted row that reaches its amount goes on only into quoted fields
  FixedFields,          // a fixed record's length and columns: its rest fills them as a record does
  TooManyFields,        // the two would hold more fields than a record of the file
  LineReadsAlone,       // the line reads as a record alone: a record's own, but a short start's rest
  TextOverKnownRecord,  // one field under a name or memo, over a whole record of a known account: its own
  LastFieldGoesOn,      // under a record that reads alone: its last field, or those after, go on
  SectionLine,          // a lone line naming the account of the record under it: its section line
  AccountOverBlank,     // a lone token under a cut record, over a line without its account: its account
  ShortRecordGoesOn,    // a record short of its amount takes the line that begins none
};
// The rule's name as written above, for tests and traces.
std::string_view RuleName(Rule rule);

// One decision of a reading: the line, the rule that decided whether it goes on with the record
// above it, and what it decided.
struct Decision {
  std::string line;
  Rule rule;
  bool joined;
};
// Every reading from here on adds its decisions to `into` (tests); nullptr stops it.
void KeepDecisions(std::vector<Decision>* into);

class RecordReader {
 public:
  // The accounts the program reads statements for, as the load driver tells them: `ofDownload`,
  // whether a record (as text) is of the download's account, none when the download reads every
  // account; `ofLedger`, whether it is of one of the institution's accounts in the ledger (as the
  // driver read them at the load), none when the ledger names none.
  RecordReader(kv::TextFile& file, Layout layout, std::function<bool(std::string_view record)> ofDownload = {},
               std::function<bool(std::string_view record)> ofLedger = {})
      : file_(file), layout_(layout), ofDownload_(std::move(ofDownload)), ofLedger_(std::move(ofLedger)) {}

  // The next record into `record` (its room reused); false at the end of the file. A record a line
  // end cut comes as its lines joined by LFs; a line far past its format's length as its start
  // alone (LineFarPast).
  bool Next(std::string& record);

  // What the layout makes of one line.
  LineShape ShapeOf(std::string_view line);

  // Whether one line handed on is a line of its own that is no record, whatever account it may
  // seem to name: neither blank nor a heading, it begins no record (by its own fields or an
  // account read before) and does not read alone. A title, a total, or a memo a line end cut from
  // its record.
  bool NoRecord(std::string_view line);

  // Whether a text (a record's lines joined) reads as a record: a delimited one's account, date and
  // amount where its reader finds them, a fixed or unposted one's start by its fields.
  bool ReadsAsRecord(std::string_view text);

  // The record handed on last is a line far past its format's length, or a record whose lines
  // grew past kHeldLineBytes: only its start is held. Its whole length in bytes, else 0.
  std::uint64_t LineFarPast() const { return farPast_; }

  // The record handed on last is a lone line and a record under it that read as one record of an
  // account the program knows, and whose own line reads as a whole record of another it knows
  // (Rule::AccountsInDoubt): the two accounts, the lines' together first. Else empty.
  const std::pair<std::string, std::string>& AccountsInDoubt() const { return doubt_; }

 private:
  // The next line of the file, a byte-order mark at its start left out; false at the file's end.
  // `farPast`: the line's bytes where it is far past its format's length (its start alone read),
  // else 0.
  bool readLine(std::string& line, std::uint64_t& farPast);
  // The line readLine reads next, read ahead and kept for it; none at the file's end or where that
  // line is far past its format's length.
  const std::string* peekLine();
  // readLine from the file itself.
  bool readFileLine(std::string& line, std::uint64_t& farPast);
  // Whether a line with an account begins a record whose rest is the line after it: the line after
  // begins no record, and the two joined begin one by their fields.
  // Where nothing the program knows says the line is the next record's cut account, the line is
  // one of its own. `underText`: the line, of one field, is under a record's name or memo and may
  // be that text's rest: it is, refused with the record as the releases before refused it, only
  // over a line of an account the file has read or the download's that needs more lines to read
  // (a line that reads alone as a record of a known account: Rule::TextOverKnownRecord). Over the
  // first record of any other account (the ledger's too) a title or a total cannot be told from
  // the text's rest: the record reads with its text as its line holds it and the line is told
  // alone, as the release before read it.
  bool startsWithNextLine(std::string_view line, bool underText = false);
  // Whether a fixed line holds more than one record: a record begins after its own length, or it
  // runs on past twice that length (blanks at its end aside).
  bool holdsRecordsPast(std::string_view line) const;
  // The size of a record, whether it ends inside a quoted field, and the empty fields or blanks at
  // its end.
  struct Extent {
    std::size_t size = 0;
    bool open = false;
    std::size_t trailing = 0;
  };
  // What a rule says of a line under a record: nothing (the next rule is asked), or whether it goes on.
  enum class Verdict { Pass, Join, Apart };
  // The line `next` under `record` (of `extent`), as the rules look at it: `ownStart`, the record's
  // first line begins a record by its own fields; `cut`, the record is already more than one line;
  // `readable`, its first line alone reaches its amount. What a rule asks of them is asked once.
  struct Boundary {
    std::string_view record;
    const Extent& extent;
    bool ownStart, readable, cut;
    std::string_view next;
    const LineShape& shape;
    Extent joined;  // the record's extent with the line
    int begins = -1;  // the line begins a record; -1 before it is asked
    // A lone line over the line, which the account rules judge: the lone line (the record, or its
    // last line) and the two joined.
    int lone = -1;
    std::string_view loneLine = {};
    std::string joinedText = {};
  };
  // The account rules' question: whether `line`, under a lone line (`joined`, the two together), is
  // a record whose account a line end cut; `lookAhead`: `line` is the line read ahead, and the line
  // after it may tell.
  struct Lone {
    std::string_view joined, line;
    bool lookAhead;
  };
  enum class Cut { Pass, No, Unknown, Yes, Doubt };  // Pass: an account rule that says nothing
  // One rule of the list: it speaks of a boundary, or (an account rule) of a lone line.
  struct RuleEntry {
    Rule rule;
    Verdict (RecordReader::*boundary)(Boundary&);
    Cut (RecordReader::*lone)(const Lone&);
  };
  // The list (StatementRecords.cpp), in the order of Rule.
  static std::span<const RuleEntry> rules();
  // Whether the line goes on with the record: the first rule of the list that speaks decides.
  bool joins(std::string_view record, const Extent& extent, bool ownStart, bool readable, bool cut,
             std::string_view next, const LineShape& shape);
  // The rules of a boundary, in the list's order (StatementRecords.cpp says each one's fact).
  Verdict lineOfItsOwn(Boundary& b);
  Verdict quoteLeftOpen(Boundary& b);
  Verdict quoteOpensRecord(Boundary& b);
  Verdict figureCut(Boundary& b);
  Verdict fixedAccountCut(Boundary& b);
  Verdict recordBegins(Boundary& b);
  Verdict unpostedRowWhole(Boundary& b);
  Verdict fixedFields(Boundary& b);
  Verdict tooManyFields(Boundary& b);
  Verdict lineReadsAlone(Boundary& b);
  Verdict textOverKnownRecord(Boundary& b);
  Verdict lastFieldGoesOnRule(Boundary& b);
  Verdict sectionLine(Boundary& b);
  Verdict accountOverBlank(Boundary& b);
  Verdict shortRecordGoesOn(Boundary& b);
  // The account rules, in the list's order.
  Cut accountWhole(const Lone& l);
  Cut accountsInDoubt(const Lone& l);
  Cut ownRecordKnown(const Lone& l);
  Cut cutAccountKnown(const Lone& l);
  Cut ownAccountKnown(const Lone& l);
  Cut recordAfterNames(const Lone& l);
  Cut parenthesesCut(const Lone& l);
  Cut nothingKnown(const Lone& l);
  // Whether the line begins a record (after a quoted field left open, only by a whole account).
  bool begins(Boundary& b);
  // Whether the boundary is a lone line over a line that begins a record, which the account rules
  // judge (fills b.loneLine and b.joinedText).
  bool loneOver(Boundary& b);
  // Notes the rule that decided a line, where decisions are kept.
  void decided(std::string_view line, Rule rule, bool joined);
  // Whether a line that begins a record by the start of an account alone (a line end cut inside
  // it) is the rest of `record` (one line, reading alone): its last figure goes on into it.
  bool goesOnAsFigure(std::string_view record, std::string_view next);
  // Whether a line of one account's characters alone (no delimiter, no blank but in a
  // tab-separated holder) is the start of the account of `next`, a record cut inside its account:
  // `next` begins a record by its own fields and the two do as well, and what the program knows
  // says so (the account rules). A title's words have blanks; a tab-separated record under a title
  // holds its account whole in its parentheses.
  bool accountCutBefore(std::string_view line, std::string_view next);
  // The same asked with every answer (the account rules, or for a fixed line its columns);
  // `lookAhead`: `next` is the line read ahead, and the line after it may tell. `rule`, where
  // given: the rule that decided.
  Cut accountCut(std::string_view line, std::string_view next, bool lookAhead, Rule* rule = nullptr);
  // Whether a delimited line is one account's characters alone (no delimiter, no blank but in a
  // tab-separated holder) over `next`, a line that begins a record by its own fields, the two one
  // by theirs as well: `whole` gets the two joined.
  bool accountOnlyOver(std::string_view line, std::string_view next, std::string& whole);
  // A fixed line too short for a record's start (its account, code and blanks) that makes one with
  // the next line: its columns tell (Rule::FixedAccountCut).
  Cut fixedAccountCutOf(std::string_view line, std::string_view next);
  // The fields of the line after the one read ahead, where it reads as a record alone and ends
  // with a field it fills; 0 where it does not or the file ends.
  std::size_t fieldsOfRecordAfter();
  // Whether a line is only the start of an account of a record read before, or all of it, with no
  // delimiter after it.
  bool partOfAccountOnly(std::string_view line);
  // Whether the record's first line and the next, joined, make one record of a record's start (its
  // account, code and date) that reads alone.
  bool completes(std::string_view record, std::string_view next);
  // Whether a line that begins no record goes on with a fixed record that reads alone (one line):
  // the record ends inside a figure, a date or with a blank, or the line fills the fields after
  // its last in their columns, and more than the text field after it.
  bool fixedGoesOn(std::string_view record, std::string_view next) const;
  // Whether the fields of `next`, falling on the record's fields from `from` on (its first on
  // field `from`), read as a record's: figures and dates that read, a class its table holds, and
  // (`mustRead`, a line that begins at a field's start) nothing past the memo unless the two make a
  // record of the file's whole count, and something a reader reads, or the whole count.
  bool fieldsAfterRead(std::size_t from, std::string_view next, bool mustRead);
  // The fields of a delimited text as its reader splits them, a quoted field it leaves `open`
  // counted with the fields before it; `trailing`, the empty fields at its end.
  std::size_t delimitedFields(std::string_view text, bool& open, std::size_t& trailing) const;
  // The extent of a record with the line `next` after it.
  Extent extended(const Extent& extent, std::string_view next, const LineShape& shape) const;
  // Whether a record of this extent holds no more than a record of the file holds: empty fields or
  // blanks past the format's count are a writer's padding.
  bool fits(const Extent& extent) const;
  // Whether the line stands as a record's start: by its account, code and date where a record
  // holds them, or by the account of a record read before it (all of it, or as much of it as the
  // line holds: a record cut short after its first characters).
  // `partOfAccount`: a line that is the start of such an account counts too.
  bool startsRecord(std::string_view line, bool partOfAccount = true);
  // Whether a CSV line that begins with an account read before and its delimiter begins a record:
  // it ends before a record's type, or has its type, or reads as a record.
  bool startsByAccount(std::string_view line);
  // Whether the line has a record's account, code and date where a record holds them.
  bool startsByShape(std::string_view line);
  // Whether a delimited line reads as a record alone: its account, its date (or none) and its amount
  // where its reader finds them, whatever its type.
  bool readsAlone(std::string_view line);
  // Whether the line `next` (of `fields` fields) goes on with the last field of a record that reads
  // alone: a figure the two still make, a class the two make (a line end at its blank taking the
  // blank), a name or a memo, with the line's other fields read as fields after it
  // (fieldsAfterRead); or, after the record's last delimiter, fields after it that read so, or the
  // class a line without one left to the next line. Never a field no reader reads alone.
  // `text`, where given: set where the field is a CSV record's name or memo.
  bool lastFieldGoesOn(std::string_view record, std::string_view next, std::size_t fields, bool* text = nullptr);
  // A delimited record's last field as its reader splits it; `n`, its number.
  std::string_view lastField(std::string_view record, std::size_t& n);
  // Whether field `n` of a delimited record holds a figure its reader reads, or money (which ends
  // at its cents).
  bool figureField(std::size_t n) const;
  bool moneyField(std::size_t n) const;
  // Whether field `n` of a delimited record holds a figure its reader makes a row's cell of (a CSV
  // record's commission to its amount, not field 16).
  bool readFigureField(std::size_t n) const;
  // Whether a text (a line, or lines joined) begins with an account the program knows: that of a
  // record read before, the download's or, where `ledger`, one of the institution's in the ledger.
  bool knownAccount(std::string_view text, bool ledger = true);
  // Whether lines joined (a lone line and the line under it) are a record cut inside its account,
  // by the account rules in the list's order: Yes where the two name an account the program knows
  // the line under them does not, Doubt where that line too is a whole record of one it knows, No
  // where the line's own account is known or read again; where nothing tells a line over a record
  // from the record's cut account (Unknown), the line is a line of its own, as the release before
  // read it. `rule`, where given: the rule that decided.
  Cut cutByKnowledge(const Lone& l, Rule* rule = nullptr);
  // The account of a line (or lines joined) as its reader reads it: a quoted one without its
  // quotes, a tab-separated one's inside its parentheses, a fixed one's trimmed.
  std::string accountRead(std::string_view text) const;
  // Whether the record after the line read ahead begins a record of this account (as read).
  bool recordAfterIs(std::string_view account);
  // Whether a record that ends inside a quoted field it opens goes on into `next`, a line that
  // begins a record alone: the line closes the field, and the two (of extent `joined`) read as a
  // record, of an account the program knows or where the line's own account is not.
  bool quoteClosedInto(std::string_view record, const Extent& joined, std::string_view next);
  // Whether the quoted field a record leaves open closes inside the account `next` begins with, its
  // start no quoted account of its own: read alone, the line's account would be the field's rest.
  bool closesInAccount(std::string_view next) const;
  // Whether a delimited record's last field is a figure its reader reads that goes on into `next`
  // (of `fields` fields): the two still make one figure of the field ("-100" and ".25").
  bool readFigureGoesOn(std::string_view record, std::string_view next, std::size_t fields);
  // The account field of a line as it stands at its start, and the delimiter after it ("" for a
  // fixed record).
  std::string_view accountAsWritten(std::string_view line) const;
  // The line from where its reader begins to read it.
  std::string_view trimmedStart(std::string_view line) const;
  // Notes the account of a record handed on whole that its reader may read.
  void noteAccount(std::string_view record);
  // Notes how a fixed file aligns its figures, from its first record whose amount shows it.
  void noteAlignment(std::string_view record);
  // The size of a whole record: the format's count, or as many as the file's heading or lines hold
  // where they end with empty fields past it.
  std::size_t whole() const;
  // The count the format names.
  std::size_t nominal() const;

  kv::TextFile& file_;
  Layout layout_;
  std::function<bool(std::string_view)> ofDownload_, ofLedger_;
  std::size_t headingFields_ = 0;  // a heading's fields when it ends with an empty one, else 0
  std::size_t paddedFields_ = 0;   // the fields of the file's lines that end with empty ones past the count
  std::string ahead_;              // the line read after a short record, handed on next
  LineShape aheadShape_;
  bool haveAhead_ = false;
  std::vector<std::string> fields_;  // a line's fields where its start is looked at
  std::vector<std::string> nextFields_;  // the fields of a line that may go on with a record
  std::uint64_t farPast_ = 0;      // the record handed on last is only the start of so many bytes
  std::uint64_t aheadFarPast_ = 0;  // the same of the line read ahead
  std::string peeked_;              // the line after the line read ahead, where it was looked at
  std::uint64_t peekedFarPast_ = 0;
  bool havePeeked_ = false;
  bool recordSeen_ = false;  // a line that is neither blank nor a heading was read
  bool blankAccountRead_ = false;  // a record's line that reads alone with an empty account field was read
  std::size_t lineFields_ = 0;  // the fields of the last record read whole in one line, 0 before one
  enum class Alignment { Unknown, Right, Left } alignment_ = Alignment::Unknown;  // a fixed file's figures
  std::vector<std::string> accounts_;  // the accounts of the records read, as written (a few, the latest)
  std::pair<std::string, std::string> doubt_;  // AccountsInDoubt() of the record handed on last
  std::pair<std::string, std::string> doubtAhead_;  // the same of the record being put together
  bool closedInAccount_ = false;  // the line joined last closes a quote the record left open inside its account
  std::optional<Rule> nextRule_;  // the rule that decided the line after the record handed on last, unread
};

}  // namespace StatementRecords
