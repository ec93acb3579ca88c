/*
 * Tests for the toolbar helpers. A definition string such as "Key?Tooltip:" is parsed into
 * parallel key and tooltip lists, which are loaded onto two image lists. A layout string then
 * builds the toolbar's buttons from the large list. Later steps switch captions and picture sizes,
 * and find or disable buttons. BuildToolbar finds each picture by a key that LoadToolbarImageKeys
 * placed, so keys must be loaded before the build. Tests that open a window create a TestBackend
 * first, so message boxes and beeps go to the script.
 */
#include "controls/ToolbarModel.h"

#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

class ToolbarWindow : public kv::Form {
 public:
  // Fills each list with the given number of placeholder pictures; loading keys then re-keys them
  // by position.
  explicit ToolbarWindow(int smallPictures = 4, int largePictures = 4) : Form("frmBar") {
    for (int i = 0; i < smallPictures; ++i) imlSmall.ListImages.Add(0, "", "small" + std::to_string(i));
    for (int i = 0; i < largePictures; ++i) imlLarge.ListImages.Add(0, "", "large" + std::to_string(i));
  }
  kv::Toolbar tbr{*this, "tbr"};
  kv::ImageList imlSmall{*this, "imlSmall"}, imlLarge{*this, "imlLarge"};
};

struct ParseCase {
  const char* name;
  const char* definition;
  std::vector<std::string> keys, tooltips;
};

TEST(ToolbarModel, ParseButtonDefinitions) {
  // Each entry runs up to a colon. With no "?", the tooltip is the key ("B"). "C?" gives an empty
  // tooltip, and "D?x?y" falls back to the key. Text after the last colon is dropped.
  const ParseCase cases[] = {
      {"mixed_entries", "A?Alpha:B:C?:D?x?y:", {"A", "B", "C", "D"}, {"Alpha", "B", "", "D"}},
      {"without_closing_colon", "A?Alpha:B", {"A"}, {"Alpha"}},
      {"blanks_in_tooltip_stay", "Summary?Transaction Summary :", {"Summary"}, {"Transaction Summary "}},
      {"empty", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start out holding "stale", so equality also shows the parser clears them first.
    std::vector<std::string> keys{"stale"}, tips{"stale"};
    ToolbarModel::ParseButtonDefinitions(c.definition, keys, tips);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(tips, c.tooltips);
  }
}

TEST(ToolbarModel, LoadKeysBuildAndSwitchPictures) {
  TestBackend ui;
  ToolbarWindow f;
  std::vector<std::string> keys, tips;
  ToolbarModel::ParseButtonDefinitions("Post?Post (Ctrl + T):Split?Split Transaction:Help:&Next:", keys, tips);
  // Loading the keys also sets the toolbar to the small list; each tooltip is kept as the Tag of
  // its picture.
  ToolbarModel::LoadToolbarImageKeys(f.tbr, f.imlSmall, f.imlLarge, keys, tips);
  EXPECT_EQ(f.tbr.ImageList(), &f.imlSmall);
  EXPECT_EQ(f.imlLarge.ListImages("Split").Tag(), "Split Transaction");

  // Six entries make five buttons: the empty entry between "::" is skipped, and "Separator17"
  // becomes a separator. Button images are the keys' positions in the loaded list, so Post is 1
  // and &Next is 4.
  ToolbarModel::BuildToolbar(f.tbr, f.imlLarge, "Post:Separator:&Next::Separator17:Help:", true);
  ASSERT_EQ(f.tbr.Buttons.Count(), 5);
  const kv::Button& post = f.tbr.Buttons(1);
  EXPECT_EQ(post.Key(), "Post");
  EXPECT_EQ(post.Caption(), "Post");
  EXPECT_EQ(post.ToolTipText(), "Post (Ctrl + T)");
  EXPECT_EQ(post.Image(), 1);
  EXPECT_EQ(f.tbr.Buttons(2).Style(), kv::tbrstyle::Separator);
  EXPECT_EQ(f.tbr.Buttons(3).Image(), 4);
  EXPECT_EQ(f.tbr.Buttons(4).Style(), kv::tbrstyle::Separator);

  ToolbarModel::ShowToolbarCaptions(f.tbr, true);
  // Separators keep an empty caption even with captions on.
  EXPECT_EQ(f.tbr.Buttons(2).Caption(), "");
  ToolbarModel::ShowToolbarCaptions(f.tbr, false);
  EXPECT_EQ(f.tbr.Buttons(1).Caption(), "");
  // false chooses the large list, true the small.
  ToolbarModel::SetToolbarImageList(f.tbr, f.imlSmall, f.imlLarge, false);
  EXPECT_EQ(f.tbr.ImageList(), &f.imlLarge);

  EXPECT_TRUE(ToolbarModel::ToolbarHasButton(f.tbr, "Help"));
  EXPECT_TRUE(ToolbarModel::ToolbarHasButton(f.tbr, ""));  // a separator's description is empty
  EXPECT_FALSE(ToolbarModel::ToolbarHasButton(f.tbr, "Split"));
  ToolbarModel::EnableToolbarButton(f.tbr, "Help", false);
  EXPECT_FALSE(f.tbr.Buttons("Help").Enabled());
  ToolbarModel::EnableToolbarButton(f.tbr, "Split", false);  // not shown: nothing, no error
}

TEST(ToolbarModel, BuildStopsAtTheFirstFailingEntry) {
  TestBackend ui;
  ToolbarWindow f;
  std::vector<std::string> keys, tips;
  ToolbarModel::ParseButtonDefinitions("A:B:C:", keys, tips);
  ToolbarModel::LoadToolbarImageKeys(f.tbr, f.imlSmall, f.imlLarge, keys, tips);
  // The entry with no picture is still added, without an image, and the build stops there, so B is
  // never added.
  ToolbarModel::BuildToolbar(f.tbr, f.imlLarge, "A:Old:B:", true);  // Old has no picture
  ASSERT_EQ(f.tbr.Buttons.Count(), 2);
  EXPECT_EQ(f.tbr.Buttons(2).Key(), "Old");
  EXPECT_EQ(f.tbr.Buttons(2).Image(), 0);
  // Rebuilding first removes the earlier buttons. The repeated key leaves the second button with
  // no key and "A" only as its description, and the build stops.
  ToolbarModel::BuildToolbar(f.tbr, f.imlLarge, "A:A:B", true);  // a key used twice
  ASSERT_EQ(f.tbr.Buttons.Count(), 2);
  EXPECT_EQ(f.tbr.Buttons(2).Key(), "");
  EXPECT_EQ(f.tbr.Buttons(2).Description(), "A");
  // An empty layout leaves no buttons, so not even a separator's empty description is found.
  ToolbarModel::BuildToolbar(f.tbr, f.imlLarge, "", true);
  EXPECT_EQ(f.tbr.Buttons.Count(), 0);
  EXPECT_FALSE(ToolbarModel::ToolbarHasButton(f.tbr, ""));
}

TEST(ToolbarModel, ShortImageListsAreToldOncePerList) {
  TestBackend ui;
  // Eight small and ten large pictures for ten keys: only the small list is short, so exactly one
  // box is expected.
  ToolbarWindow f(8, 10);
  std::vector<std::string> keys, tips;
  ToolbarModel::ParseButtonDefinitions("a:b:c:d:e:f:g:h:i:j:", keys, tips);
  ui.expectMsgBox("Small image list (8) less then toolbar items(10)", kv::mb::OK, kv::mb::OKOnly,
                  std::string("Korvane"));
  ToolbarModel::LoadToolbarImageKeys(f.tbr, f.imlSmall, f.imlLarge, keys, tips);
  // The short list takes the keys in order until it runs out, so its eighth picture gets the
  // eighth key.
  EXPECT_EQ(f.imlSmall.ListImages(8).Key(), "h");
  EXPECT_EQ(f.imlLarge.ListImages(10).Key(), "j");
}

TEST(ToolbarModel, SplitAndJoinLists) {
  // Empty entries are kept, including the one after a trailing colon; an empty string gives no
  // entries, and joining adds no trailing colon.
  EXPECT_EQ(ToolbarModel::SplitButtonList("A::B:"), (std::vector<std::string>{"A", "", "B", ""}));
  EXPECT_TRUE(ToolbarModel::SplitButtonList("").empty());
  EXPECT_EQ(ToolbarModel::JoinButtonList({"Post", "Separator", "Help"}), "Post:Separator:Help");
}

}  // namespace
