// Binary output files: an unformatted byte stream, and sequential
// unformatted records, each framed by its 32-bit byte count before and after
// it. Everything is written in the host's byte order.
//
// A file is written under a temporary name ("temp_XXXXXX") in the directory
// of its destination and moved over the destination only when it is complete,
// so that a reader never sees half a file and a failed save leaves the old
// file as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kv {

class BinFile {
 public:
  BinFile() = default;
  BinFile(const BinFile&) = delete;
  BinFile& operator=(const BinFile&) = delete;
  // An uncommitted file is abandoned: its temporary file is removed.
  ~BinFile();

  // Creates the temporary file for the destination; false when it cannot.
  bool open(const std::string& dest);
  bool is_open() const { return fp_ != nullptr; }
  const std::string& path() const { return dest_; }
  // The open stream, for writers that take a C stream.
  std::FILE* stream() { return fp_; }

  void write(const void* bytes, std::size_t n);
  template <class T>
  void write_values(const T* v, std::size_t n) {
    write(v, n * sizeof(T));
  }
  // A write that cannot be done makes the commit fail.
  void fail() { failed_ = true; }

  // Flushes and closes the file and moves it over the destination; false,
  // with the destination untouched, when a write or the move failed.
  bool commit();

 private:
  void abandon();

  std::FILE* fp_ = nullptr;
  std::string dest_, tmp_;
  bool failed_ = false;
};

// Sequential unformatted records.
class SeqFile {
 public:
  bool open(const std::string& dest) { return f_.open(dest); }
  const std::string& path() const { return f_.path(); }
  // One record of n bytes; a record of 2^31 bytes or more cannot be framed
  // and makes the commit fail.
  void record(const void* bytes, std::size_t n);
  template <class T>
  void record_of(const T* v, std::size_t n) {
    record(v, n * sizeof(T));
  }
  bool commit() { return f_.commit(); }

 private:
  BinFile f_;
};

}  // namespace kv
