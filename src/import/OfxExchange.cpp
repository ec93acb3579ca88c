#include "import/OfxExchange.h"

#include "desktop/BusyPointer.h"
#include "desktop/NetworkSettings.h"
#include "import/OfxRequests.h"
#include "import/OfxResponses.h"
#include "platform/forms/Backend.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Values.h"

namespace OfxExchange {

namespace {

constexpr const char* CrLf = "\r\n";

struct State {
  std::string lastStatus;
  bool passwordChanged = false;
};
State& state() {
  static State s;
  return s;
}

// The masked request, or nothing when a password would still show in it.
void writeRequestLog(const std::string& request, const std::vector<std::string>& secrets) {
  const std::string masked = OfxRequests::MaskRequestPasswords(request);
  for (const std::string& secret : secrets)
    if (!secret.empty() && (masked.find(secret) != std::string::npos ||
                            masked.find(OfxRequests::OfxValue(secret)) != std::string::npos))
      return;
  try {
    kv::EnsureFolder(kv::WindowsFolder());
    WriteTextFile(RequestLogPath(), masked);
  } catch (const kv::RuntimeError&) {
    // The log is a help for the support desk; the exchange goes on without it.
  }
}

std::string failure(const char* what, const std::string& host, long number, const std::string& reason) {
  return what + host + CrLf + "Error:" + std::to_string(number) + CrLf + reason;
}

}  // namespace

std::string RequestLogPath() { return kv::WindowsFolder() + "/ofxreg.log"; }

void WriteTextFile(const std::string& path, const std::string& text) {
  // Replaced in one step: a write that fails part way (a full disk) keeps the earlier file whole.
  kv::ReplaceFile(path, text + CrLf, 0600);
}

void WriteStatementFile(const std::string& path, const std::string& text) {
  // Replaced in one step: one that fails part way (a full disk) never leaves a statement cut short
  // under its name.
  kv::ReplaceFile(path, text + CrLf, kv::FileModeOr(path, 0644));
}

void AppendTextFile(const std::string& path, const std::string& text) {
  kv::AppendToFile(path, text + CrLf, 0600);
  kv::MakeOwnerOnly(path);
}

ExchangeResult OfxHttpExchange(const OfxServer& server, const std::string& userId, const std::string& password,
                               const std::string& request, const OutputLine& output) {
  ExchangeResult result;
  kv::net::HttpRequest http;
  http.host = server.host;
  http.port = server.port;
  http.path = server.urlPath;
  http.method = "POST";
  // The length in bytes, after one blank, as OFX servers have always been sent it.
  std::string length(" ");
  length.append(std::to_string(request.size()));
  http.headers = {{"User-Agent", "QWIN"}, {"Content-Type", "application/x-ofx"}, {"Content-Length", length}};
  http.body = request;
  http.user = userId;
  http.password = password;

  output("Connecting to server...");
  BusyPointer::PleaseWaitOn();
  const kv::net::HttpResponse answer = kv::net::Send(http, NetworkSettings::Tls());
  BusyPointer::PleaseWaitOff();
  SetLastHttpStatus(answer.reason);

  if (answer.connectFailed) {
    result.errorNumber = answer.error;
    result.message = failure("Unable to connect to server:", server.host, answer.error, answer.reason);
    output(result.message);
    kv::MsgBox(result.message, kv::mb::Exclamation);
    return result;
  }
  output("Connected to " + server.host);
  writeRequestLog(request, {password});
  output("Submit request");
  if (!answer.ok()) {
    result.errorNumber = answer.error ? answer.error : answer.status;
    result.message = failure("Unable to submit query to server:", server.host, result.errorNumber, answer.reason);
    output(result.message);
    kv::MsgBox(result.message, kv::mb::Exclamation);
    return result;
  }
  output("Sucessful query to server:" + server.host);
  output("Disconnected");

  const std::string response = OfxRequests::NormalizeLineEnds(answer.body);
  OfxResponses::ParseStatementStatus(response, result.message, result.statusCode, &result.anyCodeFailed);
  if (response.empty()) {
    result.message += std::string("Nothing received from request.") + CrLf;
    return result;
  }
  if (const std::string reason = OfxResponses::IncompleteResponseReason(response); !reason.empty()) {
    result.message += std::string("Incomplete OFX response.") + CrLf + reason + CrLf;
    return result;
  }
  result.complete = true;
  result.response = response;
  return result;
}

const std::string& GetLastHttpStatus() { return state().lastStatus; }
void SetLastHttpStatus(const std::string& text) { state().lastStatus = text; }
bool GetPasswordChanged() { return state().passwordChanged; }
void SetPasswordChanged(bool changed) { state().passwordChanged = changed; }
void reset() { state() = State{}; }

}  // namespace OfxExchange
