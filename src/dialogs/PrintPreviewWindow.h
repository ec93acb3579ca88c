// The print preview: lays a plain text out as a printed document with the page header and footer,
// shows it page by page with a toolbar (Page Setup, Print, Help, Close) and prints it. Its public
// operations also print a text directly, without showing the window. There is one preview window
// in the program (PrintPreviewWindow::instance()); using it loads it, hidden, and it stays loaded between
// uses with its header, footer, text and toolbar. Once unloaded, the next use starts afresh.
//
// Header and footer: up to three parts separated by "|" (left, centre, right); "%d" is the page
// number. They stay set until changed or cleared.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/print/PreviewPane.h"

class PrintPreviewWindow : public kv::Form {
 public:
  PrintPreviewWindow();
  // The program's preview window, loaded (not shown) on first use.
  static PrintPreviewWindow& instance();

  kv::Toolbar tbrToolbar{*this, "tbrToolbar"};
  kv::ImageList imlToolbarSmall{*this, "imlToolbarSmall"};
  kv::ImageList imlToolbarLarge{*this, "imlToolbarLarge"};
  kv::PreviewPane VSPrinter1{*this, "VSPrinter1"};
  kv::TextBox txtPrinter{*this, "txtPrinter"};
  kv::TimerControl tmrResize{*this, "tmrResize"};

  // Lays the text out and shows the preview modally ("Print Preview - " and the path as caption).
  void PrintPreview(const std::string& sText, const std::string& sFilePath);
  // The page-setup and printer dialogs of the preview; their answers are not used.
  void PageSetup();
  void PrinterSetup();
  // Asks for the printer and prints the text (when confirmed and not empty) without showing it.
  void PrintData(const std::string& sText, const std::string& sFilePath);
  void SetHeader(const std::string& text);
  void SetFooter(const std::string& text);
  void ClearHeaderFooter();

  void Form_Load() override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

  const std::string& documentText() const { return documentText_; }

 private:
  void SetupPrintToolbar();
  void ShowCurrentPrinter();
  // The header and footer set (when set) onto the preview's pages.
  void applyHeaderFooter();
  void RenderDocument();
  void PrintDocument();
  void layout();
  void runAction(const std::string& key);
  std::string documentText_, filePath_, header_, footer_;
  std::vector<std::string> keys_, tooltips_, currentList_;
};
