// The document-preview control of a window: it lays a plain text out as pages with the page
// header and footer, shows them (the desktop backend draws the pages; tests read them as text),
// runs the print, page-setup and printer dialogs, and prints the document.
//
// States: empty --StartDoc--> building (text collected) --EndDoc--> laid out (pages shown)
//         laid out --StartDoc--> building. PrintDoc prints the laid-out document.
// The page setup and the header and footer stay as set between documents.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms/Control.h"
#include "platform/print/PrintDocument.h"

namespace kv {

class PreviewPane : public Control {
 public:
  PreviewPane(Form& form, std::string name, int index = -1);
  ControlKind kind() const override { return ControlKind::PreviewPane; }

  // Header and footer of every page: "|" parts left, centre and right, "%d" the page number.
  Property<std::string> Header{this}, Footer{this};
  // Rules drawn on every page: 0 none; 3 a rule below the header and one above the footer.
  Property<int> PageBorder{this, 0};
  // The page on show, from 1.
  Property<int> PreviewPage{this, 1};

  void StartDoc();
  // Adds text to the document being built (its lines become paragraphs).
  void AddText(std::string_view text);
  // Lays the collected text out as pages and shows them.
  void EndDoc();
  // Prints the laid-out document on the current printer (RuntimeError 482 when that fails).
  void PrintDoc();

  // The dialogs; each returns true when the user confirmed it. A file chosen in the print dialog
  // takes the next PrintDoc.
  bool PrintDialog();
  bool PageSetupDialog();
  bool PrinterSetupDialog();

  std::string Device() const;
  int PageCount() const { return document_.pageCount(); }
  const PrintDocument& document() const { return document_; }
  PrintFont font() const;
  const PageSetup& pageSetup() const { return setup_; }

 private:
  std::string documentName() const;
  PageSetup setup_;
  PrintDocument document_;
  std::string outputFile_;
  std::string body_;
  bool building_ = false;
};

}  // namespace kv
