#include "qtui/QtPrintService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPrinterInfo>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "QtTestSupport.h"
#include "platform/grids/GridPrint.h"

#include "platform/print/Printer.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/print/TextLayout.h"
#include "support/TempFolder.h"

namespace {

using kvtest::qt::App;

// The service in force for one test, the headless one again when it ends (a failed check too).
struct InForce {
  explicit InForce(kv::PrintService& service) { kv::setPrintService(&service); }
  ~InForce() { kv::setPrintService(nullptr); }
};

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
  kv::LayoutText(doc, "Latest Software Update Information\r\nline two", font, "Header", "||Page %d");
  kvtest::TempFolder dir;
  std::string path = dir.file("out.pdf");
  ASSERT_TRUE(kv::qt::SaveAsPdf(doc, path));
  std::ifstream in(path, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  kv::setPrintService(nullptr);
}

// The open ledger's file is never written as a PDF: saved as one, chosen in the print dialog, or
// when no printer is installed (the documents folder's PDF named after the document, which takes
// another name then). Qt would replace the file, and closing it drops the ledger's locks.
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
  kv::PrintDocument chosen = doc;
  chosen.name = "Another print";
  chosen.outputFile = held;
  const kvtest::qt::DocumentsFolder documents(dir.path());
  try {
    service.print(chosen);
    ADD_FAILURE() << "printed into the ledger's file";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), 70);
  }
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    service.print(doc);
    EXPECT_TRUE(std::filesystem::exists(dir.file("Ledger print (2).pdf")));
  }
  open.reset();
  EXPECT_EQ(kv::ReadWholeFile(held), "ledger");
}

// Items stand on the sheet where the document places them, in twips from the sheet's corner with
// the margins counted once: a rule from the top left to the bottom right corner of the area inside
// the margins inks exactly that area, whatever the margins and the orientation.
struct PlacementCase {
  const char* name;
  int orientation;
  int left, top, right, bottom;  // margins in twips
  friend std::ostream& operator<<(std::ostream& os, const PlacementCase& c) { return os << c.name; }
};

constexpr PlacementCase kPlacements[] = {
    {.name = "InchUpright", .orientation = kv::orientation::Portrait, .left = 1440, .top = 1440, .right = 1440, .bottom = 1440},
    {.name = "QuarterInchLandscape",
     .orientation = kv::orientation::Landscape,
     .left = kv::kSheetEdgeTwips,
     .top = kv::kSheetEdgeTwips,
     .right = kv::kSheetEdgeTwips,
     .bottom = kv::kSheetEdgeTwips},
    {.name = "Uneven", .orientation = kv::orientation::Portrait, .left = 720, .top = 1440, .right = 360, .bottom = 2160},
};

class QtPrintPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(QtPrintPlacement, ItemsStandWithinTheirMargins) {
  const PlacementCase& c = GetParam();
  App();
  kv::qt::QtPrintService service;
  kv::PrintDocument doc;
  doc.name = "Placement";
  doc.setup.orientation = c.orientation;
  doc.setup.marginLeft = c.left;
  doc.setup.marginTop = c.top;
  doc.setup.marginRight = c.right;
  doc.setup.marginBottom = c.bottom;
  const int width = doc.setup.pageWidth(), height = doc.setup.pageHeight();
  doc.addLine(c.left, c.top, width - c.right, height - c.bottom);
  kvtest::TempFolder dir;
  const std::string path = dir.file("placement.pdf");
  ASSERT_TRUE(kv::qt::SaveAsPdf(doc, path));
  const kvtest::qt::PdfInk ink = kvtest::qt::pdfInk(QString::fromStdString(path), 1);
  EXPECT_NEAR(ink.sheet.width(), width / 20.0, 1);
  EXPECT_NEAR(ink.sheet.height(), height / 20.0, 1);
  // Points: twenty twips each; the rule is half a point wide.
  EXPECT_NEAR(ink.box.left(), c.left / 20.0, 1);
  EXPECT_NEAR(ink.box.top(), c.top / 20.0, 1);
  EXPECT_NEAR(ink.box.right(), (width - c.right) / 20.0, 1);
  EXPECT_NEAR(ink.box.bottom(), (height - c.bottom) / 20.0, 1);
}

INSTANTIATE_TEST_SUITE_P(Sheets, QtPrintPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a printer a document becomes a PDF in the documents folder named after it: a statement's
// folder in its title, however long, is left out of the name, and the PDF is written.
TEST(QtPrintService, WithoutAPrinterALongStatementFolderStillGivesItsPdf) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: nothing is kept as a PDF";
  App();
  kvtest::TempFolder dir;
  const kvtest::qt::DocumentsFolder documents(dir.file("Documents"));
  const std::string folder = dir.file(
      "Banking statements 2026 of Ann and Pat Runner/Main Street Bank checking account 0012345678/as downloaded "
      "from the bank's web site in December of the year 2026");
  ASSERT_GT(folder.size(), 170u);
  std::filesystem::create_directories(folder);
  kv::qt::QtPrintService service;
  const InForce inForce(service);
  kv::PrintDocument doc;
  doc.name = "Korvane Transactions - XXXXXX5678 - " + folder + "/fx033126.ofx  New Korvane Transactions";
  doc.setup = service.pageSetup();
  kv::LayoutText(doc, "CHECK 1004", kv::PrintFont{});
  EXPECT_NO_THROW(service.print(doc));
  EXPECT_EQ(QDir(QString::fromStdString(dir.file("Documents"))).entryList({"*.pdf"}).join("|").toStdString(),
            "Korvane Transactions - XXXXXX5678 - fx033126.ofx  New Korvane Transactions.pdf");
}

// Without a printer no print replaces a PDF already there: the grids of one long statement, whose
// names cut "New" and "Existing" off alike, get a name each, and so does a list printed where a
// PDF of its name is the user's own.
TEST(QtPrintService, WithoutAPrinterEachPrintGetsAPdfOfItsOwn) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: nothing is kept as a PDF";
  App();
  kvtest::TempFolder dir;
  const kvtest::qt::DocumentsFolder documents(dir.path());
  kv::qt::QtPrintService service;
  const InForce inForce(service);
  const std::string statement = "Korvane Transactions - XXXXXX5678 - " + dir.file("fx" + std::string(230, '3') + ".ofx");
  dir.write("Select Account.pdf", "the user's own");
  struct Print {
    std::string title, line;
  };
  const Print prints[] = {{statement + "  New Korvane Transactions", "CHECK 1004"},
                          {statement + "  Existing Halvorn Transactions", "DEPOSIT"},
                          {statement + "  New Korvane Transactions", "TRANSFER"},
                          {"Select Account", "Checking"}};
  for (const Print& p : prints) {
    kv::PrintDocument doc;
    doc.name = p.title;
    doc.setup = service.pageSetup();
    kv::LayoutText(doc, p.line, kv::PrintFont{});
    service.print(doc);
  }
  const std::string cut = kv::DocumentFileName(statement + "  New Korvane Transactions", ".pdf");
  ASSERT_EQ(cut, kv::DocumentFileName(statement + "  Existing Halvorn Transactions", ".pdf"));
  const std::string stem = cut.substr(0, kv::DocumentFileName(statement, " (2).pdf").size() - 8);
  const std::pair<std::string, std::string> written[] = {{cut, "CHECK"},
                                                         {stem + " (2).pdf", "DEPOSIT"},
                                                         {stem + " (3).pdf", "TRANSFER"},
                                                         {"Select Account (2).pdf", "Checking"}};
  for (const auto& [name, word] : written) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::exists(dir.file(name)));
    bool found = false;
    for (const kvtest::qt::PdfWord& w : kvtest::qt::pdfWords(QString::fromStdString(dir.file(name)))) found |= w.text == word;
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(kv::ReadWholeFile(dir.file("Select Account.pdf")), "the user's own");
  EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList({"*.pdf"}).size(), 5);
}

// A list print shows the print dialog first. Without a printer it proposes the file a print
// without a dialog writes, even after a print whose title held a statement's path; the file the
// user sees, or the one typed instead, is the file written; Cancel writes nothing.
TEST(QtPrintService, ThePrintDialogWritesTheFileTheUserSeesOrTypes) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: the dialog proposes it";
  App();
  kvtest::TempFolder dir;
  const kvtest::qt::DocumentsFolder documents(dir.file("Documents"));
  const QDir documentsDir(QString::fromStdString(dir.file("Documents")));
  kv::qt::QtPrintService service;
  const InForce inForce(service);
  std::filesystem::create_directories(dir.file("runs/reports/pat"));
  kv::PrintDocument grid;
  grid.name = "Korvane Transactions - XXXXXX5678 - " + dir.file("runs/reports/pat") + "/fx033126.ofx  New Korvane Transactions";
  grid.setup = service.pageSetup();
  kv::LayoutText(grid, "CHECK 1004", kv::PrintFont{});
  service.print(grid);

  kv::GridPrintJob list;
  list.jobName = "Select Account";
  list.header = kv::GridHeaderLiteral(list.jobName);
  list.showPrinterDialog = true;
  list.rows = {{{.text = "Account"}}, {{.text = "Checking"}}};
  list.headingRows = 1;
  const QString proposed = documentsDir.filePath("Select Account.pdf");
  const QString typed = QString::fromStdString(dir.file("typed list.pdf"));
  struct Answer {
    QString type;  // typed over the proposal; empty: the proposal stands
    bool confirm;
    QString written;
  };
  for (const Answer& a : {Answer{"", true, proposed}, Answer{typed, true, typed}, Answer{"", false, ""}}) {
    SCOPED_TRACE(a.type.toStdString());
    QFile::remove(proposed);
    const kvtest::qt::PrintDialogAnswers dialogs(a.confirm, a.type);
    EXPECT_EQ(kv::printGridJob(list), a.confirm);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].toStdString(), proposed.toStdString());
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
    if (a.confirm) {
      ASSERT_TRUE(QFile::exists(a.written));
      bool listed = false;
      for (const kvtest::qt::PdfWord& w : kvtest::qt::pdfWords(a.written)) listed |= w.text == "Checking";
      EXPECT_TRUE(listed);
    }
    if (a.written != proposed) {
      EXPECT_FALSE(QFile::exists(proposed));
    }
  }
}

}  // namespace
