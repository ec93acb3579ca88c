#include "qtui/QtPrintService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "QtTestSupport.h"
#include "platform/print/Printer.h"
#include "platform/print/TextLayout.h"
#include "support/TempFolder.h"

namespace {

using kvtest::qt::App;

TEST(QtPrintService, MeasuresInTwipsAndSavesPdf) {
  App();
  kv::qt::QtPrintService service;
  kv::setPrintService(&service);
  kv::PrintFont font;
  double narrow = service.textWidth(font, "iii"), wide = service.textWidth(font, "WWWWWW");
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, narrow);
  // A 10-point line is a little more than 200 twips.
  EXPECT_GT(service.lineHeight(font), 180);
  EXPECT_LT(service.lineHeight(font), 320);
  EXPECT_FALSE(service.fontNames().empty());

  kv::PrintDocument doc;
  doc.name = "Korvane test";
  doc.setup = service.pageSetup();
  EXPECT_EQ(doc.setup.paperWidth, 12240);
  EXPECT_EQ(doc.setup.marginLeft, 1440);
  kv::LayoutText(doc, "Latest Software Update Information\r\nline two", font);
  kv::AddHeaderFooter(doc, "Header", "||Page %d", font);
  kvtest::TempFolder dir;
  std::string path = dir.file("out.pdf");
  ASSERT_TRUE(kv::qt::SaveAsPdf(doc, path));
  std::ifstream in(path, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  kv::setPrintService(nullptr);
}

}  // namespace
