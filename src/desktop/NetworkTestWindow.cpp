/*
 * A fixed-size form that tests the connection to a web host and shows the result in a coloured
 * label; it also sends single HTTP requests for other callers. One window is kept in a
 * function-local static: instance creates it on first use, and release destroys it so the next
 * instance builds a new one. TestNetworkBox runs the test before showing the window modally, and
 * its two cmdNet buttons either hide the window or open its help topic. GetData never throws for a
 * failed request; it returns text starting with "error:".
 */
#include "desktop/NetworkTestWindow.h"

#include <memory>

#include "base/Edition.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpTopics.h"
#include "desktop/NetworkSettings.h"
#include "desktop/ProgramFiles.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Text.h"

namespace {

// Colours of the status label: black while testing, dark green on success, red on failure.
constexpr long kBlack = 0, kDarkGreen = 16384, kRed = 255;

std::unique_ptr<NetworkTestWindow>& held() {
  static std::unique_ptr<NetworkTestWindow> window;
  return window;
}

// The code is the transport error when there is one, otherwise the HTTP status.
std::string unreachable(long code) { return "error: Unable to contact server " + std::to_string(code); }

}  // namespace

NetworkTestWindow::NetworkTestWindow() : Form("FrmNetwork") {
  Caption = "Network Connection Test";
  BorderStyle = 1;
  MinButton = false;
  MaxButton = false;
  KeyPreview = true;
  // The design is the inner area: the message reaches its right edge.
  DesignSize::SetInnerSize(*this, 4290, 1215);
  Image1.Move(120, 120, 480, 480);
  Image1.Picture = Edition::IsBankEdition() ? "imgKorvaneico" : "imgGaldrinico";
  Label1.Move(720, 120, 3495, 495);
  Label1.Alignment = kv::align::Center;
  Label1.WordWrap = true;
  Label1.FontBold = true;
  // Each pair is a caption (the "&" marks the access key) and its tooltip. Index 0 is OK and index
  // 1 is Help, the order buttonClicked relies on.
  const char* const captions[][2] = {{"O&K", "Close About Window"}, {"&Help", "Help"}};
  for (int i = 0; i <= 1; ++i) {
    kv::CommandButton& b = cmdNet.add(i);
    b.Caption = captions[i][0];
    b.ToolTipText = captions[i][1];
    // Buttons sit 1080 apart: x 1320 for OK and 2400 for Help.
    b.Move(1320 + i * 1080, 720, 975, 375);
    b.Click = [this, i] { buttonClicked(i); };
    // Moving over a button bolds it alone, and moving over the form (Form_MouseMove) clears the
    // bold again.
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  }
}

NetworkTestWindow& NetworkTestWindow::instance() {
  if (!held()) held() = std::make_unique<NetworkTestWindow>();
  return *held();
}

void NetworkTestWindow::release() { held().reset(); }

std::string NetworkTestWindow::GetData(const std::string& URL, const std::string& Script, const std::string& Param,
                                       const std::string& Method) {
  // The method is matched in any letter case, so "POST", "Post" and "post" are all accepted.
  const std::string method = kv::LCase(Method);
  if (kv::Trim(URL).empty()) return "error: No web host is set.";
  if (method != "post" && method != "get") return "error: Unknown request method " + Method;
  const auto [host, port] = kv::net::SplitHostPort(kv::Trim(URL));
  kv::net::HttpRequest request;
  request.host = host;
  request.port = port;
  // A post sends Param as the body and leaves the request's method as it was constructed; only GET
  // sets the method.
  if (method == "post") {
    request.path = Script;
    request.body = Param;
  } else {
    request.method = "GET";
    // The "?" is added even when Param is empty, so Script "/a" becomes "/a?".
    request.path = Script + "?" + Param;
  }
  const kv::net::HttpResponse response = kv::net::Send(request, NetworkSettings::Tls());
  // An answer over the size limit says so: the code alone would not tell the user why.
  if (response.tooLarge) return unreachable(response.error) + "\r\n" + response.reason;
  if (!response.ok()) return unreachable(response.error ? response.error : response.status);
  return response.body;
}

bool NetworkTestWindow::TestNetwork(const std::string& URL) {
  if (kv::Trim(URL).empty()) return false;
  const auto [host, port] = kv::net::SplitHostPort(kv::Trim(URL));
  std::string reason;
  // Only a zero result counts as connected; the reason text is not used.
  return kv::net::TestConnection(host, port, NetworkSettings::Tls(), reason) == 0;
}

void NetworkTestWindow::ShowNetworkTest(const std::string& URL) {
  lastHost_ = URL;
  Label1.ForeColor = kBlack;
  Label1.Caption = "Testing";
  // Refresh paints "Testing" before the blocking connection test starts.
  Label1.Refresh();
  const std::string product = Edition::ProductName;
  if (TestNetwork(URL)) {
    Label1.ForeColor = kDarkGreen;
    Label1.Caption = product + " detected a network connection.";
  } else {
    Label1.ForeColor = kRed;
    Label1.Caption = product + " detected a network problem.\r\nCheck your network connection settings.";
  }
}

void NetworkTestWindow::TestNetworkBox(const std::string& URL) {
  ShowNetworkTest(URL);
  // The test runs before the modal Show, so the window opens with its result already in the label.
  Show(kv::vbModal);
}

void NetworkTestWindow::buttonClicked(int index) {
  if (index == 0) Hide();
  else HelpTopics::ShowHelpTopic(*this, ProgramFiles::GetHelpFilePath(), "Testing Your Network Connection");
}

void NetworkTestWindow::Form_KeyDown(int& KeyCode, int) {
  kv::Control* focused = ActiveControl();
  // Keys act only while a cmdNet button has focus; 'K' and 'H' match the access keys of O&K and
  // &Help.
  if (!focused || focused->name() != "cmdNet") return;
  if (KeyCode == 'K') buttonClicked(0);
  else if (KeyCode == 'H') buttonClicked(1);
  else if (KeyCode == kv::key::Escape) Hide();
}

void NetworkTestWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
