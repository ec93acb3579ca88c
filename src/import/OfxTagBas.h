// The OFX tag scanner every OFX reading uses: NextOfxTag finds the next tag and its value in a
// text, and OfxTagStream does the same over a whole file handed on in pieces of any size, in one
// pass. Both read OFX 1.x SGML and 2.x XML alike: a tag is everything from "<" to the next ">"
// (upper-cased, brackets kept, nothing inside trimmed), its value the text up to the next "<".
// A value followed by another tag loses its trailing blanks and every TAB, LF and CR; a value
// that ends its line is kept as it stands. Tags and values never run past the end of a line, so
// a value a line break splits is cut there. Text outside tags is not read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OfxTagBas {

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
};

// The scanner over a stream. Feed takes any piece of the file; a line ends at CR LF, CR or LF,
// whether the piece ends there or not. EndLine ends the current line (a caller handing whole
// lines without their ends calls it after each); call it once more at the end of the file.
// Holds only the tag and value being read, never the line or the file.
class OfxTagStream {
 public:
  explicit OfxTagStream(OfxTagHandler& handler) : handler_(handler) {}
  void Feed(std::string_view bytes);
  void EndLine();
  // Forgets a tag or value read halfway (the start of a new file).
  void Reset();

 private:
  enum class Mode { Outside, InTag, InValue };
  void emitValue(bool endOfLine);

  OfxTagHandler& handler_;
  Mode mode_ = Mode::Outside;
  std::string tag_;
  std::string value_;
};

}  // namespace OfxTagBas
