/*
 * Formats printf arguments into a string or straight onto a stream, past the prefixes and levels
 * of the message layer. The variadic functions only open a va_list and hand it on; to_error_stream
 * serves both error-stream functions and borrows the log attached to the message layer.
 */
#include "common/printf_writer.h"

namespace kv {

std::string kv_vsprintf(const char* fmt, va_list ap) {
  va_list aq;
  va_copy(aq, ap);
  // The first pass only measures, on a copy, because the second pass needs the arguments unread. A
  // failed or empty result gives an empty string.
  const int n = std::vsnprintf(nullptr, 0, fmt, aq);
  va_end(aq);
  if (n <= 0) return {};
  std::string s(static_cast<std::size_t>(n), '\0');
  // The extra byte is for the NUL, which lands on the string's own terminator.
  std::vsnprintf(s.data(), s.size() + 1, fmt, ap);
  return s;
}

std::string kv_sprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = kv_vsprintf(fmt, ap);
  va_end(ap);
  return s;
}

void kv_vout(const char* fmt, va_list ap) { std::vfprintf(stdout, fmt, ap); }

void kv_out(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  kv_vout(fmt, ap);
  va_end(ap);
}

void kv_out_flush() { std::fflush(stdout); }

void kv_fout(std::FILE* fp, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(fp, fmt, ap);
  va_end(ap);
}

namespace {

// The error stream after standard output, and the log when asked for.
void to_error_stream(bool log_too, const char* fmt, va_list ap) {
  std::fflush(stdout);
  // Null when no log is attached, and the text then goes to stderr alone.
  std::FILE* log = log_too ? kv_message_log() : nullptr;
  if (log) {
    va_list aq;
    va_copy(aq, ap);
    std::vfprintf(log, fmt, aq);
    va_end(aq);
    std::fflush(log);
  }
  std::vfprintf(stderr, fmt, ap);
}

}  // namespace

void kv_errout(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  to_error_stream(true, fmt, ap);
  va_end(ap);
}

void kv_stderr(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  to_error_stream(false, fmt, ap);
  va_end(ap);
}

}  // namespace kv
