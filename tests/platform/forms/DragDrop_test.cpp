// Drag and drop between controls: the events a drag sends to what lies under the pointer, a
// drop, Drag from the program, and a drag that ends with its window.
#include "platform/forms/DragDrop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/PictureBox.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using namespace kv;

class DragWindow : public Form {
 public:
  DragWindow() : Form("frmDrag") {
    picSplit.DragMode = 1;
    for (Control* c : {static_cast<Control*>(&fraLeft), static_cast<Control*>(&fraRight)}) {
      c->DragOver = [this, c](Control* source, float x, float, int state) {
        events.push_back(c->name() + " over " + source->name() + " " + std::to_string(state) + " " +
                         std::to_string(static_cast<int>(x)));
      };
      c->DragDrop = [this, c](Control* source, float x, float) {
        events.push_back(c->name() + " drop " + source->name() + " " + std::to_string(static_cast<int>(x)));
      };
    }
  }
  void Form_DragOver(Control* source, float, float, int state) override {
    events.push_back("window over " + source->name() + " " + std::to_string(state));
  }
  void Form_DragDrop(Control* source, float, float) override { events.push_back("window drop " + source->name()); }

  PictureBox picSplit{*this, "picSplit"};
  Frame fraLeft{*this, "fraLeft"};
  Frame fraRight{*this, "fraRight"};
  std::vector<std::string> events;
};

TEST(DragDrop, PointerReportsAndADrop) {
  test::TestBackend ui;
  DragWindow f;
  f.Show();
  test::dragAndDrop(f.picSplit, &f.fraRight, 300, 0);
  EXPECT_EQ(f.events, (std::vector<std::string>{"fraRight over picSplit 0 300", "fraRight over picSplit 2 300",
                                                "fraRight drop picSplit 300"}));
  EXPECT_EQ(DraggedControl(), nullptr);

  // Moving from one control to another and on to the window; Drag(2) drops where it was last.
  f.events.clear();
  f.fraLeft.Drag(dragaction::BeginDrag);
  EXPECT_EQ(DraggedControl(), &f.fraLeft);
  dragPointerAt(f, &f.fraRight, 10, 0);
  dragPointerAt(f, nullptr, 20, 0);
  f.fraLeft.Drag(dragaction::EndDrag);
  EXPECT_EQ(f.events, (std::vector<std::string>{"fraRight over fraLeft 0 10", "fraRight over fraLeft 1 10",
                                                "window over fraLeft 0", "window drop fraLeft"}));
}

TEST(DragDrop, CancelAndUnloadEndTheDragWithoutADrop) {
  test::TestBackend ui;
  DragWindow f;
  f.Show();
  f.picSplit.Drag(dragaction::BeginDrag);
  dragPointerAt(f, &f.fraLeft, 5, 0);
  f.picSplit.Drag(dragaction::Cancel);
  dragDroppedAt(f, &f.fraLeft, 5, 0);  // nothing is dragged any more
  f.picSplit.Drag(dragaction::BeginDrag);
  f.Unload();
  EXPECT_EQ(DraggedControl(), nullptr);
  EXPECT_EQ(f.events, (std::vector<std::string>{"fraLeft over picSplit 0 5"}));
}

}  // namespace
