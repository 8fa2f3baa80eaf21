// Saving every keyword-format estimator from its running sums.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kv {

struct Ws;
struct Est;

int save_estimators(Ws& w, std::uint64_t nprim);
void save_estimator(Est& e, std::uint64_t nprim);
// Deflates the whole input (positioned at its start) into the output as one
// zlib stream at level 1; 1, or the zlib error code of the set-up.
int kv_file_compress(std::FILE* in, std::FILE* out);

}  // namespace kv
