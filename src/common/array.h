// Fixed-size tables with the declared bounds and checked indices.
//
// Array<"name", T, Dim<lo,hi>...> holds its elements in place, first index
// fastest, so that &a(1, j) is the start of column j as the physics code
// expects. Every access checks every index; a violation ends the run with
// status 70 and names the array, the dimension and the index.
// Arr<"name", T, n1, n2...> is the common case of 1-based dimensions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kv {

// A string literal usable as a template argument (the array's name).
template <std::size_t N>
struct Name {
  char s[N]{};
  constexpr Name(const char (&a)[N]) { std::copy_n(a, N, s); }
};

template <long Lo, long Hi>
struct Dim {
  static_assert(Hi >= Lo, "empty dimension");
  static constexpr long lo = Lo;
  static constexpr long hi = Hi;
  static constexpr std::size_t n = static_cast<std::size_t>(Hi - Lo + 1);
};

[[noreturn]] void array_bound_error(const char* name, int dim, long index, long lo, long hi);

template <Name Nm, class T, class... D>
class Array {
 public:
  static constexpr int rank = sizeof...(D);
  static constexpr std::size_t count = (D::n * ...);
  using value_type = T;

  template <class... I>
  T& operator()(I... i) {
    return data_[offset(static_cast<long>(i)...)];
  }
  template <class... I>
  const T& operator()(I... i) const {
    return data_[offset(static_cast<long>(i)...)];
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + count; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count; }
  void fill(const T& v) { std::fill(data_, data_ + count, v); }
  static constexpr const char* name() { return Nm.s; }

  // Bounds of dimension k (1-based), for loops that follow the declaration.
  template <int K>
  static constexpr long lo() { return dim_lo[K - 1]; }
  template <int K>
  static constexpr long hi() { return dim_hi[K - 1]; }

 private:
  static constexpr long dim_lo[] = {D::lo...};
  static constexpr long dim_hi[] = {D::hi...};

  // Straight-line index arithmetic: one unsigned comparison per index, the
  // strides known at compile time; the first dimension out of range is named.
  template <class... I>
  static std::size_t offset(I... i) {
    static_assert(sizeof...(I) == rank, "wrong number of indices");
    std::size_t off = 0, stride = 1;
    int k = 0;
    ((check<D>(++k, i), off += static_cast<std::size_t>(i - D::lo) * stride, stride *= D::n), ...);
    return off;
  }
  template <class Dk>
  static void check(int k, long i) {
    if (static_cast<unsigned long>(i - Dk::lo) > static_cast<unsigned long>(Dk::hi - Dk::lo))
        [[unlikely]]
      array_bound_error(Nm.s, k, i, Dk::lo, Dk::hi);
  }

  T data_[count]{};
};

template <Name Nm, class T, long... N>
using Arr = Array<Nm, T, Dim<1, N>...>;

// An array filled from the list of all its values in storage order (first
// index fastest), for the compiled-in tables.
template <class A, std::size_t N>
A array_of(const typename A::value_type (&v)[N]) {
  static_assert(N == A::count, "the list must hold every element");
  A a;
  std::copy_n(v, N, a.begin());
  return a;
}

}  // namespace kv
