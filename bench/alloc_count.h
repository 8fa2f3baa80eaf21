// Counts every heap allocation of a benchmark program: the global operator
// new is replaced here. Include it in one source of the program only (each
// benchmark is one source).
#pragma once

// The replacement pairs malloc with free deliberately.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstdlib>
#include <new>

namespace bench {
inline long allocs = 0;
}

void* operator new(std::size_t n) {
  ++bench::allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
