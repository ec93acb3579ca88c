// HTTPS requests through libcurl: one request at a time, blocking until the whole answer is in.
// Every request is HTTPS with the peer's certificate chain and host name checked; a CA file only
// adds trust to the system's, nothing turns the checks off. No plain HTTP, no redirects, and the
// credentials go to the named host only. A silent server fails at the time limit. Owns nothing.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kv::net {

struct TlsOptions {
  // A PEM file of extra certificate authorities to trust beside the system's; "" for none.
  std::string caFile;
  // The whole exchange, connect to last byte, must end within this many seconds (more than 0,
  // at most 3600; any other value means 60).
  double timeoutSeconds = 60;
  // The largest answer body taken; a larger one ends the exchange (tooLarge).
  std::size_t maxAnswerBytes = std::size_t{64} << 20;
};

// The time limit in milliseconds as the transport takes it.
long TimeLimitMs(double seconds);

struct HttpRequest {
  std::string host;  // a host name or address, without scheme, port or path
  int port = 0;      // 0: the HTTPS default (443)
  std::string path;  // sent as it is; a leading "/" is added when missing (it may hold a query)
  std::string method = "POST";  // "POST" or "GET"
  std::vector<std::pair<std::string, std::string>> headers;  // replace the client's own of that name
  std::string body;
  std::string user, password;  // HTTP credentials, when a user is given
};

struct HttpResponse {
  // 0 when an answer came; otherwise the transport's error code (connect, TLS, time limit ...).
  long error = 0;
  // The transport failed before the request was sent (connect, TLS handshake).
  bool connectFailed = false;
  // The answer was larger than maxAnswerBytes: error is 63 and no body is kept.
  bool tooLarge = false;
  long status = 0;  // the HTTP status of the answer
  std::string body;
  // Why it failed, in words: the transport's text, or the HTTP status line.
  std::string reason;
  bool ok() const { return error == 0 && status >= 200 && status <= 299; }
};

// Why the CA file may not be handed to the transport, or "" when it may. The transport reads it
// inside this process, and the close of any descriptor of an open embedded database's files drops
// that database's locks (platform/runtime/DatabaseFiles): the open ledger, or a file its engine
// keeps beside it, is refused by its identity, under any name.
std::string CaFileRefusal(const TlsOptions& tls);

// Sends the request and reads the whole answer. A refused CA file (CaFileRefusal) fails the
// exchange before anything is read or sent: error 77, the refusal as the reason.
HttpResponse Send(const HttpRequest& request, const TlsOptions& tls);

// Opens a connection to the host and makes the TLS handshake, with every check, then closes it.
// 0 when that worked; otherwise the transport's error code, with the reason (77 and the refusal
// for a refused CA file).
long TestConnection(const std::string& host, int port, const TlsOptions& tls, std::string& reason);

// "host" and "port" of a "host" or "host:port" text; port 0 when none is given.
std::pair<std::string, int> SplitHostPort(const std::string& text);

}  // namespace kv::net
