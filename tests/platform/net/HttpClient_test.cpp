// The HTTPS client against a server of the test's own on 127.0.0.1, trusted through its CA file:
// what reaches the server, and each way an exchange can fail.
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Files.h"
#include "support/TempFolder.h"
#include "support/TlsTestServer.h"

using kvtest::CannedReply;
using kvtest::TlsTestServer;
namespace net = kv::net;

namespace {

// Builds the POST used by every exchange here. The path has no leading slash, yet the server
// receives "/cgi/offx".
net::HttpRequest post(const TlsTestServer& server, std::string body) {
  net::HttpRequest r;
  r.host = "127.0.0.1";
  r.port = server.port();
  r.path = "cgi/ofx";
  r.headers = {{"User-Agent", "QWIN"}, {"Content-Type", "application/x-ofx"}};
  r.body = std::move(body);
  return r;
}

// Points the client at the test server's own CA file so its certificate can be checked. The time
// limit is in seconds and defaults to 10.
net::TlsOptions trusting(const TlsTestServer& server, double timeout = 10) {
  net::TlsOptions tls;
  tls.caFile = server.caFile();
  tls.timeoutSeconds = timeout;
  return tls;
}

}  // namespace

TEST(HttpClient, PostsTheBodyWithTheGivenHeadersAndReadsTheWholeAnswer) {
  TlsTestServer server;
  // Adding "end" makes the answer 5003 bytes, so a body that arrives whole shows the client joined
  // several reads.
  const std::string big(5000, 'x');  // more than one read of the answer
  server.reply({200, big + "end"});
  auto request = post(server, "<OFX>\r\nbody");
  // The body "<OFX>\r\nbody" is 11 bytes, so this caller-supplied length matches it despite the
  // leading space.
  request.headers.emplace_back("Content-Length", " 11");
  const net::HttpResponse response = net::Send(request, trusting(server));
  ASSERT_TRUE(response.ok()) << response.reason;
  EXPECT_EQ(response.body, big + "end");
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].path, "/cgi/ofx");
  EXPECT_EQ(received[0].body, "<OFX>\r\nbody");
  EXPECT_EQ(received[0].header("User-Agent"), "QWIN");
  EXPECT_EQ(received[0].header("Content-Type"), "application/x-ofx");
  // Exactly one Content-Length reaches the server, so the caller's header takes the place of any
  // the client would add rather than sitting beside it.
  EXPECT_EQ(received[0].headerCount("Content-Length"), 1) << "our header replaces the client's own";
  // An empty value, as for an absent header, shows no Expect header was sent with the body.
  EXPECT_EQ(received[0].header("Expect"), "");
}

TEST(HttpClient, SendsCredentialsOnlyWhenAUserIsGiven) {
  TlsTestServer server;
  // Replies are queued and served in order, one per exchange.
  server.reply({200, "a"});
  server.reply({200, "b"});
  auto request = post(server, "x");
  ASSERT_TRUE(net::Send(request, trusting(server)).ok());
  request.user = "jo";
  request.password = "pw";
  ASSERT_TRUE(net::Send(request, trusting(server)).ok());
  const auto received = server.requests();
  EXPECT_EQ(received[0].header("Authorization"), "");
  // Only the second exchange, made after user and password were set, carries a Basic Authorization
  // header.
  EXPECT_EQ(received[1].header("Authorization"), "Basic am86cHc=");
}

TEST(HttpClient, EachFailureIsReportedWithItsReason) {
  struct Case {
    const char* name;
    TlsTestServer::Certificate certificate;
    CannedReply reply;
    bool connectFailed;
    long status;
  };
  // Certificate failures are connect failures with status 0. "HTTP 500" and "cut off" keep the
  // status line's code but are still not ok, since a 200 whose body stops short fails. "closed"
  // and "silent" get no status line, so they report 0.
  const Case cases[] = {
      {"unknown issuer", TlsTestServer::Certificate::UnknownIssuer, {}, true, 0},
      {"wrong host name", TlsTestServer::Certificate::WrongHost, {}, true, 0},
      {"HTTP 500", TlsTestServer::Certificate::Trusted, {500, "oops"}, false, 500},
      {"cut off", TlsTestServer::Certificate::Trusted, {200, "0123456789", "text/plain", CannedReply::Mode::CutOff},
       false, 200},
      {"closed", TlsTestServer::Certificate::Trusted, {200, "", "text/plain", CannedReply::Mode::Close}, false, 0},
      {"silent", TlsTestServer::Certificate::Trusted, {200, "", "text/plain", CannedReply::Mode::Silent}, false, 0},
  };
  for (const Case& c : cases) {
    TlsTestServer server(c.certificate);
    server.reply(c.reply);
    // The silent server is given up on at the limit, which leaves the handshake room on a loaded
    // machine (one cut short there is a failed connection).
    const double limit = c.reply.mode == CannedReply::Mode::Silent ? 2 : 10;
    const net::HttpResponse response = net::Send(post(server, "x"), trusting(server, limit));
    EXPECT_FALSE(response.ok()) << c.name;
    EXPECT_FALSE(response.reason.empty()) << c.name;
    EXPECT_EQ(response.connectFailed, c.connectFailed) << c.name << ": " << response.reason;
    EXPECT_EQ(response.status, c.status) << c.name;
    // A failed certificate check must leave the server's log empty, so no request was written
    // before verification.
    if (c.connectFailed) {
      EXPECT_TRUE(server.requests().empty()) << c.name << ": nothing is sent to an unchecked peer";
    }
  }
}

TEST(HttpClient, AnAnswerPastTheSizeLimitEndsTheExchange) {
  // 1 << 20 is 1048576 bytes, the 1 MB the refusal message names.
  constexpr std::size_t limit = std::size_t{1} << 20;
  struct Case {
    const char* name;
    CannedReply reply;
    bool taken;
  };
  // The limit applies to error pages too, and it is inclusive: a body of exactly limit bytes is
  // taken, and limit + 1 is refused.
  const Case cases[] = {
      {"endless body", {200, "<MESSAGE>more", "text/plain", CannedReply::Mode::Endless}, false},
      {"announced length over the limit", {200, std::string(limit + 1, 'x')}, false},
      {"an error page over the limit", {500, std::string(limit + 1, 'x')}, false},
      {"exactly the limit", {200, std::string(limit, 'x')}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsTestServer server;
    server.reply(c.reply);
    net::TlsOptions tls = trusting(server);
    tls.maxAnswerBytes = limit;
    const net::HttpResponse response = net::Send(post(server, "x"), tls);
    if (c.taken) {
      EXPECT_TRUE(response.ok()) << response.reason;
      EXPECT_EQ(response.body.size(), limit);
      continue;
    }
    EXPECT_TRUE(response.tooLarge);
    EXPECT_FALSE(response.connectFailed);
    // Every refused case must report error 63 with an empty body, so no part of an oversized
    // answer is handed back.
    EXPECT_EQ(response.error, 63);
    EXPECT_EQ(response.reason, "The answer is larger than 1 MB.");
    EXPECT_TRUE(response.body.empty());
  }
}

TEST(HttpClient, ATimeLimitOutOfRangeTakesTheDefault) {
  const double huge = 1e30, nan = std::nan(""), inf = HUGE_VAL;
  // Seconds become milliseconds (0.3 gives 300, 3600 gives 3600000). Anything not in (0, 3600],
  // including NaN, infinity, 0 and negatives, falls back to 60000.
  const std::pair<double, long> cases[] = {{0.3, 300},     {1, 1000},     {3600, 3600000}, {huge, 60000},
                                           {3600.5, 60000}, {nan, 60000}, {inf, 60000},     {0, 60000},
                                           {-1, 60000}};
  for (const auto& [seconds, ms] : cases) EXPECT_EQ(net::TimeLimitMs(seconds), ms) << seconds;
}

TEST(HttpClient, ServerNotTrustedWithoutTheCaFile) {
  TlsTestServer server;
  server.reply({200, "never"});
  // Default options carry no CA file, so the test server's authority is unknown, the handshake
  // fails, and nothing is sent.
  net::TlsOptions system;
  system.timeoutSeconds = 5;
  const net::HttpResponse response = net::Send(post(server, "x"), system);
  EXPECT_TRUE(response.connectFailed);
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, TestConnectionMakesTheCheckedHandshakeOnly) {
  TlsTestServer good, bad(TlsTestServer::Certificate::WrongHost);
  std::string reason;
  // TestConnection returns 0 on a verified handshake and sends no request; on failure it returns
  // nonzero and fills reason.
  EXPECT_EQ(net::TestConnection("127.0.0.1", good.port(), trusting(good), reason), 0) << reason;
  EXPECT_TRUE(good.requests().empty());
  EXPECT_NE(net::TestConnection("127.0.0.1", bad.port(), trusting(bad), reason), 0);
  EXPECT_FALSE(reason.empty());
}

// A CA file that is the open ledger's (its database file or a file its engine keeps beside it,
// under any name) is never handed to the transport: reading it in this process would drop the
// ledger's locks. Each holds the server's authority, so only the refusal keeps the exchange from
// working; nothing is sent.
TEST(HttpClient, TheOpenLedgersFilesAreNeverReadAsTheCaFile) {
  TlsTestServer server;
  kvtest::TempFolder dir;
  // The ledger, its "-wal" companion and a differently named symlink to the ledger all hold the
  // server's real authority. So if any of them were read, the exchange would succeed.
  const std::string ledger = dir.file("hv001.sqlite");
  const std::string authority = kv::ReadWholeFile(server.caFile());
  kv::WriteWholeFile(ledger, authority);
  kv::WriteWholeFile(ledger + "-wal", authority);
  std::filesystem::create_symlink(ledger, dir.file("ca.pem"));
  // The hold must be taken before the checks, since the refusal applies to files of the ledger
  // that is open.
  const kv::DatabaseFileHold open(ledger);
  for (const std::string& caFile : {ledger, ledger + "-wal", dir.file("ca.pem")}) {
    SCOPED_TRACE(caFile);
    net::TlsOptions tls = trusting(server);
    tls.caFile = caFile;
    const std::string refusal = "The certificate file " + caFile + " is a file of the open ledger; it is not read.";
    EXPECT_EQ(net::CaFileRefusal(tls), refusal);
    const net::HttpResponse response = net::Send(post(server, "x"), tls);
    // Send and TestConnection both report the refusal as code 77 with the same text, and Send
    // counts it as a failed connection.
    EXPECT_EQ(response.error, 77);
    EXPECT_TRUE(response.connectFailed);
    EXPECT_EQ(response.reason, refusal);
    std::string reason;
    EXPECT_EQ(net::TestConnection("127.0.0.1", server.port(), tls, reason), 77);
    EXPECT_EQ(reason, refusal);
  }
  EXPECT_TRUE(server.requests().empty());
  // An ordinary CA file outside the ledger gets an empty refusal, meaning it may be read.
  EXPECT_EQ(net::CaFileRefusal(trusting(server)), "");
}

TEST(HttpClient, SplitHostPort) {
  // A trailing ":digits" becomes the port. With no colon the port is 0. An empty port after the
  // colon leaves the whole text as host, and "::1" with several colons stays whole with port 0.
  EXPECT_EQ(net::SplitHostPort("127.0.0.1:8443"), (std::pair<std::string, int>{"127.0.0.1", 8443}));
  EXPECT_EQ(net::SplitHostPort("ofx.example.com"), (std::pair<std::string, int>{"ofx.example.com", 0}));
  EXPECT_EQ(net::SplitHostPort("host:"), (std::pair<std::string, int>{"host:", 0}));
  EXPECT_EQ(net::SplitHostPort("::1"), (std::pair<std::string, int>{"::1", 0}));
}
