/*
 * Prints a window's list box on the system printer. PrintListLines writes a caption heading and
 * then each list line. It breaks the page when the printer's current position plus one line height
 * would pass the page height. The busy pointer stays on for the whole job and is switched off on
 * both the finished and the failed path.
 */
#include "desktop/PrinterPage.h"

#include <string>

#include "base/FileErrorTexts.h"
#include "desktop/BusyPointer.h"
#include "platform/forms/Backend.h"
#include "platform/print/PrintService.h"
#include "platform/print/Printer.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace PrinterPage {

// Printed text never paints its background in our documents, so only the page break remains.
void PrinterNewPage() { kv::printer().NewPage(); }

void PrintListLines(const kv::Form& window, const kv::ListBox& list) {
  if (list.ListCount() == 0) return;
  BusyPointer::PleaseWaitOn();
  try {
    kv::Printer& p = kv::printer();
    // Measured in the window's font, on the printer.
    kv::PrintFont font;
    font.name = window.FontName();
    font.size = window.FontSize();
    const double lineHeight = kv::printService().lineHeight(font);
    p.Print(window.Caption());
    p.Print("");
    int page = 1;
    for (int i = 0; i < list.ListCount(); ++i) {
      // The check runs before each line, so the first page uses the heading printed above and only
      // later pages get their own.
      if (p.CurrentY + lineHeight > p.ScaleHeight()) {
        PrinterNewPage();
        ++page;
        p.Print(window.Caption(), false);
        const std::string pageText = "   Page " + kv::StrForm(page);
        p.CurrentX = p.ScaleWidth() - 3 * kv::printService().textWidth(font, pageText);
        p.Print(pageText);
        p.Print("");
      }
      p.Print(list.List(i));
    }
    p.EndDoc();
    BusyPointer::PleaseWaitOff();
  } catch (const kv::RuntimeError& e) {
    // A failure discards the partial document instead of sending it.
    kv::printer().KillDoc();
    BusyPointer::PleaseWaitOff();
    kv::MsgBox(FileErrorTexts::FileErrorAdvice(e), kv::mb::OKOnly);
  }
}

}  // namespace PrinterPage
