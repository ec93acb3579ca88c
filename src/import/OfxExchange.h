// One OFX exchange with an institution's server: the request posted over HTTPS with the OFX
// headers, the whole answer read, its line ends made CR LF and its status taken out. Progress
// lines go to the caller's output box. The request, with its passwords masked, is kept in
// ofxreg.log in the settings folder (mode 0600); a request whose mask would leave a password in
// the text is not written at all.
//
// An exchange fails on a transport error (the time limit and the size limit of the network
// settings included), on an HTTP status outside 200-299 and on an answer that is not a whole OFX
// answer (no <CODE>, or no </OFX>); a failed exchange hands back no answer. Owns the last status text and the password-changed flag, which outlive the windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace OfxExchange {

struct OfxServer {
  std::string host;
  int port = 0;  // 0: the HTTPS default
  std::string urlPath;
};

struct ExchangeResult {
  std::string response;    // the whole answer with CR LF line ends; "" when the exchange failed
  long errorNumber = 0;    // the transport's error or the HTTP status; 0 when an answer came
  std::string message;     // what failed, in lines; "" when nothing did
  std::string statusCode;  // the last <CODE>; "" when there is none
  bool anyCodeFailed = false;  // some <CODE> was not 0
  bool complete = false;       // a whole OFX answer arrived
};

using OutputLine = std::function<void(const std::string&)>;

// Sends the request to the server with the user's credentials. A failed connection or post is
// also shown at once in an exclamation box, as its output line is.
ExchangeResult OfxHttpExchange(const OfxServer& server, const std::string& userId, const std::string& password,
                               const std::string& request, const OutputLine& output);

// The log of the last request: ofxreg.log in the settings folder.
std::string RequestLogPath();
// Replaces the file with the text and CR LF in one step (a failed write leaves the earlier file as
// it was); appends the text and CR LF (creating the file). Both keep the file readable by its
// owner only: for the request log.
void WriteTextFile(const std::string& path, const std::string& text);
void AppendTextFile(const std::string& path, const std::string& text);
// A downloaded statement, replaced in one step as WriteTextFile does, with the mode any statement
// saved there takes: the mode of the file it replaces, else as the file-creation mask allows (the
// other users of a shared statements folder load it as they load the rest).
void WriteStatementFile(const std::string& path, const std::string& text);

const std::string& GetLastHttpStatus();
void SetLastHttpStatus(const std::string& text);
bool GetPasswordChanged();
void SetPasswordChanged(bool changed);
void reset();

}  // namespace OfxExchange
