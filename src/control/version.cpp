/*
 * Asks a configured host over plain HTTP for the newest version text and reports when its three
 * numbers exceed those of this program; it also cuts the program's own version text into fields.
 * The check runs in one direction: settings are validated, the request is built, kv_http_get
 * fetches the reply, the status line is tested, and the last line is parsed and compared. Any step
 * that fails ends it with 0 and no message, so the network cannot stop a run.
 */
#include "control/version.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "control/cmdline.h"

namespace kv {

namespace {
constexpr const char* kProgramName = "KALVENTO-beta";
constexpr const char* kVersionPath = "download/VERSION";
// Spent twice at most: one deadline covers connecting and sending, a fresh one covers receiving.
// The name lookup comes before either starts.
constexpr int kTimeoutMs = 3000;

// Plain ASCII ranges, so the locale has no influence on what counts as a digit or letter.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A host name of letters, digits, dots and dashes: nothing that could end
// the request's header line.
bool valid_host(std::string_view h) {
  // 253 characters is the longest host name DNS allows.
  if (h.empty() || h.size() > 253) return false;
  for (char c : h)
    if (!is_alnum(c) && c != '.' && c != '-') return false;
  return true;
}

// Port from the setting: 80 when unset or empty, -1 when it is not a port.
int setting_port() {
  const char* p = std::getenv(kVersionPortVar);
  if (!p || !*p) return 80;
  int v = 0;
  const char* end = p + std::strlen(p);
  const auto r = std::from_chars(p, end, v);
  // The whole text must be a number: "80x" stops before the end and "70000" is out of range, so
  // both give -1, and the caller then skips the check instead of falling back to 80.
  if (r.ec != std::errc() || r.ptr != end || v < 1 || v > 65535) return -1;
  return v;
}

// One decimal number; false when absent or too large.
bool number(std::string_view s, std::size_t& i, int& v) {
  const std::size_t start = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  // Needs at least one digit. On success i stands just behind the number, where parse_version
  // expects the next dot.
  if (i == start) return false;
  const auto r = std::from_chars(s.data() + start, s.data() + i, v);
  return r.ec == std::errc();
}

// Version text v?N.N.N followed by an optional suffix of letters, digits,
// dots and dashes; anything else is not a version.
bool parse_version(std::string_view s, int n[3]) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == 'v') ++i;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (i >= s.size() || s[i] != '.') return false;
      ++i;
    }
    if (!number(s, i, n[k])) return false;
  }
  // The suffix is checked but not stored, so "v1.12.3-rc1" gives 1, 12, 3 and compares equal to
  // "1.12.3". With "1.2" the missing second dot has already failed above.
  for (; i < s.size(); ++i)
    if (!is_alnum(s[i]) && s[i] != '.' && s[i] != '-') return false;
  return true;
}

// "HTTP/1.x 200" at the start of the reply.
bool status_ok(std::string_view reply) {
  const std::size_t eol = reply.find_first_of("\r\n");
  const std::string_view line = reply.substr(0, eol);
  if (line.substr(0, 5) != "HTTP/") return false;
  const std::size_t sp = line.find(' ');
  // The character after the code must be a blank or the end of the line, which rejects "2000". The
  // index is in range because a match on "200" proves the line has at least sp + 4 characters.
  return sp != std::string_view::npos && line.substr(sp + 1, 3) == "200" &&
         (line.size() == sp + 4 || line[sp + 4] == ' ');
}

// Waits for the socket to become ready for `events` until the deadline.
bool wait_for(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Worked out anew on each pass, so a signal that interrupts poll does not lengthen the total
    // wait. Stopping at 0 also keeps a negative timeout, which means wait forever, from reaching
    // poll.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    // Readiness includes error and hang-up, so the callers must still look at the outcome of the
    // socket operation.
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

// Closes the descriptor on every way out of kv_http_get; -1 means nothing to close.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

int kv_http_get(const char* request, char* reply, std::size_t size, const char* host, int port) {
  if (!request || !reply || size < 1 || !host) return 0;
  // From here on, an early failure leaves the caller an empty string.
  reply[0] = '\0';
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return 0;
  sockaddr_in addr{};
  for (const addrinfo* a = list; a; a = a->ai_next)  // the last address of the list
    if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) std::memcpy(&addr, a->ai_addr, sizeof addr);
  ::freeaddrinfo(list);
  // The address was zeroed, so its family is still unset if no entry of the list was copied.
  if (addr.sin_family != AF_INET) return 0;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));

  Socket s;
  s.fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s.fd < 0) return 0;
  // Non-blocking mode is what lets wait_for apply the deadlines; a blocking connect or recv could
  // hang far longer.
  const int flags = ::fcntl(s.fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(s.fd, F_SETFL, flags | O_NONBLOCK) < 0) return 0;

  using clock = std::chrono::steady_clock;
  auto deadline = clock::now() + std::chrono::milliseconds(kTimeoutMs);
  if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno != EINPROGRESS || !wait_for(s.fd, POLLOUT, deadline)) return 0;
    // A writable socket only says that the connection attempt has ended; SO_ERROR tells whether it
    // succeeded.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return 0;
  }

  const std::size_t n = std::strlen(request);
  std::size_t sent = 0;
  while (sent < n) {
    // May accept only part of the request, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the server into an error return instead of a SIGPIPE that would kill the program.
    const ssize_t w = ::send(s.fd, request + sent, n - sent, MSG_NOSIGNAL);
    if (w > 0) {
      sent += static_cast<std::size_t>(w);
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!wait_for(s.fd, POLLOUT, deadline)) return 0;
    } else {
      return 0;
    }
  }

  // The reply may come in several pieces: read until the server closes, the
  // buffer is full or the time is up.
  deadline = clock::now() + std::chrono::milliseconds(kTimeoutMs);
  std::size_t got = 0;
  while (got < size - 1) {
    // Running out of time is no failure in itself: what has arrived is kept, and the result is 1
    // if there is at least one byte.
    if (!wait_for(s.fd, POLLIN, deadline)) break;
    const ssize_t r = ::recv(s.fd, reply + got, size - 1 - got, 0);
    if (r > 0) got += static_cast<std::size_t>(r);
    else if (r == 0) break;
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return 0;
  }
  reply[got] = '\0';
  return got > 0 ? 1 : 0;
}

int kv_check_version(int mode) {
  const char* host = std::getenv(kVersionHostVar);
  // The host goes into the request header as it stands, so it must pass valid_host before the
  // request is built.
  if (!host || !*host || !valid_host(host)) return 0;
  const int port = setting_port();
  if (port < 0) return 0;

  char agent[1024];
  std::snprintf(agent, sizeof agent, "KALVENTO / %s %s", kv_version_text, "");
  char request[4096];
  // "Connection: close" makes the server end the connection after its reply, which ends the
  // receive loop without waiting for the deadline.
  std::snprintf(request, sizeof request,
                "GET /%s HTTP/1.1\r\nHost: %s\r\nAccept: text/plain\r\nConnection: close\r\nUser-Agent: %s\r\n\r\n",
                kVersionPath, host, agent);
  std::vector<char> reply(4096);
  if (!kv_http_get(request, reply.data(), reply.size(), host, port)) return 0;
  const std::string_view text(reply.data());
  if (!status_ok(text)) return 0;

  // The last non-empty line of the reply is the newest version text.
  std::string_view newest;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t e = std::min(text.find_first_of("\r\n", i), text.size());
    // The blank between CR and LF gives e equal to i and is skipped. The view points into reply,
    // which must outlive it. For a reply without a body this picks a header line, whose colon
    // parse_version refuses.
    if (e > i) newest = text.substr(i, e - i);
    i = e + 1;
  }
  newest = newest.substr(0, 255);

  int theirs[3], ours[3];
  if (!parse_version(newest, theirs) || !parse_version(kv_version_text, ours)) return 0;
  bool newer = false;
  // The first differing number decides, so 2.0.0 is newer than 1.9.9, and 1.10.0 is newer than
  // 1.9.9 because numbers are compared, not text.
  for (int k = 0; k < 3; ++k) {
    if (theirs[k] != ours[k]) {
      newer = theirs[k] > ours[k];
      break;
    }
  }
  if (newer) {
    const std::string v(newest);
    kv_printf_info("*** A newer %s version (%s) exists. Please update your installation.***", kProgramName,
                   v.c_str());
    return 1;
  }
  if (mode == 1) kv_printf_info("%s is up to date.", kProgramName);
  return 0;
}

int kv_get_version_long(std::string& f1, std::string& f2, std::string& f3, std::string& f4, std::string& f5) {
  std::string* out[5] = {&f1, &f2, &f3, &f4, &f5};
  for (std::string* o : out) o->clear();
  const std::string_view v(kv_version_text);
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Runs one past the end so that the last piece, which no separator follows, is stored too.
  // "v1.2.3-rc" gives "v1", "2", "3" and "rc".
  for (std::size_t i = 0; i <= v.size(); ++i) {
    if (i == v.size() || v[i] == '.' || v[i] == '-') {
      pieces.push_back(v.substr(start, i - start));
      start = i + 1;
    }
  }
  // Must come before the copy, since out has room for five fields; another count ends the run.
  if (pieces.size() < 3 || pieces.size() > 5)
    kv_printf_err(70, "kv_get_version_long: did not understand version string.");
  for (std::size_t k = 0; k < pieces.size(); ++k) *out[k] = std::string(pieces[k].substr(0, 79));
  return 1;
}

// Splits the whole text and drops the last three fields, so the same limits on the number of
// pieces apply.
int kv_get_version(std::string& f1, std::string& f2) {
  std::string f3, f4, f5;
  return kv_get_version_long(f1, f2, f3, f4, f5);
}

}  // namespace kv
