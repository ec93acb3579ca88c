/*
 * Tests for a tree view's node collection and for the toolbar, image list, status bar and list
 * view collections, all hosted on TreeWindow under the test backend. Each test builds nodes or
 * items by key, drives them through collection calls or test drivers, and checks order, indexes,
 * selection and error numbers. The tests expect 35602 for a key already in use and 35601 for a key
 * or index not found; errorOf turns those raised errors into plain comparisons.
 */
#include "platform/forms/TreeView.h"

#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/runtime/RuntimeError.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using namespace kv;

// A window holding one of each control the tests use; the list view test adds its own.
class TreeWindow : public Form {
 public:
  TreeWindow() : Form("frmTree") {}
  TreeView tvw{*this, "tvw"};
  Toolbar tbr{*this, "tbr"};
  ImageList iml{*this, "iml"};
  StatusBar sbr{*this, "sbr"};
};

// Returns the number of a RuntimeError that fn raises, or 0 when fn finishes; any other exception
// passes on to the test.
long errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

// Builds:  Assets (A)            Index 1
//            Cash (C)            Index 2, child of A
//            Bank (B)            Index 3, first child of A
//          Income (I)            Index 4, next after A
//          Equity (E)            Index 5, previous to I
TEST(TreeViewControl, RelationshipsOrderAndNavigation) {
  test::TestBackend ui;
  TreeWindow f;
  auto& n = f.tvw.Nodes;
  n.Add("", tvw::Last, "A", "Assets");
  n.Add("A", tvw::Child, "C", "Cash");
  n.Add("C", tvw::First, "B", "Bank");
  n.Add("A", tvw::Next, "I", "Income");
  n.Add("I", tvw::Previous, "E", "Equity");
  EXPECT_EQ(n.Count(), 5);
  // Index follows the order of Add, not tree position: B was added third, so it is Index 3 though
  // it is A's first child.
  EXPECT_EQ(n(3).Key(), "B");
  EXPECT_EQ(n("A").Child()->Key(), "B");
  EXPECT_EQ(n("B").Next()->Key(), "C");
  EXPECT_EQ(n("C").Previous()->Key(), "B");
  // E was added as Previous of I, so it sits between A and I.
  EXPECT_EQ(n("A").Next()->Key(), "E");
  EXPECT_EQ(n("I").FirstSibling()->Key(), "A");
  EXPECT_EQ(n("A").LastSibling()->Key(), "I");
  EXPECT_EQ(n("C").Parent()->Key(), "A");
  EXPECT_EQ(n("A").Children(), 2);
  EXPECT_EQ(n("C").FullPath(), "Assets\\Cash");
  EXPECT_EQ(n("A").Previous(), nullptr);

  EXPECT_EQ(errorOf([&] { n.Add("A", tvw::Child, "C", "Again"); }), 35602);
  EXPECT_EQ(errorOf([&] { n("Z"); }), 35601);
  EXPECT_EQ(errorOf([&] { n(9); }), 35601);

  EXPECT_FALSE(n("C").IsVisible());
  n("C").EnsureVisible();
  EXPECT_TRUE(n("A").Expanded());
  // Once A is expanded the rows read A, B, C, E, I; with rows 240 high, a y of 490 falls in the
  // third row, C.
  EXPECT_EQ(f.tvw.HitTest(0, 2 * 240 + 10), &n("C"));

  n.Remove("A");  // with its children
  EXPECT_EQ(n.Count(), 2);
  EXPECT_EQ(n(1).Key(), "I");
  EXPECT_EQ(n("E").Index(), 2);
  EXPECT_FALSE(n.exists("C"));  // the children's keys are free again
  n.Add("I", tvw::Child, "C", "Cash again");
  EXPECT_EQ(n("C").Index(), 3);

  n("E").Key("X");  // a renamed key is found by its new name only
  EXPECT_FALSE(n.exists("E"));
  EXPECT_EQ(n("X").Text(), "Equity");
  EXPECT_EQ(errorOf([&] { n("X").Key("C"); }), 35602);
  n.Clear();
  EXPECT_FALSE(n.exists("X"));
}

TEST(TreeViewControl, SortedChildrenClickAndLabelEdit) {
  test::TestBackend ui;
  TreeWindow f;
  f.Show();
  auto& n = f.tvw.Nodes;
  // Sorted is set on the root before its children arrive, so Alpha is placed ahead of zeta though
  // added after it.
  n.Add("", tvw::Last, "R", "Root").Sorted(true);
  n.Add("R", tvw::Child, "z", "zeta");
  n.Add("R", tvw::Child, "a", "Alpha");
  EXPECT_EQ(n("R").Child()->Key(), "a");
  std::string clicked;
  f.tvw.NodeClick = [&](Node& node) { clicked = node.Key(); };
  test::clickNode(f.tvw, "z");
  EXPECT_EQ(clicked, "z");
  EXPECT_EQ(f.tvw.SelectedItem(), &n("z"));
  // Setting cancel to 1 keeps the edit from opening, so nothing is being edited.
  f.tvw.BeforeLabelEdit = [](int& cancel) { cancel = 1; };
  f.tvw.StartLabelEdit();
  EXPECT_EQ(f.tvw.editing(), nullptr);
  f.tvw.BeforeLabelEdit = nullptr;
  f.tvw.AfterLabelEdit = [](int&, std::string& text) { text += "!"; };
  f.tvw.StartLabelEdit();
  // The editor keeps the keys that edit its text from the window's menu shortcuts.
  Menu edit{f, "mnuEdit"};
  Menu paste{f, "mnuPaste", -1, &edit};
  paste.Shortcut = KeyChord{'V', shiftmask::Ctrl};
  int pasted = 0;
  paste.Click = [&] { ++pasted; };
  int key = 'V';
  // The key is passed as a variable and is set to 'V' again before the second send.
  f.sendKeyDown(&f.tvw, key, shiftmask::Ctrl);
  EXPECT_EQ(pasted, 0);
  // The user's text passes through AfterLabelEdit, which appends "!", before it becomes the node's
  // text.
  f.tvw.userEndEdit("Zed");
  EXPECT_EQ(n("z").Text(), "Zed!");
  key = 'V';
  f.sendKeyDown(&f.tvw, key, shiftmask::Ctrl);
  EXPECT_EQ(pasted, 1);
  // An AfterLabelEdit that rebuilds the tree: the node edited is gone and takes no text; the
  // new node of that key keeps its own.
  f.tvw.AfterLabelEdit = [&](int&, std::string&) {
    f.tvw.Nodes.Clear();
    f.tvw.Nodes.Add("", tvw::Next, "z", "Rebuilt");
  };
  f.tvw.StartLabelEdit();
  ASSERT_NE(f.tvw.editing(), nullptr);
  f.tvw.userEndEdit("Lost");
  EXPECT_EQ(n("z").Text(), "Rebuilt");
}

TEST(CommonCollections, ToolbarButtonsImagesAndPanels) {
  test::TestBackend ui;
  TreeWindow f;
  f.Show();
  // Add returns the new image, so its Tag is set in the same statement; indexes count from 1.
  f.iml.ListImages.Add(0, "Post").Tag = "Post (Ctrl + T)";
  EXPECT_EQ(f.iml.ListImages("Post").Index(), 1);
  EXPECT_EQ(errorOf([&] { f.iml.ListImages("Nope"); }), 35601);
  f.tbr.Buttons.Add(0, "Post", "Post");
  f.tbr.Buttons.Add(0, "", "", tbrstyle::Separator);
  // Inserted at index 2, Help moves the separator from 2 to 3.
  f.tbr.Buttons.Add(2, "Help", "Help");
  EXPECT_EQ(f.tbr.Buttons(2).Key(), "Help");
  EXPECT_EQ(errorOf([&] { f.tbr.Buttons.Add(0, "Post"); }), 35602);
  std::string pressed;
  f.tbr.ButtonClick = [&](Button& b) { pressed = b.Key(); };
  test::clickButton(f.tbr, "Help");
  EXPECT_EQ(pressed, "Help");
  // The status bar already has one panel before any Add, so Panels(1) exists and the count stays
  // 1.
  f.sbr.Panels(1).Text = "Ready";
  EXPECT_EQ(f.sbr.Panels.Count(), 1);
  EXPECT_EQ(f.sbr.Panels(1).Text(), "Ready");
}

TEST(CommonCollections, ListViewReportItemsAndSelection) {
  test::TestBackend ui;
  TreeWindow f;
  ListView lvw(f, "lvw");
  f.Show();
  lvw.View = lvwview::Report;
  lvw.ColumnHeaders.Add(0, "name", "Name", 3000);
  lvw.ListItems.Add(0, "k1", "First", 1);
  ListItem& second = lvw.ListItems.Add(0, "k2", "Second", 2);
  second.SubItems(1, "detail");
  std::string clicked;
  lvw.ItemClick = [&](ListItem& i) { clicked = i.Key(); };
  lvw.userClickItem(second);
  EXPECT_EQ(clicked, "k2");
  EXPECT_EQ(lvw.SelectedItem(), &second);
  EXPECT_TRUE(second.Selected());
  EXPECT_EQ(second.SubItems(1), "detail");
  EXPECT_EQ(errorOf([&] { lvw.ListItems.Add(0, "k1"); }), 35602);
  // Removing the selected item also clears SelectedItem.
  lvw.ListItems.Remove(2);
  EXPECT_EQ(lvw.SelectedItem(), nullptr);
  EXPECT_EQ(lvw.ListItems.Count(), 1);
}

}  // namespace
