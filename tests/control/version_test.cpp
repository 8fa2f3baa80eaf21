/*
 * Tests the version check against a small HTTP server running in a thread of the same process.
 * Each test starts a server with a prepared reply, points the environment variables at its port,
 * runs the check and compares its result and printed text. Destroying the server waits for its
 * thread, so a test that starts one must also make the check connect to it.
 */
#include "control/version.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "support/kvtest.h"

namespace kv {
namespace {

// A listener on 127.0.0.1 that takes one connection, keeps the request and
// answers with a fixed reply (or with nothing when `silent`).
class Server {
 public:
  // The socket is already listening when the constructor returns, so the client can connect at
  // once, even before the thread reaches accept.
  explicit Server(std::string reply, bool silent = false) : reply_(std::move(reply)), silent_(silent) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reports.
    a.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    EXPECT_EQ(::listen(fd_, 1), 0);
    thread_ = std::thread([this] { serve(); });
  }
  ~Server() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  // Joining first ensures that the whole request has been stored and that the thread no longer
  // writes to it.
  const std::string& request() {
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  void serve() {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    char buf[4096];
    // The request may arrive in several pieces; the blank line marks the end of its header.
    while (request_.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request_.append(buf, static_cast<std::size_t>(n));
    }
    if (silent_) {
      ::recv(c, buf, sizeof buf, 0);  // until the client gives up
    } else {
      ::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    }
    ::close(c);
  }

  std::string reply_;
  bool silent_;
  int fd_ = -1;
  int port_ = 0;
  std::string request_;
  std::thread thread_;
};

// A null host removes the variable, which is different from setting it to an empty text.
void point_at(const char* host, int port) {
  if (host) ::setenv(kVersionHostVar, host, 1);
  else ::unsetenv(kVersionHostVar);
  ::setenv(kVersionPortVar, std::to_string(port).c_str(), 1);
}

std::string ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

struct Checked {
  int result;
  std::string out;
};

// The result is stored from inside the captured call, since the capture itself returns the printed
// text.
Checked check(int mode) {
  Checked r{};
  r.out = kvtest::capture_stdout([&] { r.result = kv_check_version(mode); }).out;
  return r;
}

TEST(VersionCheck, SendsTheRequestAndReportsANewerVersion) {
  // The newline is stripped before the version is printed, but the -rc1 ending is kept.
  Server s(ok("v0.9.3-rc1\n"));
  point_at("127.0.0.1", s.port());
  const Checked r = check(0);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.out, "  *** A newer KALVENTO-beta version (v0.9.3-rc1) exists. Please update your installation.***\n");
  EXPECT_EQ(s.request(),
            "GET /download/VERSION HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/plain\r\n"
            "Connection: close\r\nUser-Agent: KALVENTO / v0.9.2 \r\n\r\n");
}

TEST(VersionCheck, ComparesMajorMinorPatch) {
  struct Case {
    const char* body;
    int mode;
    int result;
    const char* out;
  };
  // The parts are compared as numbers: 0.10.0 and 0.9.10 are newer than 0.9.2, though as text they
  // would sort before it. Mode 1 also reports that the installation is up to date; mode 0 says
  // nothing then. The last entry has a number too large for a 32-bit integer.
  const Case cases[] = {
      {"0.10.0", 0, 1, "  *** A newer KALVENTO-beta version (0.10.0) exists. Please update your installation.***\n"},
      {"1.0.0\r\n", 1, 1, "  *** A newer KALVENTO-beta version (1.0.0) exists. Please update your installation.***\n"},
      {"v0.8.5", 1, 0, "  KALVENTO-beta is up to date.\n"},
      {"v0.8.5", 0, 0, ""},
      {"v0.9.2\n\n", 1, 0, "  KALVENTO-beta is up to date.\n"},
      {"v0.9.10", 0, 1, "  *** A newer KALVENTO-beta version (v0.9.10) exists. Please update your installation.***\n"},
      // Not a version text: ignored, whatever the mode.
      {"v1.2", 1, 0, ""},
      {"<b>v9.9.9</b>", 1, 0, ""},
      {"v9.9.9 \x1b[2J", 1, 0, ""},
      {"9.9.9/../x", 1, 0, ""},
      {"99999999999.0.0", 1, 0, ""},
  };
  for (const Case& c : cases) {
    Server s(ok(c.body));
    point_at("127.0.0.1", s.port());
    const Checked r = check(c.mode);
    EXPECT_EQ(r.result, c.result) << c.body;
    EXPECT_EQ(r.out, c.out) << c.body;
  }
}

TEST(VersionCheck, OnlyTheFirst4095BytesAreRead) {
  std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
  std::string body;
  while (head.size() + body.size() < 4095 - 7) body += "x\n";
  // The head has 38 bytes, so 4050 bytes of filler bring the text to 4088, and the seven bytes of
  // the v0.9.5 line end at 4095. The filler lines are not versions and must be passed over.
  body.resize(4095 - 7 - head.size(), '\n');
  body += "v0.9.5\n";  // ends exactly at byte 4095
  body += "v2.0.0\n" + std::string(5000 - 4095 - 7, '\n');
  ASSERT_EQ(head.size() + body.size(), 5000u);
  Server s(head + body);
  point_at("127.0.0.1", s.port());
  const Checked r = check(0);
  EXPECT_EQ(r.result, 1);
  EXPECT_NE(r.out.find("(v0.9.5)"), std::string::npos) << r.out;
}

TEST(VersionCheck, SilentWhenItCannotAsk) {
  {
    // The body holds a newer version in both replies, so any output would show that the status
    // line had been ignored.
    Server s("HTTP/1.1 404 Not Found\r\n\r\nv9.9.9\n");
    point_at("127.0.0.1", s.port());
    const Checked r = check(1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "");
  }
  {
    // The code 2000 begins with 200 but must not be taken for it.
    Server s("HTTP/1.1 2000 OK\r\n\r\nv9.9.9\n");
    point_at("127.0.0.1", s.port());
    EXPECT_EQ(check(1).out, "");
  }
  // A refused connection: a port nobody listens on any more.
  int port;
  {
    // The socket is bound to obtain a free port number but never listens, and closing it leaves
    // the port without a listener.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    ::close(fd);
  }
  point_at("127.0.0.1", port);
  Checked r = check(1);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.out, "");

  // No setting, an empty one, or a host that would break the request line:
  // nothing is asked.
  for (const char* host : {static_cast<const char*>(nullptr), "", "127.0.0.1\r\nX-Injected: 1"}) {
    point_at(host, port);
    r = check(1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "");
  }
  ::unsetenv(kVersionHostVar);
  ::unsetenv(kVersionPortVar);
}

TEST(VersionCheck, GivesUpOnAServerThatNeverAnswers) {
  // The check has to give up by its own time limit. Closing its connection then ends the server's
  // waiting recv, which lets the destructor join the thread.
  Server s("", true);
  point_at("127.0.0.1", s.port());
  const Checked r = check(1);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.out, "");
  ::unsetenv(kVersionHostVar);
}

TEST(VersionCheck, VersionFields) {
  std::string a, b, c, d, e;
  EXPECT_EQ(kv_get_version_long(a, b, c, d, e), 1);
  // The first field keeps the leading v, and the last two are empty for a version without an
  // ending.
  EXPECT_EQ(a, "v0");
  EXPECT_EQ(b, "9");
  EXPECT_EQ(c, "2");
  EXPECT_EQ(d, "");
  EXPECT_EQ(e, "");
  std::string m, n;
  kv_get_version(m, n);
  EXPECT_EQ(m + "." + n, "v0.9");
}

}  // namespace
}  // namespace kv
