// An HTTPS server on 127.0.0.1 for tests and the connection demo: it plays an OFX server or the
// update server. Its certificate authority is made when it starts (OpenSSL) and written to a
// PEM file that the client trusts through its CA file; nothing is read from or left on disk
// beyond its own temporary folder. It serves one connection at a time on a thread of its own,
// records each request exactly as it arrived, and answers with the replies queued for it (404
// when none is left). A reply can also stay silent, stop short of its length, close at once, or
// send its body again and again without end until the client hangs up.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/TempFolder.h"

namespace kvtest {

struct ReceivedRequest {
  std::string method, path;
  std::vector<std::pair<std::string, std::string>> headers;  // in order, values as sent (after ": ")
  std::string body;
  // The first header of that name (letter case ignored); "" when none.
  std::string header(const std::string& name) const;
  int headerCount(const std::string& name) const;
};

struct CannedReply {
  enum class Mode {
    Normal,  // status, headers and the whole body
    Silent,  // reads the request and never answers
    CutOff,  // announces the body's length, sends half of it and closes
    Close,   // closes the connection without a word
    Endless, // no length announced; the body sent over and over until the client hangs up
  };
  int status = 200;
  std::string body;
  std::string contentType = "application/x-ofx";
  Mode mode = Mode::Normal;
};

class TlsTestServer {
 public:
  enum class Certificate {
    Trusted,        // issued by the authority in caFile() for 127.0.0.1 and localhost
    UnknownIssuer,  // caFile() holds another authority
    WrongHost,      // issued by the trusted authority for another host name
  };
  explicit TlsTestServer(Certificate certificate = Certificate::Trusted);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:port"
  std::string hostPort() const;
  const std::string& caFile() const { return caFile_; }

  // Queues a reply for the next request.
  void reply(CannedReply reply);
  // Answers every request with the handler (queued replies go first).
  void setHandler(std::function<CannedReply(const ReceivedRequest&)> handler);
  std::vector<ReceivedRequest> requests() const;
  // TLS handshakes completed, with or without a request after them.
  int handshakes() const;

 private:
  void serve();
  void serveConnection(int fd);
  struct Tls;
  std::unique_ptr<Tls> tls_;
  TempFolder folder_;
  std::string caFile_;
  int listenFd_ = -1, stopPipe_[2] = {-1, -1}, port_ = 0;
  mutable std::mutex mutex_;
  std::deque<CannedReply> replies_;
  std::function<CannedReply(const ReceivedRequest&)> handler_;
  std::vector<ReceivedRequest> requests_;
  int handshakes_ = 0;
  std::thread thread_;
};

}  // namespace kvtest
