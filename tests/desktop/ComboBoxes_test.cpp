// The shared combo-box procedures on a small window driven through the test backend.
#include "desktop/ComboBoxes.h"

#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

class YearWindow : public kv::Form {
 public:
  YearWindow() : Form("frmYear") {}
  kv::ComboBox cboYear{*this, "cboYear"};
};

struct KeyCase {
  const char* name;
  std::string text;
  int selStart, selLength;
  int key;
  std::string textAfter;
  int keyAfter;
  int beeps;
};

// The maximum length is 4. The steps "+" and "." add one to the number, while "<" and "-" take one
// away; on empty text they give "1" and "-1". These keys are swallowed (key becomes 0). A digit
// passes only if it fits or replaces a selection; otherwise it, like a letter, beeps once and is
// swallowed. Escape is swallowed silently, and backspace passes.
TEST(WindowPlacement, ComboNumericKeyFilter) {
  const KeyCase cases[] = {
      {"plus_steps_up", "2010", 4, 0, '+', "2011", 0, 0},
      {"less_than_steps_down", "2010", 4, 0, '<', "2009", 0, 0},
      {"full_stop_steps_up", "2010", 4, 0, '.', "2011", 0, 0},
      {"digit_over_selection_passes", "2010", 0, 4, '5', "2010", '5', 0},
      {"digit_at_full_length_beeps", "2010", 4, 0, '5', "2010", 0, 1},
      {"letter_beeps", "2010", 4, 0, 'a', "2010", 0, 1},
      {"escape_swallowed_silently", "2010", 4, 0, 27, "2010", 0, 0},
      {"backspace_passes", "2010", 4, 0, 8, "2010", 8, 0},
      {"plus_on_empty", "", 0, 0, '+', "1", 0, 0},
      {"minus_on_empty", "", 0, 0, '-', "-1", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBackend ui;
    YearWindow f;
    f.cboYear.Text = c.text;
    f.cboYear.SelStart(c.selStart);
    f.cboYear.SelLength(c.selLength);
    int key = c.key;
    ComboBoxes::ComboNumericKeyFilter(key, f.cboYear, 4);
    EXPECT_EQ(f.cboYear.Text(), c.textAfter);
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_EQ(ui.beeps(), c.beeps);
    if (c.key == '+') {
      // After a step the whole new text is selected.
      EXPECT_EQ(f.cboYear.SelLength(), static_cast<int>(c.textAfter.size()));
    }
  }
}

TEST(WindowPlacement, ComboListProcedures) {
  TestBackend ui;
  YearWindow f;
  ComboBoxes::FillComboFromArray(f.cboYear, {"A", "", "B", "C"});
  // Empty strings are not added, so four items give three entries.
  EXPECT_EQ(f.cboYear.ListCount(), 3);
  f.cboYear.Text = "C";
  // The match is exact and case-sensitive; indexes start at 0 and a miss gives -1.
  EXPECT_EQ(ComboBoxes::ComboFindText(f.cboYear), 2);
  f.cboYear.Text = "c";
  EXPECT_EQ(ComboBoxes::ComboFindText(f.cboYear), -1);
  std::vector<std::string> mru(10, "old");
  // The chosen item goes first and the rest of the list follows in order; slots past the list keep
  // their old values.
  ComboBoxes::ComboMRUUpdate(f.cboYear, "B", mru);
  EXPECT_EQ(mru[0], "B");
  EXPECT_EQ(mru[1], "A");
  EXPECT_EQ(mru[2], "C");
  EXPECT_EQ(mru[3], "old");
  f.cboYear.Text = "2010";
  // The first toggle selects all the text; the second puts the caret at the end with nothing
  // selected.
  ComboBoxes::ToggleComboSelection(f.cboYear);
  EXPECT_EQ(f.cboYear.SelLength(), 4);
  ComboBoxes::ToggleComboSelection(f.cboYear);
  EXPECT_EQ(f.cboYear.SelStart(), 4);
  EXPECT_EQ(f.cboYear.SelLength(), 0);
}

}  // namespace
