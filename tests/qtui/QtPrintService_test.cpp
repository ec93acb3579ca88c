#include "qtui/QtPrintService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <optional>

#include "QtTestSupport.h"
#include <QPrinterInfo>

#include "platform/print/Printer.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/RuntimeError.h"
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

// The open ledger's file is never written as a PDF: saved as one, or printed to one when no printer
// is installed (the documents folder's file named after the document). Qt would replace the
// file, and closing it drops the ledger's locks.
TEST(QtPrintService, NeverWritesTheOpenLedgersFile) {
  App();
  kvtest::TempFolder dir;
  const std::string held = dir.file("Ledger print.pdf");
  kv::WriteWholeFile(held, "ledger");
  std::optional<kv::DatabaseFileHold> open(std::in_place, held);
  kv::qt::QtPrintService service;
  kv::PrintDocument doc;
  doc.name = "Ledger print";
  doc.setup = service.pageSetup();
  kv::LayoutText(doc, "line", kv::PrintFont{});
  EXPECT_FALSE(kv::qt::SaveAsPdf(doc, held));
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path()));
    dir.write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + dir.path() + "\"\n");
    try {
      service.print(doc);
      ADD_FAILURE() << "printed into the ledger's file";
    } catch (const kv::RuntimeError& e) {
      EXPECT_EQ(e.number(), 70);
    }
    if (config.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", config);
  }
  open.reset();
  EXPECT_EQ(kv::ReadWholeFile(held), "ledger");
}

}  // namespace
