/*
 * Drives the toolbar customisation dialog through the test backend. An Owner form stands in for a
 * window with a toolbar and two picture lists built from one definition string. Each test lays the
 * toolbar out from a current key list, opens the dialog modally and scripts clicks and keys in it.
 * ListView1 shows the entries still available and ListView2 the toolbar's own, and each change is
 * applied to the owner's toolbar at once. The dialog hands back the final keys joined by colons,
 * along with the display choices.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DialogFixture.h"
#include "controls/ToolbarModel.h"
#include "dialogs/ToolbarCustomization.h"
#include "dialogs/ToolbarCustomizationWindow.h"
#include "testui/Drivers.h"

namespace {

// Each entry ends with ':'; a key may be followed by '?' and its tooltip, which is how Post gets
// "Post (Ctrl + T)".
const char* const kDefinition = "Post?Post (Ctrl + T):Split?Split Transaction:Open:Help:Save:";

// The window whose toolbar is customised, as the register sets its toolbar up.
class Owner : public kv::Form {
 public:
  explicit Owner(int pictures = 5) : kv::Form("frmOwner") {
    for (int i = 1; i <= pictures; ++i) {
      // By default there are five placeholder pictures in each list, one for each of the five keys
      // in the definition.
      small.ListImages.Add(i, {}, 's' + std::to_string(i));
      large.ListImages.Add(i, {}, 'l' + std::to_string(i));
    }
    ToolbarModel::ParseButtonDefinitions(kDefinition, keys, tooltips);
    ToolbarModel::LoadToolbarImageKeys(toolbar, small, large, keys, tooltips);
  }
  kv::Toolbar toolbar{*this, "tbrToolbar"};
  kv::ImageList small{*this, "imlSmall"}, large{*this, "imlLarge"};
  std::vector<std::string> keys, tooltips;
};

class Customize : public kvtest::DialogTest {
 protected:
  using Script = std::function<void(ToolbarCustomizationWindow&)>;
  // Registers the script before anything opens. It then builds the toolbar from current and opens
  // the dialog with every key, the current list and "Post:Open:Help:", which Reset restores.
  // smallPictures and captions go in and come back through the references.
  std::string run(const std::string& current, Script script) {
    ui.onModal("FrmCustomizeToolbar", [script](kv::Form& f) { script(static_cast<ToolbarCustomizationWindow&>(f)); });
    std::string result;
    ToolbarModel::BuildToolbar(owner.toolbar, owner.large, current, captions);
    ToolbarCustomization::CustomizeToolbar(owner.toolbar, "Post:Split:Open:Help:Save", current, "Post:Open:Help:",
                                          owner.large, owner.small, smallPictures, captions, result);
    return result;
  }
  static std::vector<std::string> items(const kv::ListView& list) {
    std::vector<std::string> out;
    for (const auto& i : list.ListItems) out.push_back(i->Key());
    return out;
  }
  std::vector<std::string> toolbarKeys() const {
    std::vector<std::string> out;
    for (const auto& b : owner.toolbar.Buttons)
      out.push_back(b->Style() == kv::tbrstyle::Separator ? std::string("|") : b->Key());
    return out;
  }
  // A user-style click, so the dialog's own selection handling runs.
  static void pick(kv::ListView& list, const std::string& key) { list.userClickItem(list.ListItems(key)); }
  Owner owner;
  bool smallPictures = false, captions = true;
};

TEST_F(Customize, AddGoesBeforeTheHighlightedButton) {
  std::string result = run("Post:Open:Split", [this](ToolbarCustomizationWindow& w) {
    EXPECT_EQ(items(w.ListView1), (std::vector<std::string>{"Separator", "Help", "Save"}));
    EXPECT_EQ(w.ListView2.ListItems("Open").Text(), "Open");
    pick(w.ListView2, "Open");
    pick(w.ListView1, "Help");
    kv::test::click(w.cmdTb(5));
    EXPECT_EQ(items(w.ListView2), (std::vector<std::string>{"Post", "Help", "Open", "Split"}));
    EXPECT_EQ(toolbarKeys(), (std::vector<std::string>{"Post", "Help", "Open", "Split"}));
    EXPECT_EQ(w.ListView2.SelectedItem()->Key(), "Open");
    EXPECT_EQ(w.ListView1.SelectedItem()->Key(), "Separator");  // "Help" was the last: the one before
    EXPECT_EQ(owner.toolbar.Buttons("Post").ToolTipText(), "Post (Ctrl + T)");
    // Button 0 accepts, and the result holds the new order.
    kv::test::click(w.cmdTb(0));
  });
  EXPECT_EQ(result, "Post:Help:Open:Split");
}

TEST_F(Customize, SeparatorsAreNamedByTheirPlace) {
  std::string result = run("Post:Open", [this](ToolbarCustomizationWindow& w) {
    for (int i = 0; i < 3; ++i) {
      pick(w.ListView1, "Separator");
      kv::test::click(w.cmdTb(5));
    }
    EXPECT_EQ(items(w.ListView2), (std::vector<std::string>{"Separator0", "Separator1", "Separator2", "Post", "Open"}));
    EXPECT_EQ(w.ListView2.ListItems(1).Text(), "Separator");
    EXPECT_EQ(items(w.ListView1).front(), "Separator");
    EXPECT_EQ(toolbarKeys(), (std::vector<std::string>{"|", "|", "|", "Post", "Open"}));
    pick(w.ListView2, "Separator1");
    kv::test::click(w.cmdTb(4));  // Move Down
    // Separator1 moved below Separator2 leaves the keys as they were, because separators are
    // renamed by position; the highlight follows to Separator2.
    EXPECT_EQ(items(w.ListView2), (std::vector<std::string>{"Separator0", "Separator1", "Separator2", "Post", "Open"}));
    EXPECT_EQ(w.ListView2.SelectedItem()->Key(), "Separator2");
    pick(w.ListView2, "Post");
    kv::test::click(w.cmdTb(3));  // Move Up
    // Post moved up above Separator2 makes that separator the fourth entry, so it is renamed
    // Separator3.
    EXPECT_EQ(items(w.ListView2), (std::vector<std::string>{"Separator0", "Separator1", "Post", "Separator3", "Open"}));
    EXPECT_EQ(w.ListView2.SelectedItem()->Key(), "Post");
    kv::test::pressKey(w, kv::key::Escape);
  });
  // Escape still returns the changes made, as this result shows.
  EXPECT_EQ(result, "Separator0:Separator1:Post:Separator3:Open");
}

TEST_F(Customize, RemoveAllAddAllAndReset) {
  EXPECT_EQ(run("Post:Open", [this](ToolbarCustomizationWindow& w) {
              // Button 8 removes every entry; with the list empty, button 6 is disabled and the R
              // key changes nothing.
              kv::test::click(w.cmdTb(8));
              EXPECT_TRUE(items(w.ListView2).empty());
              EXPECT_FALSE(w.cmdTb(6).Enabled());
              EXPECT_TRUE(owner.toolbar.Buttons.Count() == 0);
              kv::test::pressKey(w, 'R');  // nothing to remove
              EXPECT_TRUE(items(w.ListView2).empty());
              kv::test::click(w.cmdTb(0));
            }),
            "");
  EXPECT_EQ(run("Post", [this](ToolbarCustomizationWindow& w) {
              // Button 7 adds every key in definition order, so only Separator is left to add.
              kv::test::click(w.cmdTb(7));
              EXPECT_EQ(items(w.ListView2), (std::vector<std::string>{"Post", "Split", "Open", "Help", "Save"}));
              EXPECT_EQ(items(w.ListView1), (std::vector<std::string>{"Separator"}));
              kv::test::pressKey(w, 'E', kv::shiftmask::Ctrl);  // Reset, whatever the modifier
              // Reset restores the default list given to CustomizeToolbar, whichever modifier is
              // held.
              EXPECT_EQ(items(w.ListView2), (std::vector<std::string>{"Post", "Open", "Help"}));
              EXPECT_EQ(toolbarKeys(), (std::vector<std::string>{"Post", "Open", "Help"}));
              kv::test::pressKey(w, 'C');
            }),
            "Post:Open:Help");
}

TEST_F(Customize, RemoveHighlightsTheEntryBeforeAndButtonStates) {
  run("Post:Open:Split", [this](ToolbarCustomizationWindow& w) {
    EXPECT_FALSE(w.cmdTb(3).Enabled());  // the first entry is highlighted: no Move Up
    EXPECT_TRUE(w.cmdTb(4).Enabled());
    pick(w.ListView2, "Split");
    EXPECT_FALSE(w.cmdTb(4).Enabled());
    EXPECT_TRUE(w.cmdTb(3).Enabled());
    kv::test::doubleClick(w.ListView2);  // Remove
    EXPECT_EQ(items(w.ListView2), (std::vector<std::string>{"Post", "Open"}));
    EXPECT_EQ(w.ListView2.SelectedItem()->Key(), "Open");
    kv::test::doubleClick(w.ListView1);  // Add the highlighted available entry
    kv::test::click(w.cmdTb(0));
  });
}

TEST_F(Customize, DisplayChoicesComeBack) {
  smallPictures = false;
  captions = false;
  run("Post:Open", [this](ToolbarCustomizationWindow& w) {
    // With captions off the display box starts at index 0, and the buttons have no caption.
    EXPECT_EQ(w.cboDisplay.ListIndex(), 0);
    EXPECT_EQ(owner.toolbar.Buttons("Post").Caption(), "");
    EXPECT_EQ(owner.toolbar.ImageList(), &owner.large);
    kv::test::choose(w.cboDisplay, " Icons & Text");
    EXPECT_EQ(owner.toolbar.Buttons("Post").Caption(), "Post");
    kv::test::click(w.chkSize);
    EXPECT_EQ(owner.toolbar.ImageList(), &owner.small);
    EXPECT_EQ(w.GetIcon(), "True");
    kv::test::pressKey(w, kv::key::Escape);
  });
  // Escape does not undo the display choices; both flags come back changed.
  EXPECT_TRUE(smallPictures);
  EXPECT_TRUE(captions);
}

TEST_F(Customize, OpensCentredOnItsOwner) {
  owner.Move(3000, 2000, 9000, 6000);
  run("Post:Open", [](ToolbarCustomizationWindow& w) {
    // The owner is 9000 wide at 3000, so the dialog's left is 3000 plus half of what its width
    // leaves free.
    EXPECT_EQ(w.Left(), 3000 + (9000 - w.Width()) / 2);
    EXPECT_EQ(w.Top(), 2000 + (6000 - w.Height()) / 2);
    kv::test::pressKey(w, kv::key::Escape);
  });
}

TEST_F(Customize, AKeyWithoutAPictureShowsTheDefaultList) {
  // "Old" has no picture, so the whole current list gives way to the default one.
  std::string result = run("Post:Old:Open", [](ToolbarCustomizationWindow& w) { kv::test::click(w.cmdTb(0)); });
  EXPECT_EQ(result, "Post:Open:Help");
  EXPECT_EQ(toolbarKeys(), (std::vector<std::string>{"Post", "Open", "Help"}));
}

TEST_F(Customize, TooFewPicturesAreToldOncePerList) {
  // Once when the owner sets its toolbar up, once more when the window takes the pictures over.
  for (int i = 0; i < 2; ++i)
    ui.expectMsgBox("Small image list (3) less then toolbar items(5)", kv::mb::OK, kv::mb::OKOnly)
        .expectMsgBox("Large image list (3) less then toolbar items(5)", kv::mb::OK, kv::mb::OKOnly);
  Owner few(3);
  ToolbarCustomizationWindow w;
  w.Load();
  // Called directly, without a modal run: the definition is set, then Init takes over the owner's
  // three pictures and warns once for each list.
  w.SetAll(std::string(kDefinition));
  w.Init(few.toolbar, few.small, few.large);
  // After Init the third large picture carries the third key, and the first carries Post's tooltip
  // in its Tag.
  EXPECT_EQ(few.large.ListImages(3).Key(), "Open");
  EXPECT_EQ(few.large.ListImages(1).Tag(), "Post (Ctrl + T)");
  w.SetCurrent("a::b:");
  // Empty entries and a trailing colon are dropped, so "a::b:" reads back as "a:b".
  EXPECT_EQ(w.GetCurrent(), "a:b");
  EXPECT_TRUE(w.CheckVisible("b"));
  EXPECT_FALSE(w.CheckVisible("c"));
  w.Unload();
}

TEST_F(Customize, HelpOpensTheTopicPage) {
  // The help page is written under the fixture's folder so that opening it can be seen.
  dir.write("help/customizingatoolbar.htm", "<html></html>");
  run("Post", [this](ToolbarCustomizationWindow& w) {
    kv::test::pressKey(w, 'H');
    EXPECT_EQ(helpOpened(), std::vector<std::string>{"customizingatoolbar.htm"});
    kv::test::pressKey(w, 'C');
  });
}

}  // namespace
