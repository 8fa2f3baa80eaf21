// The version check against the maker's version server, and the program's
// version text split into fields for the output-file headers.
#pragma once

#include <cstddef>
#include <string>

namespace kv {

// Settings: the server's host name (the check is skipped silently when it is
// unset or empty) and its port (80 when unset).
inline constexpr const char* kVersionHostVar = "KALVENTO_VERSION_HOST";
inline constexpr const char* kVersionPortVar = "KALVENTO_VERSION_PORT";

// mode 1 reports (for -V), mode 0 is quiet: it prints only when a newer
// version exists. 1 when a newer version was reported, else 0. Any failure
// is silent.
int kv_check_version(int mode);

// Sends the request to host:port over TCP/IPv4 and receives the reply, at
// most size - 1 bytes, NUL-terminated. Connect and receive give up after 3
// seconds each. 1 on success, 0 on any failure; nothing is printed.
int kv_http_get(const char* request, char* reply, std::size_t size, const char* host, int port);

// The version text cut at "." and "-" into three to five fields ("v0", "9",
// "2"); the fourth and fifth stay empty when absent.
int kv_get_version_long(std::string& f1, std::string& f2, std::string& f3, std::string& f4, std::string& f5);
// The first two fields.
int kv_get_version(std::string& f1, std::string& f2);

}  // namespace kv
