#include "import/OfxTagReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Files.h"
#include "support/TempFolder.h"

namespace {

using OfxTagReader::NextOfxTag;

struct TagCase {
  const char* name;
  std::string text;
  std::size_t start;
  const char* tag;
  const char* value;
  std::size_t next;
};
std::ostream& operator<<(std::ostream& os, const TagCase& c) { return os << c.name; }

class NextTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(NextTag, FindsTagValueAndNext) {
  const TagCase& c = GetParam();
  const auto t = NextOfxTag(c.text, c.start);
  EXPECT_EQ(t.tag, c.tag);
  EXPECT_EQ(t.value, c.value);
  EXPECT_EQ(t.next, c.next);
}

INSTANTIATE_TEST_SUITE_P(Table, NextTag, ::testing::Values(
    TagCase{"value_to_the_end_unchanged", "<TRNAMT>-12.50 ", 1, "<TRNAMT>", "-12.50 ", 15},
    TagCase{"trailing_blanks_before_a_tag", "<NAME>ACME  </NAME>", 1, "<NAME>", "ACME", 13},
    TagCase{"tab_cr_lf_removed_anywhere", "<MEMO>a\tb\r\nc \t<X>", 1, "<MEMO>", "abc ", 15},
    TagCase{"lower_case_upper_cased", "<stmttrn><trntype>DEBIT", 1, "<STMTTRN>", "", 10},
    TagCase{"blank_inside_kept", "< STMTTRN>x", 1, "< STMTTRN>", "x", 11},
    TagCase{"closing_tag", "</stmttrn>", 1, "</STMTTRN>", "", 10},
    TagCase{"from_a_start_position", "<A>1<B>two<C>", 5, "<B>", "two", 11},
    TagCase{"text_before_the_tag_skipped", "junk <A>v", 1, "<A>", "v", 9},
    TagCase{"no_tag", "plain text", 1, "", "", 0},
    TagCase{"no_closing_bracket", "<TRNAMT -12.50", 1, "", "", 0},
    TagCase{"lt_inside_tag_belongs_to_it", "<A<B>v", 1, "<A<B>", "v", 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Collects what the stream hands on.
struct Collect final : OfxTagReader::OfxTagHandler {
  std::vector<std::pair<std::string, std::string>> tags;
  void OnTag(std::string_view tag, std::string_view value) override { tags.emplace_back(tag, value); }
};

// The tags NextOfxTag gives for one line, walked as the readers walk it.
std::vector<std::pair<std::string, std::string>> walk(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> tags;
  std::size_t position = 1;
  for (;;) {
    const auto t = NextOfxTag(line, position);
    if (!t.tag.empty()) tags.emplace_back(t.tag, t.value);
    if (t.next > 0 && t.next < line.size()) position = t.next;
    else break;
  }
  return tags;
}

// The stream is the line walk, whatever the pieces it is handed and whatever the line ends.
TEST(OfxTagStream, GivesWhatNextOfxTagGivesLineByLine) {
  const std::vector<std::string> lines = {
      "OFXHEADER:100",
      "<OFX><SIGNONMSGSRSV1><SONRS>",
      "<NAME>Smith &amp; Sons  <MEMO>\ta b \t<TRNAMT>-1.00",
      "<name>lower</name>  trailing text",
      "<TRNAMT>-12.50   ",
      "<broken <FITID>x<",
      "text only",
      "<A>1<B>2<C>",
      "<NOEND",
      "",
      "<MEMO>caf\xc3\xa9 cr\xe8me</MEMO>",
  };
  std::vector<std::pair<std::string, std::string>> expected;
  for (const auto& line : lines)
    for (auto& t : walk(line)) expected.push_back(std::move(t));

  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    std::string file;
    for (const auto& line : lines) file += line + lineEnd;
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, file.size()}) {
      Collect got;
      OfxTagReader::OfxTagStream stream(got);
      for (std::size_t i = 0; i < file.size(); i += piece) stream.Feed(std::string_view(file).substr(i, piece));
      stream.EndLine();
      EXPECT_EQ(got.tags, expected) << "piece " << piece << " line end " << lineEnd.size();
    }
  }
  // Whole lines without their ends, as a line reader hands them.
  Collect got;
  OfxTagReader::OfxTagStream stream(got);
  for (const auto& line : lines) {
    stream.Feed(line);
    stream.EndLine();
  }
  EXPECT_EQ(got.tags, expected);
}

TEST(OfxTagStream, ALineBreakCutsAValue) {
  Collect got;
  OfxTagReader::OfxTagStream stream(got);
  stream.Feed("<MEMO>first part\r\nsecond part<NAME>n\r\n");
  ASSERT_EQ(got.tags.size(), 2u);
  EXPECT_EQ(got.tags[0].second, "first part");
  EXPECT_EQ(got.tags[1], (std::pair<std::string, std::string>{"<NAME>", "n"}));
  stream.Feed("<TRNAMT>5");
  stream.Reset();  // a new file forgets the half-read value
  stream.EndLine();
  EXPECT_EQ(got.tags.size(), 2u);
}

// Records each tag, its value and the carried tag, and each line end.
struct Record final : OfxTagReader::OfxTagHandler {
  OfxTagReader::OfxTagStream* stream = nullptr;
  std::vector<std::string> seen;
  void OnTag(std::string_view tag, std::string_view value) override {
    seen.push_back(std::string(tag) + "=" + std::string(value) + " [" + std::string(stream->CarriedTag()) + "]");
  }
  void OnLineEnd() override { seen.push_back("|"); }
};

// A whole line read at once gives what feeding it and ending the line gives, whatever it holds and
// whatever the line before it left open.
TEST(OfxTagStream, ReadLineIsFeedThenEndLine) {
  const std::vector<std::string> lines = {
      "<OFX><SIGNONMSGSRSV1><SONRS>",
      "<STMTTRN>",
      "<TRNAMT>-12.50   ",
      "<NAME>Smith &amp; Sons  <MEMO>\ta b \t<TRNAMT>-1.00",
      "<name>lower</name>  trailing text",
      "<N\xc3\xa9me>caf\xc3\xa9 \t</n\xc3\xa9me>",
      "<broken <FITID>x<",
      "<A>1<B>2<C>",
      "<A>v>w<B>",
      "<ABCDEFG`{@[Z~\x7f>v<ABCDEFGa>w<ABCDEFGHIJKLMNOpQRS>x<abcdefghijklmnopq>y",
      "<ABCDEFGHIJKLMN\xc3\xa9>z<ABCDEFGHIJKLMNOz>",
      "text only",
      "<NOEND",
      "",
      "<NAME>a<![CDATA[b&c]]>d<MEMO>m",
      "<NAME>cut <![CDATA[here",
      "<B>2",
      "<NAME>x[y]<MEMO>[<![CDATA]",
      "<A>1\r<B>2",
      "<A>1\n<B>2\r\n",
      "x<D>",
      "",
      "<INVTRAN><NAME>",
      "ACME Corp",
      "<A>1<MEMO>",
      "<B>2<C>3",
  };
  for (const bool carry : {false, true}) {
    Record fed, read;
    OfxTagReader::OfxTagStream feedStream(fed, carry), readStream(read, carry);
    fed.stream = &feedStream;
    read.stream = &readStream;
    for (const auto& line : lines) {
      feedStream.Feed(line);
      feedStream.EndLine();
      readStream.ReadLine(line);
    }
    EXPECT_EQ(read.seen, fed.seen) << "carry " << carry;
  }
}

// A CDATA section begins only where "<![CDATA[" follows a value, whether the piece ends inside it
// or not; anything short of it, or in another case, or at a line's start is a tag.
TEST(OfxTagStream, CdataSectionsReadAlikeInPiecesOfAnySize) {
  using Tags = std::vector<std::pair<std::string, std::string>>;
  const std::string file =
      "<NAME>a<![CDATA[b&c]]>d<MEMO>m\r\n"
      "<NAME><![CDATA[x]]></NAME>\r\n"
      "<NAME>v<![CDATA>w\r\n"
      "<NAME>v<![CDATA[>]]]><A>1\r\n"
      "<NAME>v<![cdata[x]]>\r\n"
      "<![CDATA[y]]>z\r\n"
      "<NAME>cut <![CDATA[here\r\n"
      "<B>2\r\n";
  const Tags expected = {
      {"<NAME>", "ab&amp;cd"}, {"<MEMO>", "m"},
      {"<NAME>", "x"},         {"</NAME>", ""},
      {"<NAME>", "v"},         {"<![CDATA>", "w"},
      {"<NAME>", "v>]"},       {"<A>", "1"},
      {"<NAME>", "v"},         {"<![CDATA[X]]>", ""},
      {"<![CDATA[Y]]>", "z"},
      {"<NAME>", "cut here"},
      {"<B>", "2"},
  };
  for (std::size_t piece = 1; piece <= file.size(); piece += piece < 12 ? 1 : 29) {
    Collect got;
    OfxTagReader::OfxTagStream stream(got);
    for (std::size_t i = 0; i < file.size(); i += piece) stream.Feed(std::string_view(file).substr(i, piece));
    stream.EndLine();
    EXPECT_EQ(got.tags, expected) << "piece " << piece;
  }
}

// Name and memo texts: references decoded, blanks trimmed, Windows-1252 read as such; the field
// is written whole whatever it held before.
TEST(OfxTagReader, AssignTextDecodesAndTrims) {
  const std::string manyAmps(5000, '&');
  const struct {
    std::string value, expected;
  } cases[] = {
      {"  plain  ", "plain"},
      {"A &amp; B", "A & B"},
      {" &#32;x&#32; ", "x"},
      {"&#x41;&#65;&lt;&gt;&quot;&apos;", "AA<>\"'"},
      {"a & b", "a & b"},
      {"AT&T;", "AT&T;"},
      {"&amp", "&amp"},
      {"x&;y", "x&;y"},
      {"&abcdefgh; &#0000065; &#1114112; &#0;", "&abcdefgh; &#0000065; &#1114112; &#0;"},
      {"&amp;amp;", "&amp;"},
      {"&" + std::string(20, 'a') + ";", "&" + std::string(20, 'a') + ";"},
      {manyAmps + "x", manyAmps + "x"},
      {"Caf\xe9 &amp; co ", "Caf\xc3\xa9 & co"},
      {"Caf\xc3\xa9 ", "Caf\xc3\xa9"},
      {"", ""},
      // A line break never reaches a cell: a blank for each, CR LF one.
      {"N&#13;&#10;X", "N X"},
      {"a&#10;b", "a b"},
      {"a&#13;b&#xD;&#xa;c", "a b c"},
      {"a&#10;&#13;b", "a  b"},
      {"a&#13; &#10;b", "a   b"},
      {"&#13;&#10;a&#10;", "a"},
      {"Caf\xe9&#13;&#10;x", "Caf\xc3\xa9 x"},
  };
  for (const auto& c : cases) {
    std::string field = "a longer text the field held before, from another row";
    OfxTagReader::AssignText(field, c.value);
    EXPECT_EQ(field, c.expected) << c.value.substr(0, 40);
  }
}

// Tags, values and texts are looked over several bytes at a time: a lower-case letter in a tag, a
// byte beyond ASCII in a value or a reference in a text is found at every place and length,
// the bounds of "a" to "z" and of ASCII included.
TEST(OfxTagReader, FindsTheByteThatMattersWhereverItStands) {
  struct Tags final : OfxTagReader::OfxTagHandler {
    std::vector<std::string> seen;
    void OnTag(std::string_view tag, std::string_view) override { seen.emplace_back(tag); }
  } tags;
  OfxTagReader::OfxTagStream stream(tags);
  for (std::size_t size = 1; size <= 19; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (const char c : {'a', 'z', '`', '{'}) {
        std::string name(size, 'A');
        name[at] = c;
        std::string upper = name;
        if (c == 'a' || c == 'z') upper[at] = static_cast<char>(c - 'a' + 'A');
        tags.seen.clear();
        stream.ReadSplitLine("<" + name + ">v<" + name + ">");
        EXPECT_EQ(tags.seen, (std::vector<std::string>{"<" + upper + ">", "<" + upper + ">"})) << name;
      }
      for (const char c : {'\x7f', '\x80', '\xe9'}) {
        std::string value(size, 'v');
        value[at] = c;
        std::string field;
        OfxTagReader::AssignValue(field, value);
        EXPECT_EQ(field, OfxTagReader::DecodedValue(value)) << size << " " << at;
        EXPECT_EQ(field == value, c == '\x7f') << size << " " << at;  // Windows-1252 read as such
        OfxTagReader::AssignText(field, value);
        EXPECT_EQ(field, OfxTagReader::DecodedValue(value)) << size << " " << at;
      }
      if (at + 4 <= size) {
        std::string text(size, 't');
        text.replace(at, 4, "&lt;");
        std::string field;
        OfxTagReader::AssignText(field, text);
        EXPECT_EQ(field, std::string(at, 't') + "<" + std::string(size - at - 4, 't')) << text;
      }
    }
  }
}

// Records each tag with the tag being carried when it was handed on.
struct CollectCarry final : OfxTagReader::OfxTagHandler {
  OfxTagReader::OfxTagStream* stream = nullptr;
  std::vector<std::string> seen;
  int lines = 0;
  void OnTag(std::string_view tag, std::string_view value) override {
    seen.push_back(std::string(tag) + "=" + std::string(value) + " [" + std::string(stream->CarriedTag()) + "]");
  }
  void OnLineEnd() override { ++lines; }
};

// A value on the line after its tag is read when carrying: the tag is handed on again with it,
// and sees itself named as the carried tag.
TEST(OfxTagStream, CarriesAnEmptyLastTagIntoTheNextLine) {
  const std::vector<std::string> expected = {
      "<INVTRAN>= []",        "<NAME>= []",              // the line ending in <NAME>
      "<NAME>=ACME Corp [<NAME>]",                       // the next line gives it its value
      "<BUYSTOCK>= []",                                  // alone on its line: not carried
      "<X>=1 []",             "</X>= []",                // a closing tag is not carried
      "<A>=1 []",             "<MEMO>= []",              //
      "<MEMO>= [<MEMO>]",     "<B>=2 [<MEMO>]", "<C>=3 []",  // named up to the line's last tag
      "<D>= []",                                         // carried into an empty line: once more
      "<D>= [<D>]",
      "<E>= []",              "<E>=5 [<E>]",             // into that line only, though a "<" ends it
      // A figure's tag is carried alone on its line too, and after blanks.
      "<TOTAL>= []",          "<TOTAL>=-2500 [<TOTAL>]",
      "<UNITS>= \t []",       "<UNITS>= [<UNITS>]",     "<F>=7 []",
  };
  const std::string file = "<INVTRAN><NAME>\r\nACME Corp\r\n<BUYSTOCK>\r\n<X>1</X>\r\n<A>1<MEMO>\r\n<B>2<C>3\r\n"
                           "x<D>\r\n\r\nx<E>\r\n5<\r\n6\r\n<TOTAL>\r\n-2500\r\n<UNITS> \t\r\n<F>7\r\n";
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, file.size()}) {
    CollectCarry got;
    OfxTagReader::OfxTagStream stream(got, true);
    got.stream = &stream;
    for (std::size_t i = 0; i < file.size(); i += piece) stream.Feed(std::string_view(file).substr(i, piece));
    EXPECT_EQ(got.seen, expected) << "piece " << piece;
    EXPECT_EQ(got.lines, 15) << "piece " << piece;  // CR LF is one line end
  }
}

// The mark the whole tag stream finds: the first number tag's value that shows one.
const std::vector<std::string> kNumberTags = {"<TRNAMT>",    "<BALAMT>",     "<TOTAL>",    "<UNITS>",
                                              "<UNITPRICE>", "<COMMISSION>", "<AVAILCASH>"};

DecimalMarks::Mark markTheStreamFinds(std::string_view text) {
  Collect got;
  OfxTagReader::OfxTagStream stream(got);
  stream.Feed(text);
  stream.EndLine();
  DecimalMarks::FileMark found;
  for (const auto& [tag, value] : got.tags)
    if (std::find(kNumberTags.begin(), kNumberTags.end(), tag) != kNumberTags.end()) found.See(value);
  return found.mark();
}

DecimalMarks::Mark markTheScanFinds(const std::vector<std::string_view>& pieces, bool carry = false) {
  OfxTagReader::OfxMarkScan scan(carry);
  for (std::string_view piece : pieces)
    if (!scan.Decided()) scan.Lines(piece);
  return scan.Mark();
}

// The mark a reader that carries a tag into the next line finds in a file of the text: the first
// number tag's value that shows one, the file's lines split and handed on as the load driver does.
DecimalMarks::Mark markTheCarryingReaderFinds(const kvtest::TempFolder& dir, const std::string& text) {
  dir.write("s.ofx", text);
  Collect got;
  OfxTagReader::OfxTagStream stream(got, true);
  kv::TextFile file = kv::TextFile::Open(dir.file("s.ofx"), kv::TextFile::Mode::Input);
  for (std::string_view line; file.AnyLineInput(line);) stream.ReadSplitLine(line);
  stream.EndLine();
  DecimalMarks::FileMark found;
  for (const auto& [tag, value] : got.tags)
    if (std::find(kNumberTags.begin(), kNumberTags.end(), tag) != kNumberTags.end()) found.See(value);
  return found.mark();
}

// Each way of cutting the text into two pieces of whole lines, as a file is read in blocks: after
// a line end, never inside one (CR LF, LF CR).
std::vector<std::pair<std::string_view, std::string_view>> cutsAtLineEnds(std::string_view text) {
  std::vector<std::pair<std::string_view, std::string_view>> cuts;
  for (std::size_t at = 1; at < text.size(); ++at) {
    const char before = text[at - 1], after = text[at];
    if ((before == '\r' || before == '\n') && after != '\r' && after != '\n')
      cuts.emplace_back(text.substr(0, at), text.substr(at));
  }
  return cuts;
}

// The first pass looks at the number tags alone, yet finds the mark the tag stream's reading of
// the file finds: a tag is one where the stream finds one (in any case, never inside another tag
// or a CDATA section, never across a line end), and its value is the one the stream hands on.
TEST(OfxMarkScan, FindsTheMarkTheTagStreamFinds) {
  using DecimalMarks::Mark;
  const struct {
    std::string text;
    Mark mark;
  } cases[] = {
      {"<TRNAMT>-61\r\n<TRNAMT>-2.500\r\n<BALAMT>1.234,56\r\n<TRNAMT>5.25", Mark::Comma},
      {"<stmttrn><trnamt>-12,50</stmttrn>\n<TrnAmt>3.50", Mark::Comma},
      {"<NAME>x<y<TRNAMT>1,50\r\n<TRNAMT>2.50", Mark::Point},  // "<y<TRNAMT>" is one tag
      {"<MEMO><![CDATA[<TRNAMT>12,50]]>\r\n<TRNAMT>12.50\r\n", Mark::Point},
      {"<TRNAMT>1<![CDATA[2,50]]><FITID>1\r\n<TRNAMT>3.50", Mark::Comma},
      {"<TRNAMT>1,\t500.25<FITID>7\r\n<TRNAMT>3,50", Mark::Point},  // the TAB goes before a tag
      {"<TRNAMT>1.\t50\r\n<TRNAMT>3,25", Mark::Comma},              // and stays at the line's end
      {"<TRNAMT\r\n>12,50\r\n<TOTAL>-7.00", Mark::Point},
      {"<TRNAMT>\r\n12,50\r\n<UNITS>1.5", Mark::Point},
      {"<TRNAMTX>12,50<TRNAMT >3,50<TRNAM>3,50<TRNAMT>4.50", Mark::Point},
      {"<UNITPRICE>10<COMMISSION>9,95<AVAILCASH>3.25", Mark::Comma},
      {"<NAME>Caf\xc3\xa9<TRNAMT\xc3\xa9>1,50<TRNAMT>1,500\r<TRNAMT>-1.234.567", Mark::Comma},
      {"<TRNAMT>1,500\n\r<BALAMT>-2.500\n", Mark::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(markTheStreamFinds(c.text), c.mark) << c.text;
    EXPECT_EQ(markTheScanFinds({c.text}), c.mark) << c.text;
  }

  // Texts of such pieces mixed at random (seeded: a failure repeats), whole or in two pieces of
  // whole lines.
  const std::vector<std::string> tokens = {
      "<TRNAMT>", "<trnamt>", "<BALAMT>", "<UNITPRICE>", "<Total>", "<NAME>", "</NAME>", "<", ">", "<![CDATA[",
      "]]>",      "<!",       "1,500",    "-2.500",      "12,50",   "3.25",   "1.234,56", "x", " ", "\t",
      "\r\n",     "\n",       "\r"};
  std::mt19937 random(7600);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int i = std::uniform_int_distribution<int>(1, 16)(random); i > 0; --i)
      text += tokens[std::uniform_int_distribution<std::size_t>(0, tokens.size() - 1)(random)];
    const Mark mark = markTheStreamFinds(text);
    ASSERT_EQ(markTheScanFinds({text}), mark) << text;
    // Split after a line end that ends no CR LF or LF CR halfway.
    for (std::size_t at = 1; at < text.size(); ++at) {
      const char before = text[at - 1], after = text[at];
      if ((before == '\r' || before == '\n') && after != '\r' && after != '\n') {
        const std::string_view whole = text;
        ASSERT_EQ(markTheScanFinds({whole.substr(0, at), whole.substr(at)}), mark) << text << " cut at " << at;
        break;
      }
    }
  }
}

// A reader that carries a tag ending a line into the next line (the investment reader) takes the
// next line's text for a number: the first pass then finds what that reader finds, whichever line
// ends the file has and wherever the blocks it is read in are cut.
TEST(OfxMarkScan, FindsTheMarkACarryingReaderFinds) {
  using DecimalMarks::Mark;
  const kvtest::TempFolder dir;
  const struct {
    std::string text;
    Mark mark;
  } cases[] = {
      {"<INVBUY><TOTAL>\r\n-2.500,00<SUBACCTSEC>CASH\r\n<TOTAL>-2.50", Mark::Comma},
      {"<A>x<UNITS>\n1,5\n", Mark::Comma},
      {"<A>x<UNITS>\n\r1,5\r\n", Mark::Comma},           // LF CR is one line end
      {"<A>x<UNITS>\n\r\n1,5\r\n<UNITS>1.5", Mark::Comma},  // LF CR LF too
      {"<A>x<UNITS>\r\r1,5\r\n<UNITS>1.5", Mark::Point},  // an empty line takes the carry
      // A figure's tag that begins its line, or that blanks follow, is carried too.
      {"<TOTAL>\r\n1,50\r\n<TOTAL>1.50", Mark::Comma},
      {"<UNITS> \t\r\n1,5\r\n<UNITS>1.5", Mark::Comma},
      {"<A>x<AVAILCASH> \r\n1,50\r\n<TOTAL>1.50", Mark::Comma},
      {"<TOTAL>\r\n<FITID>1,50\r\n<TOTAL>1.50", Mark::Point},  // carried into a line of no figure
      {"<A>x</TOTAL>\r\n1,50\r\n<TOTAL>1.50", Mark::Point},    // a closing tag is never carried
      // A line carried into begins with no tag of its own: its tag that ends it is carried too.
      {"  <INVBUY>\r\n<TOTAL>\r\n1,50\r\n<TOTAL>1.50", Mark::Comma},
      {"<A>x<>\r\n<TOTAL>\r\n1,50\r\n<TOTAL>1.50", Mark::Comma},
      {"<A>x<TOTAL>\r\n 1,\t5 <B>\r\n<TOTAL>1.50", Mark::Comma},  // cleaned when a tag follows
      {"<A>x<TOTAL>\r\n<![CDATA[1,50]]>\r\n<TOTAL>1.50", Mark::Comma},
      {"<A><![CDATA[x]]><TOTAL>\r\n1,50\r\n<TOTAL>1.50", Mark::Comma},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(markTheCarryingReaderFinds(dir, c.text), c.mark) << c.text;
    EXPECT_EQ(markTheScanFinds({c.text}, true), c.mark) << c.text;
    for (const auto& [first, second] : cutsAtLineEnds(c.text))
      EXPECT_EQ(markTheScanFinds({first, second}, true), c.mark) << c.text << " cut before " << second;
  }

  const std::vector<std::string> tokens = {
      "<TOTAL>", "<units>", "<BALAMT>", "<NAME>", "<INVBUY>", "</TOTAL>", "<", ">", "<![CDATA[", "]]>",
      "1,500",   "-2.500",  "12,50",    "3.25",   "1.234,56", "x",        " ", "\t", "\r\n",     "\n",
      "\r"};
  std::mt19937 random(7601);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int i = std::uniform_int_distribution<int>(1, 16)(random); i > 0; --i)
      text += tokens[std::uniform_int_distribution<std::size_t>(0, tokens.size() - 1)(random)];
    const Mark mark = markTheCarryingReaderFinds(dir, text);
    ASSERT_EQ(markTheScanFinds({text}, true), mark) << text;
    for (const auto& [first, second] : cutsAtLineEnds(text))
      ASSERT_EQ(markTheScanFinds({first, second}, true), mark) << text << " cut before " << second;
  }
}

}  // namespace
