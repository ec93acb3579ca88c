#include "platform/print/PreviewPane.h"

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

void PreviewPane::AddText(std::string_view text) {
  if (!building_) StartDoc();
  body_ += text;
}

void PreviewPane::EndDoc() {
  PrintDocument doc;
  // Named after what it prints: its header when it has one (the window's caption is the
  // preview's own).
  const HeaderParts header = SplitHeaderText(Header(), 1);
  doc.name = !header.left.empty() ? header.left : !header.centre.empty() ? header.centre : form().Caption();
  doc.setup = setup_;
  LayoutText(doc, body_, font());
  AddHeaderFooter(doc, Header(), Footer(), font());
  if (PageBorder() == 3) {
    const PageSetup& s = doc.setup;
    for (PrintPage& page : doc.pages) {
      int left = s.marginLeft, right = s.pageWidth() - s.marginRight;
      page.items.push_back({PrintItem::Kind::Line, left, s.marginTop - 60, right, s.marginTop - 60, {}, {}, 0});
      int bottom = s.pageHeight() - s.marginBottom + 60;
      page.items.push_back({PrintItem::Kind::Line, left, bottom, right, bottom, {}, {}, 0});
    }
  }
  document_ = std::move(doc);
  building_ = false;
  PreviewPage = 1;
  propertyChanged();
}

void PreviewPane::PrintDoc() {
  if (building_) EndDoc();
  printService().print(document_);
}

bool PreviewPane::PrintDialog() { return printService().printDialog(setup_); }

bool PreviewPane::PageSetupDialog() { return printService().pageSetupDialog(setup_); }

bool PreviewPane::PrinterSetupDialog() { return printService().printerSetupDialog(); }

std::string PreviewPane::Device() const { return printService().deviceName(); }

}  // namespace kv
