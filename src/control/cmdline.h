// Command line, working directory and file names, the start-up of a run and
// the interrupt handling that the loop over histories reads.
#pragma once

#include <csignal>
#include <string>

#include "common/ftext.h"

namespace kv {

// The run options, filled by the start-up before anything else runs.
struct RunOpts {
  int nstat = -2;      // -2 not given, -1 unlimited, >= 0 number of primaries
  int timelimit = -1;  // seconds from the start of the main routine; < 0 none
  int verbosity = 0;   // -1 with -s, 1 with -v
  int legacyout = 0;   // -l: the legacy writer at each save
  int legacydet = 0;   // detect.dat is not in the keyword format
};
inline RunOpts runopts;

// The shared file names: NUL-terminated names in 4096-character fields.
struct FileNames {
  FText<4096> geofile;
  FText<4096> matfile;
  FText<4096> inpfile;
  FText<4096> secnetfile;
  FText<4096> detectfile;
  FText<4096> workdir;
  FText<4096> for017file;
};
inline FileNames filenames;

// The name held in a file-name field, as a string.
inline std::string fname(const FText<4096>& f) { return std::string(f.name()); }

// Stop request (interrupt) and save request (user signal 1), read by the
// loop after each history.
inline volatile std::sig_atomic_t kv_stop_request = 0;
inline volatile std::sig_atomic_t kv_save_request = 0;

// One-character byte-order prefix of binary type codes ("<").
inline char kv_endian_mark[2] = {'\0', '\0'};

inline constexpr const char* kv_version_text = "v0.9.2";

// The start-up of a run: the run options, the working directory and the file
// names, the log, the banner, the version check and the run-start lines;
// option errors end the run with status 78.
void kv_startup(int argc, char** argv);
int kv_set_filenames(int seed_offset, const std::string& workdir);
int kv_parse_hhmmss(const char* text);
// The same with the reason of a refusal: no three numbers, or a number or
// the total that does not fit an int.
enum class HhmmssStatus { ok, bad, range };
HhmmssStatus kv_parse_hhmmss(const char* text, int& seconds);
bool kv_is_integer(const char* text);
void kv_check_file(std::string_view name);
bool kv_is_big_endian();
int kv_set_endian_mark();
void kv_print_usage();
void kv_print_version();
void kv_print_banner();
void kv_log_run_start();
// The save-request handler (user signal 1), installed at start-up; the
// request flag is cleared.
void kv_save_signal_init();
// Before the first history: the stop request is cleared and the interrupt
// handler installed (a pending save request stays).
void kv_signals_init();
void kv_on_sigint(int sig);
void kv_on_save_request(int sig);
// The build date text ("%a, %d %b %Y %H:%M:%S %z" and two blanks).
std::string kv_build_date();

}  // namespace kv
