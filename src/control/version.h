// Check for a newer version on the version server.
#pragma once

namespace kv {

// mode 1 reports (for -V), mode 0 is quiet: it prints only when a newer
// version exists. Any failure is silent.
void kv_check_version(int mode);

}  // namespace kv
