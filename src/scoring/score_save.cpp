/*
 * Writes estimators to disk so that the destination name changes only once the data are complete.
 * The body goes to a temporary file in the estimator's own directory, which is then renamed over
 * the old file. A zipped estimator takes two temporary files, the plain body and its deflated
 * copy, and only the second is renamed. The set-up probe goes through the same temporary-file step
 * early, so that a directory that cannot take one is found before the first save.
 */
#include "scoring/score_save.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "scoring/score_api.h"
#include "scoring/score_bdo.h"
#include "scoring/score_txt.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

constexpr std::size_t kChunk = 16384;

// The mode an ordinary new file of the run gets: 0666 less the umask.
mode_t file_mode() {
  // The mask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
  // gives mode 0644.
  const mode_t u = ::umask(0);
  ::umask(u);
  return static_cast<mode_t>(0666 & ~u);
}

// A new temporary file "temp_XXXXXX" in the directory, opened read-write,
// with the mode of an ordinary file (it becomes the estimator file).
std::FILE* make_temp(const std::string& dir, std::string& path) {
  // 11 is the length of "temp_XXXXXX". The directory is joined without a separator, so it must end
  // in a slash or be empty for the current directory.
  if (dir.size() + 11 > 4094)
    kv_printf_err(78, "save_estimator: working dir + temp_XXXXXX is a too long pathname.");
  std::string tmpl = dir + "temp_XXXXXX";
  const int fd = mkstemp(tmpl.data());
  if (fd < 0)
    kv_printf_err(74, "save_estimator(): failed to make temporary file in '%s': %s", dir.c_str(),
                  std::strerror(errno));
  // mkstemp creates the file with mode 0600, hence the fchmod. The stream must be readable too,
  // since the zipped save reads the body back.
  std::FILE* fp = ::fchmod(fd, file_mode()) == 0 ? fdopen(fd, "w+b") : nullptr;
  if (!fp) {
    // close and unlink may change errno, so the cause is kept first.
    const int err = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    kv_printf_err(74, "save_estimator(): failed to make temporary file '%s': %s", tmpl.c_str(),
                  std::strerror(err));
  }
  path = tmpl;
  return fp;
}

void write_body(std::FILE* fp, const Est& e, std::uint64_t nprim) {
  try {
    if (e.type == EST_TXT) _save_txt(fp, e, nprim);
    else _save_bdo(fp, e, nprim);
  } catch (const std::exception&) {
    score_alloc_error("save_estimator");
  }
}

// Moves a finished temporary file over the destination, so that the old
// file stays complete until the new one is.
void finish(std::FILE* fp, const std::string& tmp, const std::string& dest) {
  // The flush brings out errors still hidden by buffering. The stream is closed in either case,
  // but the rename needs both flush and close to succeed; otherwise the temporary file is removed
  // and the destination stays as it was.
  const bool written = std::fflush(fp) == 0 && !std::ferror(fp);
  int err = errno;
  if (std::fclose(fp) != 0 && written) err = errno;
  else if (written && std::rename(tmp.c_str(), dest.c_str()) == 0) return;
  else if (written) err = errno;
  ::unlink(tmp.c_str());
  kv_printf_err(74, "Could not write file '%s': %s.", dest.c_str(), std::strerror(err));
}

}  // namespace

int kv_file_compress(std::FILE* in, std::FILE* out) {
  z_stream s{};
  int ret = deflateInit(&s, 1);
  if (ret != Z_OK) return ret;
  unsigned char ibuf[kChunk], obuf[kChunk];
  int flush;
  do {
    s.avail_in = static_cast<uInt>(std::fread(ibuf, 1, kChunk, in));
    if (std::ferror(in)) {
      deflateEnd(&s);
      kv_printf_err(70, "kv_file_compress: deflateEnd error #1");
    }
    // An input of exactly 16384 bytes shows its end only at the second read, which returns 0 bytes
    // and finishes the stream. An empty input takes the same way and still yields a valid stream.
    flush = std::feof(in) ? Z_FINISH : Z_NO_FLUSH;
    s.next_in = ibuf;
    // A full output buffer means deflate may hold more, so it is called again. Space left over
    // means the input is used up and ibuf may be refilled.
    do {
      s.avail_out = kChunk;
      s.next_out = obuf;
      ret = deflate(&s, flush);
      if (ret == Z_STREAM_ERROR)
        kv_printf_err(70, "ret != Z_STREAM_ERROR. Possibly an invalid compression level is supplied?");
      const std::size_t have = kChunk - s.avail_out;
      if (std::fwrite(obuf, 1, have, out) != have || std::ferror(out)) {
        deflateEnd(&s);
        kv_printf_err(70, "kv_file_compress: deflateEnd error #2");
      }
    } while (s.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&s);
  return 1;
}

void score_probe_file(const std::string& path, int lineno) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    // An earlier run's file is replaced at the first save.
    if (!S_ISREG(st.st_mode))
      score_line_err(74, lineno, "'%s' exists and is not a file: the estimator cannot be saved there.",
                     path.c_str());
  } else {
    // O_EXCL makes sure that the file unlinked below is one created here.
    const int fd = errno == ENOENT ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666) : -1;
    if (fd < 0)
      score_line_err(74, lineno, "cannot create the estimator file '%s': %s.", path.c_str(),
                     std::strerror(errno));
    ::close(fd);
    ::unlink(path.c_str());
  }
  // Saves write a temporary file beside it first.
  const std::size_t slash = path.rfind('/');
  std::string tmp;
  std::FILE* fp = make_temp(slash == std::string::npos ? std::string() : path.substr(0, slash + 1), tmp);
  std::fclose(fp);
  ::unlink(tmp.c_str());
}

void save_estimator(Est& e, std::uint64_t nprim) {
  if (e.dir.size() + e.name.size() > 4094)
    kv_printf_err(78, "save_estimator: working dir + filename is a too long pathname.");
  const std::string path = e.dir + e.name;
  std::string tmp;
  std::FILE* fp = make_temp(e.dir, tmp);
  if (!e.zip) {
    kv_out("   Saving estimator to '%s'\n", path.c_str());
    write_body(fp, e, nprim);
    finish(fp, tmp, path);
    return;
  }
  write_body(fp, e, nprim);
  // The compressor reads through this same stream, so the body must be flushed and the position
  // set back to the start.
  std::fflush(fp);
  std::rewind(fp);
  kv_out("   Saving zipped estimator to '%s'\n", path.c_str());
  std::string ztmp;
  std::FILE* zf = make_temp(e.dir, ztmp);
  kv_file_compress(fp, zf);
  std::fclose(fp);
  ::unlink(tmp.c_str());
  finish(zf, ztmp, path);
}

int save_estimators(Ws& w, std::uint64_t nprim) {
  for (auto& e : w.ests)
    if (e->type == EST_BDO || e->type == EST_TXT) save_estimator(*e, nprim);
  // 0 means that there are no estimators at all; a list without any BDO or TXT estimator still
  // gives 1.
  return w.ests.empty() ? 0 : 1;
}

}  // namespace kv
