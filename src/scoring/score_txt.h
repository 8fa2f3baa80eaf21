// Text estimator files and the comma-separated trace file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "control/particles.h"

namespace kv {

struct Est;
struct ScrStep;

int _save_txt(std::FILE* fp, const Est& e, std::uint64_t nprim);
void kv_model_trace(Est& e, const ScrStep& s, const ScrParticle& p);
// Re-arms the once-per-run header line of the trace file (tests).
void kv_model_trace_reset();
// Local time as "%a, %d %b %Y %H:%M:%S %z".
std::string score_local_time();

}  // namespace kv
