/*
 * Implements a scripted print service for tests. expectDialog queues answers for print, page-setup
 * and printer set-up dialogs, which answer() consumes front first, failing the test on an
 * unexpected or mismatched dialog. Text is measured with fixed cell sizes, and the font list is
 * returned with each read counted. print records each document unless its output file is refused
 * or failing is set. Construction installs the service, and destruction removes it after failing
 * for dialogs left queued.
 */
#include "testui/TestPrinter.h"

#include <gtest/gtest.h>

#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/RuntimeError.h"

namespace kv::test {
namespace {
const char* DialogName(TestPrinter::Dialog d) {
  switch (d) {
    case TestPrinter::Dialog::Print: return "print";
    case TestPrinter::Dialog::PageSetup: return "page-setup";
    case TestPrinter::Dialog::PrinterSetup: return "printer set-up";
  }
  return "?";
}
}  // namespace

TestPrinter::TestPrinter() { setPrintService(this); }

TestPrinter::~TestPrinter() {
  for (const auto& d : dialogs_) ADD_FAILURE() << "expected " << DialogName(d.kind) << " dialog never shown";
  setPrintService(nullptr);
}

TestPrinter& TestPrinter::expectDialog(Dialog kind, bool confirm, std::function<void(PageSetup&)> change,
                                       std::string toFile) {
  dialogs_.push_back({kind, confirm, std::move(change), std::move(toFile)});
  return *this;
}

// The output file is read from the front expectation before answer consumes it. It is set on the
// document only when the dialog is confirmed; with no expectation it stays empty and the answer is
// false.
bool TestPrinter::printDialog(PrintDocument& d) {
  dialogDocuments_.push_back(d.title());
  const std::string toFile = dialogs_.empty() ? std::string() : dialogs_.front().toFile;
  const bool confirmed = answer(Dialog::Print, d.setup);
  if (confirmed) d.outputFile = toFile;
  return confirmed;
}

std::vector<std::string> TestPrinter::fontNames() {
  ++fontListReads_;
  return fonts;
}

double TestPrinter::textWidth(const PrintFont&, std::string_view text) { return FixedCellTextWidth(text); }

double TestPrinter::lineHeight(const PrintFont&) { return kTextCellHeight; }

// The front expectation is consumed even when its kind differs, so later expectations stay in
// order.
bool TestPrinter::answer(Dialog kind, PageSetup& s) {
  if (dialogs_.empty()) {
    ADD_FAILURE() << "unexpected " << DialogName(kind) << " dialog";
    return false;
  }
  Expected e = std::move(dialogs_.front());
  dialogs_.pop_front();
  EXPECT_EQ(DialogName(kind), std::string(DialogName(e.kind))) << "dialog kind";
  // The dialog's changes take effect only when it is confirmed.
  PageSetup shown = s;
  if (e.change) e.change(shown);
  if (e.confirm) s = shown;
  return e.confirm;
}

bool TestPrinter::printerSetupDialog() {
  return answer(Dialog::PrinterSetup, setup);
}

void TestPrinter::print(const PrintDocument& document) {
  // As the desktop's: a file chosen for the print is never one of the program's own, nor
  // anything but a plain file.
  if (!document.outputFile.empty()) RefuseOutputFile(document.outputFile, "printing to");
  // The file check runs first, so a refused file raises before failing is looked at, and a failed
  // print records nothing.
  if (failing) throw RuntimeError(err::PrinterError);
  printed_.push_back(document);
}

}  // namespace kv::test
