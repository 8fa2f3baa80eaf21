// Puts a variable back to the value it had when the guard was made, on every
// way out of the scope: for shared parameters a routine changes for the
// length of its run.
#pragma once

namespace kv {

template <class T>
class Restore {
 public:
  explicit Restore(T& v) : v_(v), old_(v) {}
  Restore(T& v, const T& value) : v_(v), old_(v) { v_ = value; }
  ~Restore() { v_ = old_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
  // The value the variable had at the start.
  const T& saved() const { return old_; }
  // Puts the value back now (the guard still puts it back at the end).
  void put_back() { v_ = old_; }

 private:
  T& v_;
  T old_;
};

}  // namespace kv
