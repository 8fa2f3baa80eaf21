// Saving every keyword-format estimator from its running sums.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kv {

struct Ws;
struct Est;

int save_estimators(Ws& w, std::uint64_t nprim);
void save_estimator(Est& e, std::uint64_t nprim);
// Deflates the whole input (positioned at its start) into the output as one
// zlib stream at level 1; 1, or the zlib error code of the set-up.
int kv_file_compress(std::FILE* in, std::FILE* out);
// Proves at set-up that an estimator file can be saved at `path`: it can be
// created (it is created and removed again, an existing file is left alone),
// it is no directory, and a temporary file can be made beside it. Failure:
// 74, naming the file and the detect.dat line.
void score_probe_file(const std::string& path, int lineno);

}  // namespace kv
