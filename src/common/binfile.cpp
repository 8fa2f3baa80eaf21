/*
 * Collects output in a temporary file that commit renames over the destination. Write errors are
 * only remembered in failed_, so callers may write on and test the result of commit alone. Until
 * commit, abandon closes and deletes the temporary file, both on destruction and when open is
 * called again.
 */
#include "common/binfile.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace kv {

BinFile::~BinFile() { abandon(); }

void BinFile::abandon() {
  if (!fp_) return;
  std::fclose(fp_);
  fp_ = nullptr;
  ::unlink(tmp_.c_str());
}

bool BinFile::open(const std::string& dest) {
  abandon();
  dest_ = dest;
  failed_ = false;
  // The temporary file shares the destination's directory, so that the rename stays within one
  // file system; without a slash it is the current directory.
  const std::size_t slash = dest.rfind('/');
  std::string tmpl = (slash == std::string::npos ? std::string() : dest.substr(0, slash + 1)) + "temp_XXXXXX";
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  // The file gets the permissions of any new file, not the private ones of
  // a temporary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  fp_ = fdopen(fd, "wb");
  if (!fp_) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    return false;
  }
  tmp_ = tmpl;
  return true;
}

void BinFile::write(const void* bytes, std::size_t n) {
  if (!fp_) {
    failed_ = true;
    return;
  }
  if (n && std::fwrite(bytes, 1, n, fp_) != n) failed_ = true;
}

bool BinFile::commit() {
  if (!fp_) return false;
  // Flushing first brings errors of still buffered data to light before the old file is replaced.
  const bool written = std::fflush(fp_) == 0 && !std::ferror(fp_) && !failed_;
  const bool closed = std::fclose(fp_) == 0;
  fp_ = nullptr;
  if (!written || !closed || std::rename(tmp_.c_str(), dest_.c_str()) != 0) {
    ::unlink(tmp_.c_str());
    return false;
  }
  return true;
}

void SeqFile::record(const void* bytes, std::size_t n) {
  // The count must fit a signed 32-bit integer; an 8-byte record takes 4 + 8 + 4 = 16 bytes.
  if (n > static_cast<std::size_t>(INT32_MAX)) {
    f_.fail();
    return;
  }
  const auto count = static_cast<std::int32_t>(n);
  f_.write(&count, sizeof count);
  f_.write(bytes, n);
  f_.write(&count, sizeof count);
}

}  // namespace kv
