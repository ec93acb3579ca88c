/*
 * Runs a loopback HTTPS server for tests. The constructor makes a fresh P-256 CA and a leaf
 * certificate signed by it, writes a CA file for clients to trust, listens, and starts one thread
 * that serves connections in turn. Each request is parsed, recorded, and answered from the queued
 * replies first, then the handler, else with a 404. A byte on the stop pipe ends every poll so the
 * destructor can join; mutex_ guards what the test thread shares.
 */
#include "support/TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <strings.h>

namespace kvtest {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

Key makeKey() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");
  return key;
}

// Builds the extension from its text form, with issuer and subject set in the context;
// X509_add_ext adds a copy, so the built one is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for key, signed by issuerKey (itself when issuer is null).
Cert makeCert(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, const char* altNames) {
  Cert cert(X509_new());
  check(cert != nullptr, "certificate");
  X509_set_version(cert.get(), 2);
  // One counter for the whole process: the first server's CA gets 1 and its leaf 2, and later
  // certificates continue from there.
  static long serial = 1;
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // With no issuer the certificate names itself as issuer; callers then pass its own key as
  // issuerKey, so it is self-signed.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (!issuer) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), signer, NID_subject_alt_name, altNames);
  }
  check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signing");
  return cert;
}

void writePem(const std::string& path, X509* cert) {
  FILE* f = std::fopen(path.c_str(), "w");
  check(f != nullptr, "CA file");
  PEM_write_X509(f, cert);
  std::fclose(f);
}

// Repeats SSL_write until every byte is out; a return of zero or less, as when the peer has hung
// up, gives false.
bool sendAll(SSL* ssl, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const int n = SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

const char* statusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

struct TlsTestServer::Tls {
  SSL_CTX* ctx = nullptr;
  ~Tls() { SSL_CTX_free(ctx); }
};

// The first header whose name matches case-insensitively; an absent header and an empty value both
// give "".
std::string ReceivedRequest::header(const std::string& name) const {
  for (const auto& [n, v] : headers)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
  return "";
}

int ReceivedRequest::headerCount(const std::string& name) const {
  return static_cast<int>(std::count_if(headers.begin(), headers.end(), [&](const auto& h) {
    return strcasecmp(h.first.c_str(), name.c_str()) == 0;
  }));
}

TlsTestServer::TlsTestServer(Certificate certificate) : tls_(std::make_unique<Tls>()) {
  // A client that hangs up early must not end the test program through SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  Key caKey = makeKey(), leafKey = makeKey();
  Cert ca = makeCert("Korvane Test Authority", caKey.get(), nullptr, caKey.get(), nullptr);
  const char* names = certificate == Certificate::WrongHost ? "DNS:other.example.invalid"
                                                            : "IP:127.0.0.1,DNS:localhost";
  Cert leaf = makeCert("127.0.0.1", leafKey.get(), ca.get(), caKey.get(), names);
  caFile_ = folder_.file("trusted-ca.pem");
  // UnknownIssuer puts an unrelated CA in the trusted file, so the leaf, still signed by ca,
  // chains to nothing the client trusts.
  if (certificate == Certificate::UnknownIssuer) {
    Key otherKey = makeKey();
    Cert other = makeCert("Korvane Other Authority", otherKey.get(), nullptr, otherKey.get(), nullptr);
    writePem(caFile_, other.get());
  } else {
    writePem(caFile_, ca.get());
  }

  tls_->ctx = SSL_CTX_new(TLS_server_method());
  check(tls_->ctx != nullptr, "TLS context");
  check(SSL_CTX_use_certificate(tls_->ctx, leaf.get()) == 1, "certificate in use");
  check(SSL_CTX_use_PrivateKey(tls_->ctx, leafKey.get()) == 1, "key in use");

  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  check(listenFd_ >= 0, "socket");
  // The zeroed address leaves port 0, so bind takes any free loopback port, which getsockname then
  // reads back into port_.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  check(bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  check(listen(listenFd_, 8) == 0, "listen");
  socklen_t length = sizeof address;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  check(pipe(stopPipe_) == 0, "pipe");
  thread_ = std::thread([this] { serve(); });
}

TlsTestServer::~TlsTestServer() {
  // The byte is never read, so the pipe stays readable and ends serve's poll as well as any Silent
  // or Endless loop in progress.
  if (write(stopPipe_[1], "x", 1) < 0) { /* the thread also ends when the socket closes */ }
  if (thread_.joinable()) thread_.join();
  close(listenFd_);
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

std::string TlsTestServer::hostPort() const { return "127.0.0.1:" + std::to_string(port_); }

void TlsTestServer::reply(CannedReply reply) {
  std::lock_guard lock(mutex_);
  replies_.push_back(std::move(reply));
}

void TlsTestServer::setHandler(std::function<CannedReply(const ReceivedRequest&)> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<ReceivedRequest> TlsTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int TlsTestServer::handshakes() const {
  std::lock_guard lock(mutex_);
  return handshakes_;
}

void TlsTestServer::serve() {
  while (true) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, is retried; the stop pipe is checked
    // before accept, so connections still waiting then are never served.
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    // Connections are served one at a time on this thread, so a Silent or Endless reply holds back
    // every later connection.
    serveConnection(fd);
    close(fd);
  }
}

void TlsTestServer::serveConnection(int fd) {
  SSL* ssl = SSL_new(tls_->ctx);
  SSL_set_fd(ssl, fd);
  struct Done {
    SSL* ssl;
    ~Done() { SSL_free(ssl); }
  } done{ssl};
  // A failed handshake, for example a client refusing the certificate, returns before the count,
  // so handshakes_ counts completed handshakes only.
  if (SSL_accept(ssl) != 1) return;
  {
    std::lock_guard lock(mutex_);
    ++handshakes_;
  }
  // The request: header lines up to the empty line, then Content-Length bytes of body.
  std::string data;
  char buffer[4096];
  std::size_t headerEnd;
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) return;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ReceivedRequest request;
  const std::string head = data.substr(0, headerEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  // From a request line such as "POST /pay HTTP/1.1", method is the text before the first space,
  // "POST", and path lies between the first and last spaces, "/pay".
  request.method = first.substr(0, first.find(' '));
  const std::size_t pathStart = first.find(' ') + 1;
  request.path = first.substr(pathStart, first.rfind(' ') - pathStart);
  std::size_t contentLength = 0;
  // Each header line starts two bytes after the previous CRLF; the last one runs to the end of
  // head. A later Content-Length overrides an earlier one.
  while (lineEnd != std::string::npos && lineEnd < head.size()) {
    const std::size_t next = head.find("\r\n", lineEnd + 2);
    const std::string line = head.substr(lineEnd + 2, (next == std::string::npos ? head.size() : next) - lineEnd - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      if (!value.empty() && value.front() == ' ') value.erase(0, 1);
      request.headers.emplace_back(line.substr(0, colon), value);
      if (strcasecmp(line.substr(0, colon).c_str(), "Content-Length") == 0)
        contentLength = static_cast<std::size_t>(std::stoul(value));
    }
    lineEnd = next;
  }
  // Bytes that arrived with the headers after the blank line already start the body; reading stops
  // once it holds at least contentLength bytes, keeping any extra.
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < contentLength) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) return;
    request.body.append(buffer, static_cast<std::size_t>(n));
  }

  // The request is recorded before its reply is chosen; the handler runs with mutex_ held, so it
  // must not call reply, setHandler, requests or handshakes.
  CannedReply reply{404, "", "text/plain"};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (!replies_.empty()) {
      reply = std::move(replies_.front());
      replies_.pop_front();
    } else if (handler_) {
      reply = handler_(request);
    }
  }
  switch (reply.mode) {
    // Close sends nothing; serve then closes the socket, so the client sees the connection end
    // without a response.
    case CannedReply::Mode::Close: return;
    case CannedReply::Mode::Silent: {
      // Until the client gives up or the server stops.
      pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      while (poll(fds, 2, -1) >= 0) {
        if (fds[1].revents) return;
        // Client bytes are read and thrown away; a read of zero or less means the client closed or
        // failed.
        if (fds[0].revents && SSL_read(ssl, buffer, sizeof buffer) <= 0) return;
      }
      return;
    }
    case CannedReply::Mode::Endless: {
      const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + statusText(reply.status) +
                               "\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\n\r\n";
      // The block doubles until it reaches 16384 bytes: an empty body becomes "x" repeated 16384
      // times, and a 10-byte body becomes 20480 bytes.
      std::string block = reply.body.empty() ? std::string("x") : reply.body;
      while (block.size() < 16384) block += block;
      if (!sendAll(ssl, head)) return;
      // Until the client hangs up (the write fails) or the server stops.
      pollfd fds[2] = {{fd, POLLOUT, 0}, {stopPipe_[0], POLLIN, 0}};
      while (poll(fds, 2, -1) >= 0) {
        if (fds[1].revents) return;
        if ((fds[0].revents & (POLLERR | POLLHUP)) || !sendAll(ssl, block)) return;
      }
      return;
    }
    case CannedReply::Mode::CutOff:
    case CannedReply::Mode::Normal: break;
  }
  // CutOff announces the full length but sends half: a 10-byte body gets Content-Length: 10 and 5
  // bytes, then the connection closes.
  const std::string body = reply.mode == CannedReply::Mode::CutOff ? reply.body.substr(0, reply.body.size() / 2)
                                                                     : reply.body;
  const std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " " + statusText(reply.status) +
                             "\r\nContent-Type: " + reply.contentType +
                             "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
  if (sendAll(ssl, answer)) SSL_shutdown(ssl);
}

}  // namespace kvtest
