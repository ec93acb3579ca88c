// The pick list and its type-ahead search, driven as a user would through the test backend.
#include <gtest/gtest.h>

#include "base/FileErrorTexts.h"
#include "desktop/ProgramSettings.h"
#include "dialogs/PickList.h"
#include "dialogs/PickListDialog.h"
#include "dialogs/TypeAheadSearch.h"
#include "dialogs/WindowCaptions.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListControls.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/RuntimeError.h"
#include "support/TempFolder.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"
#include "testui/TestPrinter.h"

namespace {

using kv::test::TestBackend;

// A form with a list box holding three items with Apple selected, and a text box that cannot be a
// search client. Banana and Blueberry both begin with "B", so one letter picks Banana and a second
// letter is needed to reach Blueberry.
class ListForm : public kv::Form {
 public:
  ListForm() : kv::Form("frmList") {
    for (const char* s : {"Apple", "Banana", "Blueberry"}) list.AddItem(s);
    list.ListIndex(0);
  }
  kv::ListBox list{*this, "lstItems"};
  kv::TextBox box{*this, "txtOther"};
};

// key returns what KeyPress hands back: 0 when the search has taken the key, otherwise the key
// itself. wait advances the backend's fake clock, so the time limit can be crossed without
// sleeping.
class TypeAhead : public testing::Test {
 protected:
  int key(int k) { return search.KeyPress(k); }
  void wait(double seconds) { ui.fakeClock().step(seconds); }
  // Members are constructed in the order they are declared, so the backend exists before the form
  // and is destroyed after it.
  TestBackend ui;
  ListForm f;
  TypeAheadSearch search;
  void SetUp() override { search.Client(&f.list); }
};

// 'b' starting from Apple finds Banana. 'l' arrives a second later, still within the limit, so the
// search text becomes "bl". Banana does not begin with that, so the selection moves on to
// Blueberry.
TEST_F(TypeAhead, LettersTypedQuicklyNarrowTheSearch) {
  EXPECT_EQ(key('b'), 0);
  EXPECT_EQ(f.list.ListIndex(), 1);
  wait(1);
  EXPECT_EQ(key('l'), 0);
  EXPECT_EQ(f.list.ListIndex(), 2);
  EXPECT_EQ(ui.beeps(), 0);
}

// A second 'B' is handed back unchanged and the selection stays on Banana. Together with the
// previous test, this also shows that matching ignores case.
TEST_F(TypeAhead, TheSameLetterAgainGoesToTheList) {
  EXPECT_EQ(key('B'), 0);
  EXPECT_EQ(f.list.ListIndex(), 1);
  EXPECT_EQ(key('B'), 'B');
  EXPECT_EQ(f.list.ListIndex(), 1);
}

TEST_F(TypeAhead, AFailedCharacterBeepsAndIsDropped) {
  EXPECT_EQ(key('B'), 0);
  EXPECT_EQ(key('b'), 0);  // "Bb" begins no item
  EXPECT_EQ(f.list.ListIndex(), 1);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(key('l'), 0);  // the search text is "B" again, so "Bl" finds Blueberry
  EXPECT_EQ(f.list.ListIndex(), 2);
}

// A pause of two seconds keeps the search text, so "blx" fails and beeps. A pause of three seconds
// starts a new search from the row after Blueberry, which wraps round to Banana.
TEST_F(TypeAhead, AfterTheTimeLimitANewSearchStartsAfterTheSelection) {
  EXPECT_EQ(key('b'), 0);
  EXPECT_EQ(key('l'), 0);
  EXPECT_EQ(f.list.ListIndex(), 2);
  wait(2);  // two seconds are still within the limit
  EXPECT_EQ(key('x'), 0);
  EXPECT_EQ(ui.beeps(), 1);
  wait(3);
  EXPECT_EQ(key('b'), 0);  // from Blueberry, wrapping to the top
  EXPECT_EQ(f.list.ListIndex(), 1);
}

// While the search text is empty, backspace, enter and escape are handed back. Once there is text,
// backspace is taken and removes the last letter.
TEST_F(TypeAhead, ControlKeysPassAndBackspaceShortensTheSearch) {
  EXPECT_EQ(key(8), 8);
  EXPECT_EQ(key(13), 13);
  EXPECT_EQ(key(27), 27);
  EXPECT_EQ(key('b'), 0);
  EXPECT_EQ(key('l'), 0);
  EXPECT_EQ(key(8), 0);  // "b" again, searched from the top
  EXPECT_EQ(f.list.ListIndex(), 1);
  EXPECT_EQ(key(8), 0);  // the empty text matches the first item
  EXPECT_EQ(f.list.ListIndex(), 0);
}

// Negative limits are stored as 0. Even then, 'l' half a second after 'b' still extends the
// search, but 'a' a second later starts a new one.
TEST_F(TypeAhead, TimeLimitZeroKeepsOnlyTheSameSecond) {
  search.TimeLimit(-5);
  EXPECT_EQ(search.TimeLimit(), 0);
  EXPECT_EQ(key('b'), 0);
  wait(0.5);
  EXPECT_EQ(key('l'), 0);
  EXPECT_EQ(f.list.ListIndex(), 2);
  wait(1);
  EXPECT_EQ(key('a'), 0);  // a new search: "a" from after Blueberry finds Apple
  EXPECT_EQ(f.list.ListIndex(), 0);
}

// With audible errors off, a failed letter is still dropped, but no beep sounds.
TEST_F(TypeAhead, SilentWhenAudibleErrorIsOff) {
  search.AudibleError(false);
  EXPECT_FALSE(search.AudibleError());
  EXPECT_EQ(key('z'), 0);
  EXPECT_EQ(ui.beeps(), 0);
}

// Client rejects a control that is not a list box by throwing, and keeps the list box it already
// had. A search with no client throws on any key.
TEST_F(TypeAhead, OnlyAListBoxCanBeTheClient) {
  try {
    search.Client(&f.box);
    FAIL() << "a text box was accepted";
  } catch (const kv::RuntimeError& e) {
    // The unsigned constant is read as a signed 32-bit value before being widened, so the expected
    // number is negative.
    EXPECT_EQ(e.number(), static_cast<long>(static_cast<std::int32_t>(0x80040001u)));
    EXPECT_EQ(e.description(), "Client property must be of type ListBox.");
    EXPECT_EQ(e.context(), "CListSearch.Client");
  }
  EXPECT_EQ(search.Client(), &f.list);
  TypeAheadSearch unattached;
  EXPECT_THROW(unattached.KeyPress('a'), kv::RuntimeError);
}

// The width is clamped to 32..76. A left of 0 asks for centring within 76: for width 32, left is
// (76 - 32) / 2 = 22, and for width 40 it is 18. A non-zero left, such as 5, is kept. left starts
// at -1 to show that the output is written in every case.
TEST(ListBoxColumns, WidthClampsAndCentring) {
  struct Case {
    int width, left, wantWidth, wantLeft;
  } cases[] = {{20, 0, 32, 22}, {90, 0, 76, 0}, {40, 0, 40, 18}, {33, 5, 33, 5}};
  for (const auto& c : cases) {
    int width = c.width, left = -1;
    PickList::ListBoxColumns(width, c.left, left);
    EXPECT_EQ(width, c.wantWidth) << c.width;
    EXPECT_EQ(left, c.wantLeft) << c.width;
  }
}

// The section name is the caption up to its first " - ". Payee and Payor are given the same
// section, and "]", CR and LF are removed.
TEST(ListWindowSection, PayeeAndPayorShareAPlacement) {
  EXPECT_EQ(PickList::ListWindowSection("Select Payee - Smith, John"), "Select Payee/Payor");
  EXPECT_EQ(PickList::ListWindowSection("Select Payor"), "Select Payee/Payor");
  EXPECT_EQ(PickList::ListWindowSection("Select Bank - a - b"), "Select Bank");
  EXPECT_EQ(PickList::ListWindowSection("Odd]\r\nCaption"), "OddCaption");
}

// The pick list with a temporary Windows folder, so saved placements stay in the test.
class PickListTest : public testing::Test {
 protected:
  // TearDown runs before the temporary folder member is destroyed, so the folders are reset while
  // that folder still exists.
  void SetUp() override { kv::SetWindowsFolder(dir.path()); }
  void TearDown() override { kv::resetFolders(); }
  // Items "caption", then the texts; order r = r unless given.
  int show(std::vector<std::string> items, long start, std::vector<long> order = {}) {
    // The caption is not counted, so rows are numbered 1..count, and a list holding only a caption
    // gives a count of 0. When no order is given, order[0] stays 0.
    long count = static_cast<long>(items.size()) - 1;
    if (order.empty()) {
      order.resize(items.size());
      for (long r = 1; r <= count; ++r) order[r] = r;
    }
    return PickList::ShowListBox(items, order, count, start, width, top, left, bottom);
  }
  // Assumes the modal "frmListbox" form is a PickListDialog.
  static PickListDialog& list(kv::Form& f) { return static_cast<PickListDialog&>(f); }
  kvtest::TempFolder dir;
  TestBackend ui;
  // ShowListBox writes back through these. Width 30 comes back as 32 under the clamp tested above.
  int width = 30, top = 0, left = 0, bottom = 0;
};

// The order {0, 2, 3, 1} shows Apple, Banana, Cherry. Start row 2 selects Banana, at index 1.
// Cherry is items[1] but order[3], and the answer is its row in the order, 3.
TEST_F(PickListTest, OKReturnsTheChosenRowOfTheCallersOrder) {
  ui.onModal("frmListbox", [](kv::Form& f) {
    auto& w = list(f);
    EXPECT_EQ(w.Caption(), "Select Account");
    ASSERT_EQ(w.lstListBox.ListCount(), 3);
    EXPECT_EQ(w.lstListBox.List(0), "Apple");
    EXPECT_EQ(w.lstListBox.List(2), "Cherry");
    EXPECT_EQ(w.lstListBox.ListIndex(), 1);  // start row 2
    kv::test::choose(w.lstListBox, "Cherry");
    kv::test::click(w.cmdListBox(1));
  });
  // Items in the caller's own order, shown sorted through the order array.
  int row = show({"Select Account", "Cherry", "Apple", "Banana"}, 2, {0, 2, 3, 1});
  EXPECT_EQ(row, 3);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(top, 11);
  EXPECT_EQ(bottom, 18);
}

// The height saved on closing goes into the section for this caption, which is "Select
// Payee/Payor".
TEST_F(PickListTest, SizeBeforeAnySavedPlacementAndPlacementKeptPerTitle) {
  ui.onModal("frmListbox", [](kv::Form& f) {
    EXPECT_EQ(f.Height(), 2400);     // ten rows of 240 twips
    EXPECT_EQ(f.Width(), 38 * 120);  // width 32 and 6 for the frame and scroll bar
    kv::test::pressKey(f, kv::key::Return);
  });
  EXPECT_EQ(show({"Select Payee - Smith", "a", "b", "c", "d", "e"}, 1), 1);
  EXPECT_EQ(top, 10);
  EXPECT_EQ(bottom, 19);
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Select Payee/Payor", "Height"), "2400");
}

// A height of 5520 twips is 23 rows of 240 twips. Start row 500 is past the end of the list, and
// Escape answers 0.
TEST_F(PickListTest, HundredRowsScroll) {
  std::vector<std::string> items = {"Many"};
  for (int i = 1; i <= 100; ++i) items.push_back("Row " + std::to_string(i));
  ui.onModal("frmListbox", [](kv::Form& f) {
    EXPECT_EQ(f.Height(), 5520);
    kv::test::pressKey(f, kv::key::Escape);
  });
  EXPECT_EQ(show(items, 500), 0);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(bottom, 24);
}

// Start row 0 selects the first row, so Return answers 1. Start row 7 past two rows selects the
// last row, answering 2. An empty list has no selection, and pressing OK answers 0.
TEST_F(PickListTest, StartRowsOutsideTheListAndAnEmptyList) {
  ui.onModal("frmListbox", [](kv::Form& f) {
    EXPECT_EQ(list(f).lstListBox.ListIndex(), 0);
    kv::test::pressKey(f, kv::key::Return);
  });
  EXPECT_EQ(show({"T", "a", "b"}, 0), 1);
  ui.onModal("frmListbox", [](kv::Form& f) {
    EXPECT_EQ(list(f).lstListBox.ListIndex(), 1);
    kv::test::pressKey(f, kv::key::Return);
  });
  EXPECT_EQ(show({"T", "a", "b"}, 7), 2);
  ui.onModal("frmListbox", [](kv::Form& f) {
    EXPECT_EQ(list(f).lstListBox.ListCount(), 0);
    EXPECT_EQ(list(f).lstListBox.ListIndex(), -1);
    kv::test::click(list(f).cmdListBox(1));
  });
  EXPECT_EQ(show({"Empty"}, 1), 0);
}

TEST_F(PickListTest, EscapeAndTheCloseBoxAnswerNothing) {
  ui.onModal("frmListbox", [](kv::Form& f) { kv::test::pressKey(f, kv::key::Escape); });
  EXPECT_EQ(show({"T", "a", "b"}, 2), 0);
  ui.onModal("frmListbox", [](kv::Form& f) { kv::test::closeWindow(f); });
  EXPECT_EQ(show({"T", "a", "b"}, 2), 0);
}

// Order entry 99 has no item, so loading it shows the message box and the row is left out. Only
// "a" and "c" are shown, but choosing "c" still answers 3, its row in the order, and not its shown
// position 2.
TEST_F(PickListTest, ARowThatFailsToLoadDoesNotShiftTheAnswer) {
  ui.expectMsgBox("Subscript out of range", kv::mb::OK, kv::mb::OKOnly);
  ui.onModal("frmListbox", [](kv::Form& f) {
    auto& w = list(f);
    ASSERT_EQ(w.lstListBox.ListCount(), 2);
    EXPECT_EQ(w.lstListBox.ListIndex(), 1);  // start row 2 failed: the next row shown is selected
    kv::test::choose(w.lstListBox, "c");
    kv::test::pressKey(f, kv::key::Return);
  });
  EXPECT_EQ(show({"T", "a", "b", "c"}, 2, {0, 1, 99, 3}), 3);
}

// Typing into the dialog's list box runs the type-ahead search, so "bl" reaches Blueberry, and
// Return answers 3. A double-click on index 3, Cherry, accepts it and answers 4.
TEST_F(PickListTest, TypingSearchesAndDoubleClickAccepts) {
  ui.onModal("frmListbox", [](kv::Form& f) {
    auto& w = list(f);
    w.lstListBox.SetFocus();
    kv::test::typeChar(f, 'b');
    kv::test::typeChar(f, 'l');
    EXPECT_EQ(w.lstListBox.Text(), "Blueberry");
    kv::test::pressKey(f, kv::key::Return);
  });
  EXPECT_EQ(show({"Fruit", "Apple", "Banana", "Blueberry", "Cherry"}, 1), 3);
  ui.onModal("frmListbox", [](kv::Form& f) {
    auto& w = list(f);
    w.lstListBox.ListIndex(3);
    kv::test::doubleClick(w.lstListBox);
  });
  EXPECT_EQ(show({"Fruit", "Apple", "Banana", "Blueberry", "Cherry"}, 1), 4);
}

// Start row 2 selects Banana, which Ctrl+C puts on the clipboard. Ctrl+Alt+P prints the dialog's
// own form and leaves it open.
TEST_F(PickListTest, CtrlCCopiesTheSelectedRowAndPrintsStillWork) {
  ui.onModal("frmListbox", [this](kv::Form& f) {
    auto& w = list(f);
    w.lstListBox.SetFocus();
    kv::test::pressKey(f, 'C', kv::shiftmask::Ctrl);
    EXPECT_EQ(ui.clipboard(), "Banana");
    kv::test::pressKey(f, 'P', kv::shiftmask::Ctrl | kv::shiftmask::Alt);
    EXPECT_EQ(ui.printedForms(), std::vector<std::string>{"frmListbox"});
    kv::test::pressKey(f, kv::key::Escape);
  });
  show({"Fruit", "Apple", "Banana"}, 2);
}

// Typing 'k' while a button has focus presses the button whose access letter it is. The answer 2
// is the selected start row, so that button accepts the selection.
TEST_F(PickListTest, AccessLettersOnTheButtons) {
  ui.onModal("frmListbox", [](kv::Form& f) {
    auto& w = list(f);
    w.cmdListBox(2).SetFocus();
    kv::test::typeChar(f, 'k');
  });
  EXPECT_EQ(show({"Fruit", "Apple", "Banana"}, 2), 2);
}

// 120 rows fill three pages. Page 1 holds rows 1-52, page 2 rows 53-104, and page 3 rows 105-120.
// After printing, focus moves to button 1.
TEST_F(PickListTest, PrintingStartsNumberedPagesWithTheCaption) {
  kv::test::TestPrinter printer;
  std::vector<std::string> items = {"Accounts"};
  for (int i = 1; i <= 120; ++i) items.push_back("Row " + std::to_string(i));
  ui.onModal("frmListbox", [](kv::Form& f) {
    kv::test::click(list(f).cmdListBox(4));
    EXPECT_EQ(f.ActiveControl(), &list(f).cmdListBox(1));
    kv::test::pressKey(f, kv::key::Escape);
  });
  show(items, 1);
  ASSERT_EQ(printer.printed().size(), 1u);
  const kv::PrintDocument& doc = printer.printed()[0];
  ASSERT_EQ(doc.pageCount(), 3);
  // Splits on '\n' and keeps empty lines. When no newline is left, end is npos, so substr takes
  // the rest of the page and the loop ends.
  auto lines = [](const std::string& page) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
      size_t end = page.find('\n', start);
      out.push_back(page.substr(start, end - start));
      if (end == std::string::npos) return out;
      start = end + 1;
    }
  };
  auto page1 = lines(doc.pageText(1)), page2 = lines(doc.pageText(2)), page3 = lines(doc.pageText(3));
  // 54 lines fit a page of 12960 twips: the caption, an empty line and 52 rows.
  ASSERT_EQ(page1.size(), 54u);
  EXPECT_EQ(page1[0], "Accounts");
  EXPECT_EQ(page1[1], "");
  EXPECT_EQ(page1[53], "Row 52");
  // The page text stands three of its widths from the right edge.
  EXPECT_EQ(page2[0], "Accounts" + std::string(43, ' ') + "Page  2");
  EXPECT_EQ(page2[1], "");
  EXPECT_EQ(page2[2], "Row 53");
  EXPECT_EQ(page3[0], "Accounts" + std::string(43, ' ') + "Page  3");
  EXPECT_EQ(page3.back(), "Row 120");
  // The mouse pointer is back at 0 once printing is finished.
  EXPECT_EQ(ui.mousePointer(), 0);
}

// The printer failure appears as the file-error advice message. The list stays visible and still
// answers Return, and the mouse pointer is put back to 0.
TEST_F(PickListTest, APrinterFailureIsReportedAndTheListStays) {
  kv::test::TestPrinter printer;
  printer.failing = true;
  ui.expectMsgBox(FileErrorTexts::FileErrorAdvice(482), kv::mb::OK, kv::mb::OKOnly);
  ui.onModal("frmListbox", [](kv::Form& f) {
    kv::test::click(list(f).cmdListBox(4));
    EXPECT_TRUE(f.Visible());
    kv::test::pressKey(f, kv::key::Return);
  });
  EXPECT_EQ(show({"T", "a"}, 1), 1);
  EXPECT_EQ(ui.mousePointer(), 0);
}

// The pointer is 0 while the simple list is open and 11 after it closes. The Forms Collection
// lists the captions of loaded forms. Width 40 plus 6 gives 46 columns of 120 twips, just as 32
// gave 38 above.
TEST_F(PickListTest, SimpleListForViewingAndTheFormsCollection) {
  ui.onModal("frmListbox", [this](kv::Form& f) {
    EXPECT_EQ(ui.mousePointer(), 0);
    EXPECT_EQ(list(f).lstListBox.ListCount(), 2);
    kv::test::pressKey(f, kv::key::Return);
  });
  PickList::ShowSimpleListBox({"Payees using the address", "Smith", "Jones"}, 2);
  EXPECT_EQ(ui.mousePointer(), 11);

  ListForm open;
  open.Caption = "Register";
  open.Load();
  ui.onModal("frmListbox", [](kv::Form& f) {
    auto& w = list(f);
    EXPECT_EQ(w.Caption(), "Forms Collection");
    ASSERT_EQ(w.lstListBox.ListCount(), 1);
    EXPECT_EQ(w.lstListBox.List(0), "Register");
    EXPECT_EQ(w.Width(), 46 * 120);  // width 40; without a saved placement it opens centred
    kv::test::pressKey(f, kv::key::Escape);
  });
  WindowCaptions::ShowFormsCollection();
}

}  // namespace
