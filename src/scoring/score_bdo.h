// The binary estimator file: a 24-byte header and self-describing records
// (identifier, type text, count, payload).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kv {

struct Est;
struct ScoreRunInfo;

// Header: magic, byte-order mark, version text.
void write_bdo_header(std::FILE* fp);
int write_token_str(std::FILE* fp, std::uint64_t id, const std::string& text);
int write_token_f8(std::FILE* fp, std::uint64_t id, const double* v, std::uint64_t n);
int write_token_i8(std::FILE* fp, std::uint64_t id, const std::int64_t* v, std::uint64_t n);
int write_token_int(std::FILE* fp, std::uint64_t id, const std::int32_t* v, std::uint64_t n);
// The records that begin every estimator file: version, build date, the
// variant (2 keyword format, 1 legacy detector) and the time of the save.
void write_bdo_start(std::FILE* fp, std::int64_t variant);
// The run switches (0xCC00 to 0xCC0F) and, when a CT cube is loaded, its
// placement (0xCE00 to 0xCE02).
void write_bdo_run_block(std::FILE* fp, const ScoreRunInfo& r);
void write_bdo_ct_block(std::FILE* fp, const ScoreRunInfo& r);
// The first two fields of the version text joined by "." ("v0.9").
std::string score_version_short();
// The whole keyword-format estimator file.
int _save_bdo(std::FILE* fp, const Est& e, std::uint64_t nprim);

}  // namespace kv
