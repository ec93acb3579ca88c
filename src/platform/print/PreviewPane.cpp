/*
 * Implements the preview control. StartDoc and AddText collect plain text into body_, and EndDoc
 * lays it out into document_ with the page setup, font, header and footer, then shows page 1. The
 * dialogs and printing go through whichever PrintService is current. setup_ starts from that
 * service's page setup and changes only through the print and page-setup dialogs.
 */
#include "platform/print/PreviewPane.h"

#include <utility>

#include "platform/forms/Form.h"
#include "platform/print/PrintService.h"
#include "platform/print/TextLayout.h"

namespace kv {

PreviewPane::PreviewPane(Form& form, std::string name, int index)
    : Control(form, std::move(name), index), setup_(printService().pageSetup()) {}

PrintFont PreviewPane::font() const {
  PrintFont f;
  f.name = FontName();
  if (FontSize() > 0) f.size = FontSize();
  f.bold = FontBold();
  f.italic = FontItalic();
  return f;
}

void PreviewPane::StartDoc() {
  body_.clear();
  building_ = true;
}

// Text added outside a build starts a new document, which clears the text collected for the
// previous one.
void PreviewPane::AddText(std::string_view text) {
  if (!building_) StartDoc();
  body_ += text;
}

// Named after what it prints: its header when it has one (the window's caption is the preview's
// own).
std::string PreviewPane::documentName() const {
  const HeaderParts header = SplitHeaderText(Header(), 1);
  return !header.left.empty() ? header.left : !header.centre.empty() ? header.centre : form().Caption();
}

void PreviewPane::EndDoc() {
  PrintDocument doc;
  doc.name = documentName();
  doc.setup = setup_;
  // Only PageBorder 3 draws the rules; every other value draws none.
  LayoutText(doc, body_, font(), Header(), Footer(), PageBorder() == 3);
  document_ = std::move(doc);
  building_ = false;
  PreviewPage = 1;
  propertyChanged();
}

void PreviewPane::PrintDoc() {
  if (building_) EndDoc();
  // A file chosen in the print dialog takes this print only.
  PrintDocument printed = document_;
  // exchange also clears outputFile_, so the next print goes to the printer again.
  printed.outputFile = std::exchange(outputFile_, {});
  printService().print(printed);
}

bool PreviewPane::PrintDialog() {
  PrintDocument shown;
  shown.name = documentName();
  shown.setup = setup_;
  // Cleared first, so a cancelled dialog leaves no file from an earlier one.
  outputFile_.clear();
  if (!printService().printDialog(shown)) return false;
  setup_ = shown.setup;
  outputFile_ = shown.outputFile;
  return true;
}

bool PreviewPane::PageSetupDialog() { return printService().pageSetupDialog(setup_); }

bool PreviewPane::PrinterSetupDialog() { return printService().printerSetupDialog(); }

std::string PreviewPane::Device() const { return printService().deviceName(); }

}  // namespace kv
