// The toolbar commands' pictures: the desktop's icon theme first, Qt's standard pictures next, our
// own last, so a command has a picture on a desktop without a theme too. A theme of the test's own
// (one red picture for edit-find and go-next) stands for the desktop's.
#include <gtest/gtest.h>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <ostream>

#include "qtui/Pictures.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"

namespace {

using kv::qt::PictureSource;

struct Case {
  const char* name;  // as an image list names it
  PictureSource bare, themed;  // with no theme, with the test's theme
  friend std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }
};

constexpr Case kCases[] = {
    {.name = "Find", .bare = PictureSource::Own, .themed = PictureSource::Theme},
    {.name = "findinprop", .bare = PictureSource::Own, .themed = PictureSource::Theme},
    {.name = "&Next", .bare = PictureSource::Standard, .themed = PictureSource::Theme},
    {.name = "Close", .bare = PictureSource::Standard, .themed = PictureSource::Standard},
    {.name = "COA Asset", .bare = PictureSource::Own, .themed = PictureSource::Own},
    {.name = "Sort Z-A", .bare = PictureSource::Own, .themed = PictureSource::Own},
    {.name = "mar", .bare = PictureSource::Own, .themed = PictureSource::Own},
    {.name = "no such command", .bare = PictureSource::None, .themed = PictureSource::None},
};

class Pictures : public testing::TestWithParam<Case> {
 protected:
  Pictures() : searchPaths_(QIcon::themeSearchPaths()), theme_(QIcon::themeName()) {
    kvtest::qt::App();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QDir(QString::fromStdString(folder.path())).mkpath("kvtest/16x16/actions");
    folder.write("kvtest/index.theme",
                 "[Icon Theme]\nName=kvtest\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    for (const char* name : {"edit-find", "go-next"})
      red.save(QString::fromStdString(folder.file("kvtest/16x16/actions/" + std::string(name) + ".png")));
    QIcon::setThemeSearchPaths({QString::fromStdString(folder.path())});
  }
  ~Pictures() override {
    QIcon::setThemeSearchPaths(searchPaths_);
    QIcon::setThemeName(theme_);
  }
  kvtest::TempFolder folder;

 private:
  QStringList searchPaths_;
  QString theme_;
};

TEST_P(Pictures, ComeFromTheThemeThenQtThenOurOwn) {
  const Case& c = GetParam();
  for (const char* theme : {"kvnone", "kvtest"}) {
    QIcon::setThemeName(theme);
    const bool themed = std::string(theme) == "kvtest";
    const PictureSource want = themed ? c.themed : c.bare;
    EXPECT_EQ(kv::qt::pictureSourceFor(c.name), want) << theme;
    const QPixmap shown = kv::qt::iconFor(c.name).pixmap(16, 16);
    EXPECT_EQ(shown.isNull(), want == PictureSource::None) << theme;
    if (want == PictureSource::Theme) {
      EXPECT_EQ(shown.toImage().pixelColor(8, 8), QColor(Qt::red)) << theme;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Names, Pictures, testing::ValuesIn(kCases));

// Our own pictures come in both sizes, drawn for each rather than scaled.
TEST(OwnPictures, ComeAtSixteenAndTwentyFourPixels) {
  kvtest::qt::App();
  for (const char* size : {"16", "24"}) {
    const QImage own(QStringLiteral(":/pictures/%1/findnext.png").arg(size));
    ASSERT_FALSE(own.isNull()) << size;
    EXPECT_EQ(own.width(), QString(size).toInt());
  }
}

}  // namespace
