/*
 * Tests the TextEdits string helpers: accelerator marks and caption cleaning, substring and
 * character replacement, delimited fields, quote and dot stripping, and masking. The last test
 * drives the overloads that read a control's Caption and Enabled from a small form built under a
 * TestBackend.
 */
#include "base/TextEdits.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "testui/TestBackend.h"

namespace {

using namespace TextEdits;

TEST(TextEdits, AccessKeyMarks) {
  EXPECT_EQ(StripAccelerators("&File"), "File");
  EXPECT_EQ(StripAccelerators("Salt && Pepper"), "Salt & Pepper");
  EXPECT_EQ(StripAccelerators("A & B"), "A & B");
  EXPECT_EQ(StripAccelerators("Save&"), "Save&");
  EXPECT_EQ(DoubleAmpersands("A&B"), "A&&B");
  EXPECT_EQ(DoubleAmpersands("AB&"), "AB&");
  // The key is the upper-case form of the character after a single &. "&&" is a literal ampersand,
  // a trailing & has no key, and passing false gives -1.
  EXPECT_EQ(GetAcceleratorKey("&yes", true), 'Y');
  EXPECT_EQ(GetAcceleratorKey("Salt && &pepper", true), 'P');
  EXPECT_EQ(GetAcceleratorKey("No key", true), -1);
  EXPECT_EQ(GetAcceleratorKey("&Yes", false), -1);
  EXPECT_EQ(GetAcceleratorKey("A && B", true), -1);
  EXPECT_EQ(GetAcceleratorKey("Save&", true), -1);  // no letter after the mark
  // The accented letter after & counts as one character, giving 0xC9, the code point of its
  // upper-case form.
  EXPECT_EQ(GetAcceleratorKey("&\xC3\xA9t\xC3\xA9", true), 0xC9);
}

TEST(TextEdits, CaptionsPlain) {
  // Menu captions lose marks, collapse && and drop a trailing "...". Label captions lose single
  // marks but keep && as written.
  EXPECT_EQ(MenuCaptionPlain("Info for Na&me && Address..."), "Info for Name & Address");
  EXPECT_EQ(CaptionTextPlain("&Open..."), "Open");
  EXPECT_EQ(LabelCaptionPlain("&Name && Co"), "Name && Co");
}

TEST(TextEdits, Replacing) {
  // Replacement does not rescan inserted text, so each of the three a's becomes aa, six in all.
  EXPECT_EQ(ReplaceText("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceText("a-b-c", "-", ""), "abc");
  EXPECT_EQ(ReplaceChar("a/b/c", "/", "_"), "a_b_c");
  // ReplaceChar only acts when the find text is one character; an empty replacement also leaves
  // the text unchanged, unlike ReplaceText.
  EXPECT_EQ(ReplaceChar("a/b", "/b", "_"), "a/b");  // a longer find matches nothing
  EXPECT_EQ(ReplaceChar("a/b", "/", ""), "a/b");
  // The two-byte é counts as one character here.
  EXPECT_EQ(ReplaceChar("caf\xC3\xA9", "\xC3\xA9", "e"), "cafe");
  EXPECT_EQ(RemoveAllOccurrences("abcbcd", "bc"), "ad");
  std::string s = "one two one";
  EXPECT_EQ(RemoveFirstOccurrence(s, "one "), "two one");
  EXPECT_EQ(s, "two one");
  EXPECT_EQ(CrLfToCommas("a\r\nb\r\n"), "a,b");
  EXPECT_EQ(TabsToCommas("a\tb"), "a,b");
  EXPECT_EQ(NullsToSpaces(std::string("a\0b", 3)), "a b");
  // One pass only, so "&amp;amp;" decodes once to "&amp;".
  EXPECT_EQ(DecodeAmpEntity("A&amp;B &amp;amp;"), "A&B &amp;");
  EXPECT_EQ(StripDigits("a1b22c"), "abc");
}

TEST(TextEdits, Fields) {
  // Fields are numbered from 1; field 0, a field past the end, or an empty delimiter all give "".
  EXPECT_EQ(GetDelimitedField("a,,c", 1, ","), "a");
  EXPECT_EQ(GetDelimitedField("a,,c", 2, ","), "");
  EXPECT_EQ(GetDelimitedField("a,,c", 3, ","), "c");
  EXPECT_EQ(GetDelimitedField("a,,c", 4, ","), "");
  EXPECT_EQ(GetDelimitedField("a,,c", 0, ","), "");
  EXPECT_EQ(GetDelimitedField("a,,c", 1, ""), "");
  // The result is trimmed, and a delimiter may be several characters.
  EXPECT_EQ(GetDelimitedField("  x::y  ", 2, "::"), "y");
  EXPECT_EQ(TextBeforeLastSpace("one two three"), "one two");
  EXPECT_EQ(TextBeforeLastSpace("one"), "");
  EXPECT_EQ(TextBeforeLastSpace(""), "");
  EXPECT_EQ(TextBeforeDash("Smith - Jones"), "Smith");
  EXPECT_EQ(TextBeforeDash(" no dash "), " no dash ");
  EXPECT_EQ(JoinWithSpace("", "x"), "x");
  EXPECT_EQ(JoinWithSpace("x", ""), "x");
  EXPECT_EQ(JoinWithSpace("a", "b"), "a b");
}

TEST(TextEdits, QuotesDotsAndMasks) {
  EXPECT_EQ(StripQuotes("  'C:/data/file.ofx'  "), "C:/data/file.ofx");
  EXPECT_EQ(StripQuotes("\"abc"), "abc");
  EXPECT_EQ(StripQuotes("'\"abc\"'"), "abc");
  EXPECT_EQ(StripTrailingDot("1,234."), "1,234");
  EXPECT_EQ(StripTrailingDot("a.."), "a.");
  // Letters, digits and blanks become X, while -, /, # and . stay. The two-byte é becomes a single
  // X.
  EXPECT_EQ(MaskTextPattern("12-34/5#a b"), "XX-XX/X#XXX");
  EXPECT_EQ(MaskTextPattern("\xC3\xA9."), "X.");
  EXPECT_EQ(MaskChar("&"), "&");
  EXPECT_EQ(MaskChar("7"), "X");
}

// A form holding a button, a label and a menu with a child, whose captions feed the control
// overloads.
class CaptionsWindow : public kv::Form {
 public:
  CaptionsWindow() : Form("frmCaptions") {}
  kv::CommandButton cmdRetry{*this, "cmdRetry"};
  kv::Label lblAmount{*this, "lblAmount"};
  kv::Menu mnuFile{*this, "mnuFile"};
  kv::Menu mnuSaveAs{*this, "mnuSaveAs", -1, &mnuFile};
};

TEST(TextEdits, ControlOverloadsReadCaptionAndEnabled) {
  kv::test::TestBackend ui;
  CaptionsWindow form;
  form.cmdRetry.Caption = "&Retry";
  form.lblAmount.Caption = "&Amount:";
  form.mnuSaveAs.Caption = "Save &As...";
  EXPECT_EQ(GetAcceleratorKey(form.cmdRetry), 'R');
  form.cmdRetry.Enabled = false;
  // A disabled button gives no key, whatever its caption.
  EXPECT_EQ(GetAcceleratorKey(form.cmdRetry), -1);
  EXPECT_EQ(LabelCaptionPlain(form.lblAmount), "Amount:");
  EXPECT_EQ(MenuCaptionPlain(form.mnuSaveAs), "Save As");
}

}  // namespace
