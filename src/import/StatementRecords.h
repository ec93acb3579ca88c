// The records of a file whose lines are records (a broker's CSV, tab-separated or fixed-record
// statement, an unposted-transaction file), each ended where its own format says it is whole: a
// CSV line holds its fields, a tab-separated line its nine, a fixed record its characters, an
// unposted line its 16 fields. Which line end ends a line (CR LF, LF, CR or a mix of them) decides
// nothing. Owns nothing beyond the reading of one file.
//
// A line that falls short of its record, followed by a line that is no record's start (neither
// by its account, code and date where a record holds them, nor by the account of a record read
// before it, written whole or cut short) and that fits in what the short one leaves (their fields
// or characters together no more than a record holds), is one record that a line end cut: a writer
// or an editor broke it, and its figure or the fields after the break would be read from half a
// record. Its lines are handed on as one text, an LF between each two, for its reader to refuse
// whole and name with them (StatementRows::RecordBrokenByLineFeed). A record's first line that
// alone can make no row (it ends before its amount) takes the next line even when that one looks
// like a record's start: a cut inside the account leaves a second half that does. A blank line and
// a heading are never part of another record. A line that ends inside a quoted field (its quote at
// the field's start) goes on into the next as far as the field's closing quote, a line end inside
// the quotes being such a cut too: its record is refused, never read as its first line.
//
// One pass: each line is read once and looked at once; the line after a short one is read ahead
// and handed on next when it is a record of its own. A byte-order mark at the start of a line (a
// file's, or a second download's joined on) is no part of it.
#pragma once

#include <cstddef>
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
};

class RecordReader {
 public:
  RecordReader(kv::TextFile& file, Layout layout) : file_(file), layout_(layout) {}

  // The next record into `record` (its room reused); false at the end of the file. A record a line
  // end cut comes as its lines joined by LFs.
  bool Next(std::string& record);

  // What the layout makes of one line.
  LineShape ShapeOf(std::string_view line);

 private:
  // The next line of the file, a byte-order mark at its start left out; false at the file's end.
  bool readLine(std::string& line);
  // The size of a record and whether it ends inside a quoted field.
  struct Extent {
    std::size_t size = 0;
    bool open = false;
  };
  // Whether the line `next` is the rest of a record of `extent` that a line end cut: `takesStart`,
  // the record's first line begins a record and alone reaches no amount, so that it takes a line
  // that looks like a record's start too (the rest of a record cut inside its account); `cut`, the
  // record is already more than one line.
  bool joins(const Extent& extent, bool takesStart, bool cut, std::string_view next, const LineShape& shape);
  // The fields of a delimited text as its reader splits them, a quoted field it leaves `open`
  // counted with the fields before it.
  std::size_t delimitedFields(std::string_view text, bool& open) const;
  // The extent of a record with the line `next` after it.
  Extent extended(const Extent& extent, std::string_view next, const LineShape& shape) const;
  // Whether the line stands as a record's start: by its account, code and date where a record
  // holds them, or by the account of a record read before it (all of it, or as much of it as the
  // line holds: a record cut short after its first characters).
  // `partOfAccount`: a line that is the start of such an account counts too.
  bool startsRecord(std::string_view line, bool partOfAccount = true);
  // Whether the line has a record's account, code and date where a record holds them.
  bool startsByShape(std::string_view line);
  // The account field of a line as it stands at its start, and the delimiter after it ("" for a
  // fixed record).
  std::string_view accountAsWritten(std::string_view line) const;
  // The line from where its reader begins to read it.
  std::string_view trimmedStart(std::string_view line) const;
  // Notes the account of a record handed on whole that its reader may read.
  void noteAccount(std::string_view record);
  // The size of a whole record.
  std::size_t whole() const;

  kv::TextFile& file_;
  Layout layout_;
  std::size_t headingFields_ = 0;  // a CSV heading's fields when it ends with an empty one, else 0
  std::string ahead_;              // the line read after a short record, handed on next
  LineShape aheadShape_;
  bool haveAhead_ = false;
  std::vector<std::string> fields_;  // a line's fields where its start is looked at
  bool recordSeen_ = false;  // a line that is neither blank nor a heading was read
  std::vector<std::string> accounts_;  // the accounts of the records read, as written (a few, the latest)
};

}  // namespace StatementRecords
