// The OFX tag scanner every OFX reading uses: NextOfxTag finds the next tag and its value in a
// text, and OfxTagStream does the same over a whole file handed on in pieces of any size, in one
// pass. Both read OFX 1.x SGML and 2.x XML alike: a tag is everything from "<" to the next ">"
// (upper-cased, brackets kept, nothing inside trimmed), its value the text up to the next "<".
// A value followed by another tag loses its trailing blanks and every TAB, LF and CR; a value
// that ends its line is kept as it stands. Tags and values never run past the end of a line, so
// a value a line break splits is cut there, and the handler is told (OnValueCut) when the next
// line goes on with it. A tag a line end cuts ("</STM" and "TRN>" on the next line) is no tag,
// and the handler is told so too. Text outside tags is not read. A line ends at CR LF,
// CR or LF. The stream reads an XML CDATA section ("<![CDATA[" ... "]]>") inside a value as part
// of that value's text, its "&" written as "&amp;" so that decoding gives it back as it stood.
//
// The value helpers turn a raw value into a field's text: statement files come as UTF-8 or as
// Windows-1252 (CHARSET:1252), and a value that is not valid UTF-8 is read as Windows-1252.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "import/DecimalMarks.h"
#include "platform/runtime/RuntimeError.h"

namespace OfxTagReader {

struct OfxTag {
  std::string tag;    // "<STMTTRN>", "</STMTTRN>"; "" when no tag was found
  std::string value;
  std::size_t next = 0;  // 1-based position of the "<" after the value; the text's length when
                         // no "<" follows; 0 when no tag was found
};
// The next tag at or after the 1-based position `start` of the text.
OfxTag NextOfxTag(std::string_view text, std::size_t start);

// Receives each tag with its value, in file order. Both views last until the call returns.
class OfxTagHandler {
 public:
  virtual ~OfxTagHandler() = default;
  virtual void OnTag(std::string_view tag, std::string_view value) = 0;
  // The end of a line: the tags handed on since the last call were that line's.
  virtual void OnLineEnd() {}
  // The value of `tag`, handed on as the end of the line before, goes on at the start of this line
  // (text before its first "<"): a line end cut it, and what was handed on is its first part only.
  // Or the tag itself was cut ("</STM" ending the line before, "TRN>" starting this one), and is
  // named whole; it is no tag. Called before the line's tags.
  virtual void OnValueCut(std::string_view /*tag*/) {}
};

// The scanner over a stream. Feed takes any piece of the file; a line ends at CR LF, CR or LF,
// whether the piece ends there or not. EndLine ends the current line (a caller handing whole
// lines without their ends calls it after each); call it once more at the end of the file.
// Holds only the tag and value being read, never the line or the file.
//
// Carrying (for files that write a value on the line after its tag): an opening tag that ends
// its line without a value, on a line holding more than that tag, is handed on as usual and
// once more at the start of the next line, with the text before that line's first "<" as its
// value. A figure's tag (<TOTAL>, <UNITS>, <TRNAMT>, ...) whose line ends it with no value or
// blanks alone is carried so too, on a line of its own as well. CarriedTag() names it while the
// tags of that next line are handed on, up to (not including) the line's last tag, and between the
// two lines.
class OfxTagStream {
 public:
  explicit OfxTagStream(OfxTagHandler& handler, bool carryEmptyLastTag = false)
      : handler_(handler), carryMode_(carryEmptyLastTag) {}
  void Feed(std::string_view bytes);
  void EndLine();
  // One whole line without its end: Feed, then EndLine.
  void ReadLine(std::string_view line);
  // ReadLine for a line known to hold no CR and no LF (the load driver split the file there).
  void ReadSplitLine(std::string_view line);
  // Forgets a tag or value read halfway and a carried tag (the start of a new file).
  void Reset();
  std::string_view CarriedTag() const { return carry_; }

 private:
  enum class Mode { Outside, InTag, InValue, InCdata };
  void emitValue(bool endOfLine);
  // The line's last tag, just handed on with its value, becomes the carried tag where it may be.
  void carryIntoNextLine();
  // The tag read after a value is complete: the value goes out first.
  void tagComplete();
  void lineEnd();
  void startLine();
  bool readPlainLine(std::string_view line);

  OfxTagHandler& handler_;
  const bool carryMode_;
  Mode mode_ = Mode::Outside;
  std::string tag_;           // the tag of the value being read; the tag being read when no value waits
  std::string value_;
  std::string nextTag_;       // the tag being read after a value (InTag with valuePending_)
  bool valuePending_ = false; // tag_ and value_ wait for nextTag_ to prove a tag, not a CDATA
  int cdataEnd_ = 0;          // the characters of "]]>" matched so far inside a CDATA section
  std::string carry_;        // the carried tag; "" when none
  // A tag held from one line to the next: an OFX tag fits its room, copied without a string's
  // upkeep, as every line that ends in a value holds one; a longer one is kept as a string.
  class HeldTag {
   public:
    void assign(std::string_view tag) {
      size_ = tag.size();
      if (size_ <= sizeof(text_)) std::memcpy(text_, tag.data(), size_);
      else long_.assign(tag);
    }
    void clear() { size_ = 0; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return size_ <= sizeof(text_) ? std::string_view(text_, size_) : long_; }

   private:
    char text_[32];
    std::size_t size_ = 0;
    std::string long_;
  };
  HeldTag cutTag_;           // the tag whose value ended the last line, written; empty when none
  std::string tagStart_;     // a tag the last line ended inside ("</STM"); "" when none
  bool reemitting_ = false;  // tag_ is the carried tag, handed on again
  bool lineHasText_ = false; // the line held something before the current tag
  bool tagAlone_ = false;    // the current tag began its line
  bool afterCr_ = false;     // the last character was a CR: an LF now ends no second line
};

// The first pass over an OFX file for its decimal mark (DecimalMarks): hand it the file's text in
// pieces of whole lines, their ends included (kv::TextFile::WholeLinesInput), until Decided().
// The amounts, units, prices, commissions and balances of every statement of the file count: one
// program wrote them all. A file that never shows its mark is read to its end, so the pass looks
// at the number tags alone, as OfxTagStream finds tags and values; a line that may hold a CDATA
// section ("<!") is read by OfxTagStream itself.
//
// carryEmptyLastTag as the reader's OfxTagStream: a reader that carries a tag into the next line
// sees a number written on the line after its tag. The lines of a carry (a line whose last tag may
// be carried, and each line a tag is carried into, in this piece or the next) are then read by
// OfxTagStream in that mode, split as the load driver's line input splits them
// (kv::TextFile::AnyLineInput).
class OfxMarkScan : private OfxTagHandler {
 public:
  explicit OfxMarkScan(bool carryEmptyLastTag = false)
      : stream_(*this, carryEmptyLastTag), carrying_(carryEmptyLastTag) {}
  void Lines(std::string_view text);
  bool Decided() const { return found_.Decided(); }
  DecimalMarks::Mark Mark() const { return found_.mark(); }

 private:
  void OnTag(std::string_view tag, std::string_view value) override;
  // The number tags of a text of whole lines from `at`, each "<" looked at in turn.
  void scanTags(std::string_view text, std::size_t at);
  // The value from `from` (after the number tag opened at `open`) up to the next "<" or the
  // line's end; the position after it. When "<!" follows it, its line is read whole instead.
  std::size_t seeValue(std::string_view text, std::size_t open, std::size_t from);
  // The line of the text holding `at` read by the stream, and the lines it carries a tag into
  // (streamLines); the position of the last one's end.
  std::size_t readLineOf(std::string_view text, std::size_t at);
  // The line that starts at `from` read by the stream, and each line after it that the stream
  // carries a tag into; the position of the last one's end (the text's end when the next piece
  // begins with such a line).
  std::size_t streamLines(std::string_view text, std::size_t from);

  OfxTagStream stream_;
  const bool carrying_;
  DecimalMarks::FileMark found_;
  std::string cleaned_;  // a value with a TAB, as the stream hands it on
};

// The reader of the OFX file being read, behind a reader module's entry points: Begin makes a
// fresh one for every file, the entry points reach it (error 91 when no file was begun), End
// drops it.
template <class Reader>
class CurrentFile {
 public:
  template <class... Args>
  void Begin(Args&&... args) {
    reader_ = std::make_unique<Reader>(std::forward<Args>(args)...);
  }
  Reader& reader() const {
    if (!reader_) throw kv::RuntimeError(kv::err::ObjectNotSet, "No OFX file begun");
    return *reader_;
  }
  // Each step reads on and sets the flag (never clears it) once an account of the file belongs to
  // the download; Finish also ends the file and hands the finished reader back, to be asked how
  // the file ended.
  void ReadLine(std::string_view line, bool& accountFound) {
    reader().ReadLine(line);
    passAccountFound(accountFound);
  }
  void ReadSplitLine(std::string_view line, bool& accountFound) {
    reader().ReadSplitLine(line);
    passAccountFound(accountFound);
  }
  void Feed(std::string_view bytes, bool& accountFound) {
    reader().Feed(bytes);
    passAccountFound(accountFound);
  }
  std::unique_ptr<Reader> Finish(bool& accountFound) {
    reader().Finish();
    passAccountFound(accountFound);
    return std::move(reader_);
  }
  void End() { reader_.reset(); }

 private:
  void passAccountFound(bool& flag) const {
    if (reader_ && reader_->AccountFound()) flag = true;
  }

  std::unique_ptr<Reader> reader_;
};

// A value as a field's text (Windows-1252 read as such).
std::string DecodedValue(std::string_view value);
void AssignValue(std::string& field, std::string_view value);
// Name and memo texts: the character references decoded ("&amp;", "&lt;", "&gt;", "&quot;",
// "&apos;", "&#NN;", "&#xHH;"; any other "&" stays as written), blanks trimmed at both ends.
void AssignText(std::string& field, std::string_view value);
// An amount: OFX writes the decimal separator as "." or ","; the field gets "." ("-1006,60"
// gives "-1006.60"). With both, the last one is the decimal separator and the other, which groups
// digits by three, is dropped ("1.234,56" gives "1234.56"). A lone separator before three digits
// is the file's decimal mark (fileMark, from the load driver's first pass) or groups thousands;
// in a file that shows no mark it is a decimal separator ("1,234" gives "1.234"). A last ","
// after another "," ("1,234,567") or after "." that do not group by three ("4.5,0") is no
// decimal comma: the text stays as written (DecimalMarks::ReadNumber).
void AssignAmount(std::string& field, std::string_view value,
                  DecimalMarks::Mark fileMark = DecimalMarks::Mark::Unknown);
// The character references of a text decoded, as AssignText does.
std::string DecodeCharacterReferences(std::string_view text);

}  // namespace OfxTagReader
