// Sequential text files read and written by records through the formatted
// reader and writer, and one direct-access unformatted record.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fmt_read.h"
#include "common/fmt_write.h"

namespace kv {

// A sequential text file: read line by line (with its line number), rewound,
// read to its end and then appended to, written by records, closed with keep
// or delete. Read errors end the run with status 78 and name the file, the
// line and the text.
class TextFile {
 public:
  enum class Mode { read, write, update };  // update: created empty, read and written

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  bool open(const std::string& path, Mode mode);
  bool is_open() const { return fp_ != nullptr; }
  const std::string& path() const { return path_; }
  long line_number() const { return line_; }
  // True once a read has met the end of the file (until rewind or open).
  bool at_end() const { return at_end_; }

  // Next line without its line end; false at end of file.
  bool read_line(std::string& line);
  // Formatted read of the next record(s); false at end of file; a bad field
  // ends the run (status 78).
  bool read(std::string_view format, std::span<const FRef> targets);
  bool read(std::string_view format, std::initializer_list<FRef> targets) {
    return read(format, std::span<const FRef>(targets.begin(), targets.size()));
  }
  // Free-format read of the next line; false at end of file; returns the
  // count through `count` when given.
  bool read_free(std::span<const FRef> targets, int* count = nullptr);
  bool read_free(std::initializer_list<FRef> targets, int* count = nullptr) {
    return read_free(std::span<const FRef>(targets.begin(), targets.size()), count);
  }
  // Ends the run with status 78 naming this file, its current line and text.
  [[noreturn]] void read_error(std::string_view text, std::string_view why) const;
  // The same for a value that was read but cannot be used (at the current
  // line, or at an earlier line of the file).
  [[noreturn]] void value_error(std::string_view text, std::string_view why) const;
  [[noreturn]] void value_error(long line, std::string_view text, std::string_view why) const;

  void write_line(std::string_view text);
  void write(std::string_view format, std::span<const FVal> items);
  void write(std::string_view format, std::initializer_list<FVal> items = {}) {
    write(format, std::span<const FVal>(items.begin(), items.size()));
  }
  void write_free(std::initializer_list<FVal> items) { write_line(fmt_free(items)); }

  void rewind();
  void flush();
  // False when closing (or deleting with keep false) failed.
  bool close(bool keep = true);

 private:
  void to_read();
  void to_write();
  static bool next_record(void* ctx, std::string& rec);

  std::FILE* fp_ = nullptr;
  std::string path_;
  long line_ = 0;
  bool at_end_ = false;
  enum class Last { none, read, write } last_ = Last::none;
};

// One direct-access unformatted record: the first `bytes` bytes of a file
// (the file may be longer). The file's size comes back in file_size (-1 when
// it cannot be opened or measured).
enum class RecordStatus { ok, cannot_open, short_file, read_error };
RecordStatus read_binary_record(const std::string& path, std::size_t bytes, std::vector<unsigned char>& out,
                                long long& file_size);

}  // namespace kv
