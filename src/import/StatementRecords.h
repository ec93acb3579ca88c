// The records of a file whose lines are records (a broker's CSV, tab-separated or fixed-record
// statement, an unposted-transaction file), each ended where it is whole by what it holds. Which
// line end ends a line (CR LF, LF, CR or a mix of them) decides nothing, and neither does the count
// its format names alone: writers pad a fixed record past its 89 characters, end every line with a
// comma or a tab, and trim the blanks and empty fields at a record's end. Owns nothing beyond the
// reading of one file.
//
// A line that begins a record by its own fields (its account, code and date where a record holds
// them, or the account of a record read before it followed by its delimiter) is never another
// record's rest. A line that falls short of its record takes the next line as its rest where the
// joined reading holds together and the written one does not: the next line begins no record,
// reads as no record alone (a CSV or tab-separated line with its account, its date or none and its
// amount is one, whatever its type), and the two hold no more than a record of the file holds
// (empty fields or blanks past the format's count not counted), or the short line ends inside a
// fixed record's figure, which no writer ends a record in. A line end cut inside the account is the
// one case where a line that looks like a record's start is a rest: the short line alone begins no
// record nor reaches its amount, and the two together name the account of a record read before or
// the download's, which the line alone does not. A record a line end cut is handed on as its lines
// joined by LFs, for its reader to refuse whole and name with them
// (StatementRows::RecordBrokenByLineFeed). A blank line and a heading are never part of another
// record. A line without a delimiter under a record that reads alone is its rest only where the
// record's last field may go on into it: a figure the two still make one of, a tab-separated
// record's class (a line of the record's count too) that its table holds with the line, a name or
// a memo; a total or a title under a record that ends with its delimiter, a figure, a class its
// table does not hold or a field no reader reads is a line of its own. So is a line of several
// fields whose first does not go on with a figure, or that fills only fields between a CSV
// record's figures and its name ("Total,1465.00" under short lines). A line that ends inside a
// quoted field (its quote at the field's start) goes on into the next as far as the field's
// closing quote, a line end inside the quotes being such a cut too.
//
// One pass, linear in a line's length: each line is read once, and a line as long as its record is
// handed on after one count of its fields (a scan for commas, tabs and quotes); only a short line
// and a tab-separated line that ends with its class are looked at further, with the line after
// them read ahead and handed on next when it is a record of its own. A byte-order mark at the start of a line (a file's, or a second download's joined on)
// is no part of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Files.h"

namespace StatementRecords {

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

class RecordReader {
 public:
  // `ofDownload`: whether a record (as text) is of the download's account, as the load driver tells
  // it; none when the download reads every account.
  RecordReader(kv::TextFile& file, Layout layout, std::function<bool(std::string_view record)> ofDownload = {})
      : file_(file), layout_(layout), ofDownload_(std::move(ofDownload)) {}

  // The next record into `record` (its room reused); false at the end of the file. A record a line
  // end cut comes as its lines joined by LFs.
  bool Next(std::string& record);

  // What the layout makes of one line.
  LineShape ShapeOf(std::string_view line);

 private:
  // The next line of the file, a byte-order mark at its start left out; false at the file's end.
  bool readLine(std::string& line);
  // The size of a record, whether it ends inside a quoted field, and the empty fields or blanks at
  // its end.
  struct Extent {
    std::size_t size = 0;
    bool open = false;
    std::size_t trailing = 0;
  };
  // Whether the line `next` is the rest of `record` (of `extent`) that a line end cut: `ownStart`,
  // the record's first line begins a record by its own fields; `cut`, the record is already more
  // than one line; `readable`, its first line alone reaches its amount.
  bool joins(std::string_view record, const Extent& extent, bool ownStart, bool readable, bool cut,
             std::string_view next, const LineShape& shape);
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
  // Whether the line has a record's account, code and date where a record holds them.
  bool startsByShape(std::string_view line);
  // Whether a delimited line reads as a record alone: its account, its date (or none) and its amount
  // where its reader finds them, whatever its type.
  bool readsAlone(std::string_view line);
  // Whether a line of `fields` fields whose first is `rest` (trimmed) goes on with the last field
  // of a record that reads alone: a figure the two still make, a class the two make (a line end at
  // its blank taking the blank), a name or a memo, or fields after it a reader reads; never a field
  // no reader reads, nor a field after the record's last delimiter but a class.
  bool lastFieldGoesOn(std::string_view record, std::string_view rest, std::size_t fields);
  // Whether a text names an account of a record read before, or the download's.
  bool knownAccount(std::string_view text);
  // The account field of a line as it stands at its start, and the delimiter after it ("" for a
  // fixed record).
  std::string_view accountAsWritten(std::string_view line) const;
  // The line from where its reader begins to read it.
  std::string_view trimmedStart(std::string_view line) const;
  // Notes the account of a record handed on whole that its reader may read.
  void noteAccount(std::string_view record);
  // The size of a whole record: the format's count, or as many as the file's heading or lines hold
  // where they end with empty fields past it.
  std::size_t whole() const;
  // The count the format names.
  std::size_t nominal() const;

  kv::TextFile& file_;
  Layout layout_;
  std::function<bool(std::string_view)> ofDownload_;
  std::size_t headingFields_ = 0;  // a heading's fields when it ends with an empty one, else 0
  std::size_t paddedFields_ = 0;   // the fields of the file's lines that end with empty ones past the count
  std::string ahead_;              // the line read after a short record, handed on next
  LineShape aheadShape_;
  bool haveAhead_ = false;
  std::vector<std::string> fields_;  // a line's fields where its start is looked at
  bool recordSeen_ = false;  // a line that is neither blank nor a heading was read
  std::vector<std::string> accounts_;  // the accounts of the records read, as written (a few, the latest)
};

}  // namespace StatementRecords
