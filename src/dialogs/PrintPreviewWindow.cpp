#include "dialogs/PrintPreviewWindow.h"

#include <algorithm>
#include <memory>

#include "controls/ToolbarModel.h"
#include "desktop/DesignSize.h"
#include "desktop/HelpPages.h"
#include "desktop/HelpTopics.h"
#include "desktop/WindowHelpers.h"
#include "platform/forms/Backend.h"

namespace {

constexpr const char* kDefinition =
    "Page Set&up?Change Page Layout:&Print?Print Symbol File:&Help?Print Preview Help:&Close?Close Print Preview:";
constexpr const char* kPictures[] = {"pagesetup", "print", "help", "close"};
constexpr int kPageBorderRules = 3;

std::unique_ptr<PrintPreviewWindow>& held() {
  static std::unique_ptr<PrintPreviewWindow> window;
  return window;
}

}  // namespace

PrintPreviewWindow& PrintPreviewWindow::instance() {
  auto& w = held();
  // An unloaded window is released: the next use starts with a fresh one.
  if (!w || !w->Loaded()) {
    w = std::make_unique<PrintPreviewWindow>();
    w->Load();
  }
  return *w;
}

PrintPreviewWindow::PrintPreviewWindow() : kv::Form("FrmPrint") {
  Caption = "Print Preview";
  DesignSize::SetInnerSize(*this, 5895, 6855);
  KeyPreview = true;
  tbrToolbar.Move(0, 0, Width(), 630);
  for (int i = 0; i < 4; ++i) {
    imlToolbarSmall.ListImages.Add(i + 1, {}, kPictures[i]);
    imlToolbarLarge.ListImages.Add(i + 1, {}, kPictures[i]);
  }
  VSPrinter1.Left = 120;
  txtPrinter.Enabled = false;
  txtPrinter.BorderStyle = 0;
  txtPrinter.BackColor = 0x8000000F;
  txtPrinter.FontSize = 9.75;
  txtPrinter.Move(2750, 630, 2895, 300);
  tmrResize.Interval = 20;
  tmrResize.Enabled = false;
  tmrResize.Timer = [this] {
    layout();
    tmrResize.Enabled = false;
  };
  tbrToolbar.ButtonClick = [this](kv::Button& b) { runAction(b.Key()); };
  // Laid out at the design size already: the printer line takes the preview's width before the
  // window is first shown and resized.
  layout();
}

void PrintPreviewWindow::Form_Load() { WindowHelpers::CenterForm(*this); }

void PrintPreviewWindow::SetHeader(const std::string& text) { header_ = text; }
void PrintPreviewWindow::SetFooter(const std::string& text) { footer_ = text; }

// Cleared here and on the preview, so the next document prints without them.
void PrintPreviewWindow::ClearHeaderFooter() {
  header_.clear();
  footer_.clear();
  VSPrinter1.Header = "";
  VSPrinter1.Footer = "";
  VSPrinter1.PageBorder = 0;
}

void PrintPreviewWindow::PageSetup() { VSPrinter1.PageSetupDialog(); }
void PrintPreviewWindow::PrinterSetup() { VSPrinter1.PrinterSetupDialog(); }

void PrintPreviewWindow::SetupPrintToolbar() {
  ToolbarModel::ParseButtonDefinitions(kDefinition, keys_, tooltips_);
  ToolbarModel::LoadToolbarImageKeys(tbrToolbar, imlToolbarSmall, imlToolbarLarge, keys_, tooltips_);
  currentList_ = keys_;
  ToolbarModel::BuildToolbar(tbrToolbar, imlToolbarLarge, ToolbarModel::JoinButtonList(currentList_), true);
  ToolbarModel::SetToolbarImageList(tbrToolbar, imlToolbarSmall, imlToolbarLarge, true);
  ToolbarModel::ShowToolbarCaptions(tbrToolbar, true);
}

void PrintPreviewWindow::ShowCurrentPrinter() { txtPrinter.Text = "Current Printer: " + VSPrinter1.Device(); }

void PrintPreviewWindow::applyHeaderFooter() {
  if (!header_.empty()) VSPrinter1.Header = header_;
  if (!footer_.empty()) VSPrinter1.Footer = footer_;
  if (!header_.empty() || !footer_.empty()) VSPrinter1.PageBorder = kPageBorderRules;
}

void PrintPreviewWindow::RenderDocument() {
  applyHeaderFooter();
  VSPrinter1.StartDoc();
  VSPrinter1.AddText(documentText_);
  VSPrinter1.EndDoc();
}

void PrintPreviewWindow::PrintDocument() {
  RenderDocument();
  VSPrinter1.PrintDoc();
}

void PrintPreviewWindow::PrintData(const std::string& sText, const std::string&) {
  documentText_ = sText;
  // The print dialog names the print (its PDF) after what it prints: the header the pages get.
  applyHeaderFooter();
  if (VSPrinter1.PrintDialog() && !documentText_.empty()) PrintDocument();
}

void PrintPreviewWindow::PrintPreview(const std::string& sText, const std::string& sFilePath) {
  Caption = "Print Preview - " + sFilePath;
  documentText_ = sText;
  filePath_ = sFilePath;
  SetupPrintToolbar();
  ShowCurrentPrinter();
  txtPrinter.Width = VSPrinter1.Width();
  RenderDocument();
  Show(kv::vbModal);
}

void PrintPreviewWindow::runAction(const std::string& key) {
  if (key == "Page Set&up") {
    PageSetup();
    ShowCurrentPrinter();
    RenderDocument();
  } else if (key == "&Print") {
    PrintData(documentText_, filePath_);
    ShowCurrentPrinter();
  } else if (key == "&Help") {
    HelpTopics::ShowHelpTopicPrint(*this, HelpPages::HelpFilePath());
  } else if (key == "&Close") {
    Hide();
  } else {
    kv::MsgBox("ERROR: No function for: " + key, kv::mb::OKOnly);
  }
}

// The letters act whatever modifier is held; every other key does nothing here.
void PrintPreviewWindow::Form_KeyDown(int& KeyCode, int) {
  const char* action = nullptr;
  switch (KeyCode) {
    case 'U': action = "Page Set&up"; break;
    case 'P': action = "&Print"; break;
    case 'H': action = "&Help"; break;
    case 'C':
    case kv::key::Escape: action = "&Close"; break;
    default: return;
  }
  KeyCode = 0;
  runAction(action);
}

void PrintPreviewWindow::layout() {
  // Each step on its own; a window too small for the margins keeps what it had.
  int toolbar = tbrToolbar.Height();
  VSPrinter1.Top = toolbar;
  if (ScaleWidth() > 250) VSPrinter1.Width = ScaleWidth() - 250;
  if (ScaleHeight() > 900) VSPrinter1.Height = ScaleHeight() - 900;
  txtPrinter.Top = toolbar;
  txtPrinter.Left = 2750;
}

void PrintPreviewWindow::Form_Resize() {
  layout();
  // One more pass once the window has settled.
  tmrResize.Enabled = true;
}
