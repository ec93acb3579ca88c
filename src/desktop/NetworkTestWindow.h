// The program's plain HTTPS requests to the maker's web host (GetData) and the network connection
// test with its small result window ("Network Connection Test"). Requests are synchronous: the
// window thread waits in them, one at a time. The window is loaded hidden on first use and shown
// only by TestNetworkBox.
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class NetworkTestWindow : public kv::Form {
 public:
  NetworkTestWindow();
  // The program's one network window, created on first use; release() drops it (tests).
  static NetworkTestWindow& instance();
  static void release();

  kv::Image Image1{*this, "Image1"};
  kv::Label Label1{*this, "Label1"};
  kv::ControlArray<kv::CommandButton> cmdNet{*this, "cmdNet"};

  // The answer's body of a request to the host ("host" or "host:port") for the script with the
  // parameters (the body of a post, the query of a get); a text beginning "error" when the host
  // cannot be reached or answers with an HTTP error (one larger than the size limit with a second
  // line saying so). An empty host sends nothing.
  std::string GetData(const std::string& URL, const std::string& Script, const std::string& Param,
                      const std::string& Method);
  // True when a checked HTTPS connection to the host can be made.
  bool TestNetwork(const std::string& URL);
  // Requests never outlive their call: there is nothing to cancel.
  void CancelRequest() {}
  void TestNetworkBox(const std::string& URL);
  void ShowNetworkTest(const std::string& URL);

  const std::string& LastTestedHost() const { return lastHost_; }

  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  std::string lastHost_;
};
