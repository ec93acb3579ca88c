/*
 * Runs one blocking HTTPS exchange per call on a fresh libcurl easy handle. Send and
 * TestConnection each first refuse a CA file held by the open database, set up libcurl once per
 * process, apply the shared settings from secure, and then perform. Send builds the URL and header
 * list and streams the answer into a size-capped Sink through collect. It then maps the outcome to
 * an HttpResponse, checking the size limit before any other failure. TestConnection stops after
 * the connect and the TLS handshake, and unique_ptr deleters free the handle and header list on
 * every return path.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/runtime/DatabaseFiles.h"

namespace kv::net {

namespace {

// curl_global_init must run before any easy handle exists and is not thread-safe, so call_once
// runs it exactly once even when the first requests start on several threads together.
void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// Where the answer's body goes; a piece that would take it past the limit ends the transfer.
struct Sink {
  // Refers to the response's own body, so collected bytes land straight in the HttpResponse; the
  // Sink must not outlive it.
  std::string& body;
  std::size_t limit;
  // Set by collect when it refuses a piece, so Send can tell a write stopped by the limit from any
  // other transfer failure.
  bool tooLarge = false;
};

// The libcurl write callback; n is the piece's size in bytes. The room left is the limit minus the
// body so far, and min keeps that subtraction from wrapping. Example: limit 100, body 90, a
// 20-byte piece leaves room 10, so the piece is refused and nothing of it is appended. A 10-byte
// piece fits exactly.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<Sink*>(target);
  const std::size_t n = size * count;
  if (n > sink.limit - std::min(sink.limit, sink.body.size())) {
    sink.tooLarge = true;
    return 0;  // any count but n ends the transfer
  }
  sink.body.append(data, n);
  return n;
}

// Formats the limit for the refusal text. The default 64 << 20 gives "64 MB", while 1000000 is no
// whole number of 1 << 20 and gives "1000000 bytes".
std::string sizeText(std::size_t bytes) {
  constexpr std::size_t mb = std::size_t{1} << 20;
  return bytes % mb == 0 ? std::to_string(bytes / mb) + " MB" : std::to_string(bytes) + " bytes";
}

std::string url(const std::string& host, int port, const std::string& path) {
  std::string u("https://");
  u.append(host);
  if (port > 0) u.append(":").append(std::to_string(port));
  if (path.empty() || path.front() != '/') u.push_back('/');
  u.append(path);
  return u;
}

// The settings every connection shares: HTTPS only, full certificate checks, no redirects, the
// time limit, and the extra authorities beside the system's.
void secure(CURL* c, const TlsOptions& tls, char* errorText) {
  // libcurl writes its detailed message into this buffer, which must stay alive until perform
  // returns; reasonOf prefers it to the code's generic text.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  // NOSIGNAL keeps libcurl from using signals for its timeouts, which is needed when transfers run
  // on threads other than the main one.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // With only https allowed and redirects off, libcurl never moves to another URL, so the
  // credentials set in Send go to the named host alone.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // VERIFYPEER checks the chain against the trusted authorities, and VERIFYHOST 2 requires the
  // certificate to match the host name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  if (!tls.caFile.empty()) {
    // CAINFO replaces the default bundle; the system's folder of authorities keeps them trusted.
    curl_easy_setopt(c, CURLOPT_CAINFO, tls.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_CAPATH, "/etc/ssl/certs");
  }
  // One millisecond limit bounds both the connect phase and the whole transfer.
  const long ms = TimeLimitMs(tls.timeoutSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
}

// A zero first byte means libcurl left no detail in the buffer.
std::string reasonOf(CURLcode code, const char* errorText) {
  return errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
}

}  // namespace

// A refusal comes only when a CA file is named and HeldByDatabase reports it; an empty path or any
// other file gives "" and the file is used.
std::string CaFileRefusal(const TlsOptions& tls) {
  if (tls.caFile.empty() || !HeldByDatabase(tls.caFile)) return {};
  return "The certificate file " + tls.caFile + " is a file of the open ledger; it is not read.";
}

// A limit out of range would overflow the conversion (or, negative, be refused and leave none).
long TimeLimitMs(double seconds) {
  if (!(seconds > 0 && seconds <= 3600)) seconds = 60;
  return static_cast<long>(std::ceil(seconds * 1000));
}

// Example: "db.local:5984" gives {"db.local", 5984}, while "db.local:" and "db.local:x1" are
// returned whole with port 0. Text with several colons, such as a bare IPv6 address, is also kept
// whole. At most five digits keep stoi from overflowing int.
std::pair<std::string, int> SplitHostPort(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || text.find(':') != colon) return {text, 0};
  const std::string digits = text.substr(colon + 1);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return {text, 0};
  return {text.substr(0, colon), std::stoi(digits)};
}

HttpResponse Send(const HttpRequest& request, const TlsOptions& tls) {
  HttpResponse response;
  // Checked before any libcurl call, so a refused file is never opened.
  if (std::string refusal = CaFileRefusal(tls); !refusal.empty()) {
    response.error = CURLE_SSL_CACERT_BADFILE;
    response.connectFailed = true;
    response.reason = std::move(refusal);
    return response;
  }
  initOnce();
  Easy c(curl_easy_init());
  if (!c) {
    response.error = CURLE_FAILED_INIT;
    response.connectFailed = true;
    response.reason = curl_easy_strerror(CURLE_FAILED_INIT);
    return response;
  }
  // Zero-filled so that reasonOf can tell whether libcurl wrote a message.
  char errorText[CURL_ERROR_SIZE] = {};
  secure(c.get(), tls, errorText);
  const std::string address = url(request.host, request.port, request.path);
  curl_easy_setopt(c.get(), CURLOPT_URL, address.c_str());

  HeaderList headers;
  // curl_slist_append returns the list's head, which for a non-empty list is the pointer already
  // held. Releasing before reset keeps unique_ptr from freeing the list it is about to hold. On a
  // null return the held list is kept as it is, and that header is left out.
  auto add = [&headers](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown) {
      (void)headers.release();
      headers.reset(grown);
    }
  };
  add("Expect:");  // no 100-continue pause before the body
  for (const auto& [name, value] : request.headers) add(name + ": " + value);
  curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());

  // Any method but "GET" is sent as POST. POSTFIELDS does not copy the body, so request.body must
  // stay unchanged until perform returns.
  if (request.method == "GET") {
    curl_easy_setopt(c.get(), CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  // Basic credentials are set only when a user is given; UNRESTRICTED_AUTH 0 keeps them from being
  // sent to any other host.
  if (!request.user.empty()) {
    curl_easy_setopt(c.get(), CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(c.get(), CURLOPT_USERNAME, request.user.c_str());
    curl_easy_setopt(c.get(), CURLOPT_PASSWORD, request.password.c_str());
    curl_easy_setopt(c.get(), CURLOPT_UNRESTRICTED_AUTH, 0L);
  }
  // An announced length over the limit is refused before any of the body is read.
  curl_easy_setopt(c.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(tls.maxAnswerBytes));
  Sink sink{response.body, tls.maxAnswerBytes};
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(c.get());
  // Read even after a failure: status stays 0 when no answer came.
  curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &response.status);
  // Checked first because a refused write makes perform return a write error, which would
  // otherwise be reported as an ordinary failure. CURLE_FILESIZE_EXCEEDED covers an announced
  // length over the limit. The swap drops the partial body and frees its memory.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = CURLE_FILESIZE_EXCEEDED;
    response.tooLarge = true;
    response.reason = "The answer is larger than " + sizeText(tls.maxAnswerBytes) + ".";
    std::string().swap(response.body);
    return response;
  }
  if (code != CURLE_OK) {
    curl_off_t handshake = 0;
    // The handshake time stays 0 when the TLS handshake never completed, which marks the failure
    // as one before the request went out.
    curl_easy_getinfo(c.get(), CURLINFO_APPCONNECT_TIME_T, &handshake);
    response.error = code;
    response.connectFailed = handshake == 0;
    response.reason = reasonOf(code, errorText);
    return response;
  }
  // A non-2xx answer keeps error 0 and the body but gets a reason, and ok() is false.
  if (!response.ok()) response.reason = "The server answered with HTTP status " + std::to_string(response.status) + ".";
  return response;
}

// reason is set to the refusal, which is "" for an allowed file, and it stays "" on success.
// CONNECT_ONLY stops perform after the connect and handshake with all of secure's checks, sending
// no request. The handle's cleanup then closes the connection.
long TestConnection(const std::string& host, int port, const TlsOptions& tls, std::string& reason) {
  reason = CaFileRefusal(tls);
  if (!reason.empty()) return CURLE_SSL_CACERT_BADFILE;
  initOnce();
  Easy c(curl_easy_init());
  if (!c) {
    reason = curl_easy_strerror(CURLE_FAILED_INIT);
    return CURLE_FAILED_INIT;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  secure(c.get(), tls, errorText);
  const std::string address = url(host, port, "/");
  curl_easy_setopt(c.get(), CURLOPT_URL, address.c_str());
  curl_easy_setopt(c.get(), CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode code = curl_easy_perform(c.get());
  if (code != CURLE_OK) reason = reasonOf(code, errorText);
  return code;
}

}  // namespace kv::net
