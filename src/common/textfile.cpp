/*
 * Reads and writes a C stream line by line while counting the lines read, so that errors can name
 * their place. Formatted and free-format reads fetch their text through read_line, and formatted
 * writes go out through write_line. The last direction used is remembered because a C update
 * stream needs a repositioning between writing and reading. Apart from the class,
 * read_binary_record fetches one block from the start of a file.
 */
#include "common/textfile.h"

#include <cstdio>

#include "common/messages.h"

namespace kv {

// ---------------------------------------------------------------------------
// Sequential text files

TextFile::~TextFile() {
  if (fp_) std::fclose(fp_);
}

bool TextFile::open(const std::string& path, Mode mode) {
  if (fp_) close();
  const char* m = mode == Mode::read ? "r" : mode == Mode::write ? "w" : "w+";
  fp_ = std::fopen(path.c_str(), m);
  // Kept also when opening fails; reads then return false and writes do nothing.
  path_ = path;
  line_ = 0;
  at_end_ = false;
  last_ = Last::none;
  return fp_ != nullptr;
}

void TextFile::to_read() {
  // A seek by zero moves nothing but lets reading follow writing. Reading goes on where the
  // writing stopped, so call rewind first to read the text back.
  if (last_ == Last::write) std::fseek(fp_, 0, SEEK_CUR);
  last_ = Last::read;
}

void TextFile::to_write() {
  // After reading, writing goes on at the end of the file.
  if (last_ == Last::read) std::fseek(fp_, 0, SEEK_END);
  last_ = Last::write;
}

bool TextFile::read_line(std::string& line) {
  if (!fp_) return false;
  to_read();
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(fp_)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // Only an end of file met before the first character counts as the end. A last line without a
  // newline is still returned, and an empty line returns true.
  if (!any) {
    at_end_ = true;
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++line_;
  return true;
}

bool TextFile::next_record(void* ctx, std::string& rec) {
  // Lets read_fmt ask for further records through a plain function pointer; ctx is the TextFile
  // that read passed in. These lines are counted too, so an error names the last line fetched.
  return static_cast<TextFile*>(ctx)->read_line(rec);
}

void TextFile::read_error(std::string_view text, std::string_view why) const {
  // The views need not end in a NUL, so their lengths go along as precisions.
  kv_printf_err(78, "Read error in file %s, line %ld: %.*s (%.*s)", path_.c_str(), line_,
                static_cast<int>(why.size()), why.data(), static_cast<int>(text.size()), text.data());
}

void TextFile::value_error(std::string_view text, std::string_view why) const { value_error(line_, text, why); }

void TextFile::value_error(long line, std::string_view text, std::string_view why) const {
  kv_printf_err(78, "Invalid value in file %s, line %ld: %.*s (%.*s)", path_.c_str(), line,
                static_cast<int>(why.size()), why.data(), static_cast<int>(text.size()), text.data());
}

bool TextFile::read(std::string_view format, std::span<const FRef> targets) {
  std::string rec;
  if (!read_line(rec)) return false;
  const ReadResult r = read_fmt(rec, format, targets, &TextFile::next_record, this);
  if (r.status == ReadStatus::error) read_error(rec, r.message);
  // False also when the file ends while the format still wants another record.
  return r.status != ReadStatus::eof;
}

bool TextFile::read_free(std::span<const FRef> targets, int* count) {
  std::string rec;
  if (!read_line(rec)) return false;
  // The qualifier is needed because the member of the same name hides the free function.
  const ReadResult r = kv::read_free(rec, targets);
  if (r.status == ReadStatus::error) read_error(rec, r.message);
  if (count) *count = r.count;
  return true;
}

void TextFile::write_line(std::string_view text) {
  if (!fp_) return;
  to_write();
  std::fwrite(text.data(), 1, text.size(), fp_);
  std::fputc('\n', fp_);
}

void TextFile::write(std::string_view format, std::span<const FVal> items) {
  for (const std::string& r : fmt_records(format, items)) write_line(r);
}

void TextFile::rewind() {
  if (!fp_) return;
  std::fflush(fp_);
  std::rewind(fp_);
  line_ = 0;
  at_end_ = false;
  // With no last direction no seek follows, so a write straight after rewind starts at the top of
  // the file.
  last_ = Last::none;
}

void TextFile::flush() {
  if (fp_) std::fflush(fp_);
}

bool TextFile::close(bool keep) {
  if (!fp_) return true;
  bool ok = std::fclose(fp_) == 0;
  // Cleared even when fclose fails, so the destructor does not close the stream twice.
  fp_ = nullptr;
  if (!keep && std::remove(path_.c_str()) != 0) ok = false;
  return ok;
}

RecordStatus read_binary_record(const std::string& path, std::size_t bytes, std::vector<unsigned char>& out,
                                long long& file_size) {
  file_size = -1;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return RecordStatus::cannot_open;
  if (std::fseek(fp, 0, SEEK_END) == 0) file_size = std::ftell(fp);
  std::rewind(fp);
  // The comparison is signed so that a size of -1 counts as too short. For 80 bytes wanted, a file
  // of 100 passes and one of 79 gives short_file with out untouched.
  if (file_size < static_cast<long long>(bytes)) {
    std::fclose(fp);
    return RecordStatus::short_file;
  }
  out.resize(bytes);
  const std::size_t got = std::fread(out.data(), 1, bytes, fp);
  std::fclose(fp);
  return got == bytes ? RecordStatus::ok : RecordStatus::read_error;
}

}  // namespace kv
