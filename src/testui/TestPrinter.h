// The headless printer for tests. It measures with the fixed text cell (120 x 240 twips per
// character), keeps every printed document so a test can read its pages as text, and answers the
// print, page-setup and printer set-up dialogs from a script: a dialog nobody expected fails the
// running test (and is answered Cancel), and expectations left unanswered fail it at the end.
// Construct one per test beside the TestBackend; it installs itself and removes itself.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/print/PrintService.h"

namespace kv::test {

class TestPrinter final : public PrintService {
 public:
  enum class Dialog { Print, PageSetup, PrinterSetup };

  TestPrinter();
  ~TestPrinter() override;
  TestPrinter(const TestPrinter&) = delete;
  TestPrinter& operator=(const TestPrinter&) = delete;

  std::string device = "Test Printer";
  std::vector<std::string> fonts = {"Arial", "Courier New", "Times New Roman"};
  PageSetup setup;
  // When set, print() raises RuntimeError 482 as a printer that fails would. A print to one of
  // the program's own files raises 70, as on the desktop.
  bool failing = false;

  // The next dialog must be of this kind; it is answered by `confirm` after `change` (if given)
  // has altered the setup it shows. A print dialog confirmed with `toFile` prints to that file.
  TestPrinter& expectDialog(Dialog kind, bool confirm, std::function<void(PageSetup&)> change = {},
                            std::string toFile = {});
  // The names of the documents the print dialogs were shown for, in order.
  const std::vector<std::string>& dialogDocuments() const { return dialogDocuments_; }

  const std::vector<PrintDocument>& printed() const { return printed_; }
  int fontListReads() const { return fontListReads_; }
  bool allAnswered() const { return dialogs_.empty(); }

  std::string deviceName() override { return device; }
  std::vector<std::string> fontNames() override;
  double textWidth(const PrintFont& font, std::string_view text) override;
  double lineHeight(const PrintFont& font) override;
  PageSetup pageSetup() override { return setup; }
  bool printDialog(PrintDocument& d) override;
  bool pageSetupDialog(PageSetup& s) override { return answer(Dialog::PageSetup, s); }
  bool printerSetupDialog() override;
  void print(const PrintDocument& document) override;

 private:
  struct Expected {
    Dialog kind;
    bool confirm;
    std::function<void(PageSetup&)> change;
    std::string toFile;
  };
  bool answer(Dialog kind, PageSetup& s);
  std::deque<Expected> dialogs_;
  std::vector<PrintDocument> printed_;
  std::vector<std::string> dialogDocuments_;
  int fontListReads_ = 0;
};

}  // namespace kv::test
