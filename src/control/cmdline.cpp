/*
 * Turns the argument list into a ready run: options land in runopts and beamopts, file names in
 * the shared filenames record, and the log is opened in the working directory. kv_startup drives
 * the other functions in a fixed order: options are parsed first, then the directory is checked,
 * default names are set, the log is opened, the banner is printed and the files named by options
 * replace the defaults. The signal handlers only raise flags, and kv_signals_init is called
 * separately, before the first history.
 */
#include "control/cmdline.h"

#include <dirent.h>
#include <getopt.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/beam.h"
#include "control/log.h"
#include "control/version.h"

#ifndef KV_BUILD_EPOCH
// With this default the build date reads Thu, 01 Jan 1970 00:00:00 +0000.
#define KV_BUILD_EPOCH 0
#endif

namespace kv {

namespace {
// One less than the 4096 places of the field, which leaves room for the closing NUL.
constexpr std::size_t kNameMax = 4095;  // characters a file-name field holds

// Offset 7 gives "0007" and offset 0 gives "0000"; a negative offset, meaning none was given,
// yields an empty suffix.
std::string suffix_of(int seed_offset) {
  if (seed_offset < 0 || seed_offset > 9999) return "";
  char b[8];
  std::snprintf(b, sizeof b, "%04i", seed_offset);
  return b;
}

// A name that does not fit ends the run with status 78 instead of being cut, since a cut name
// could point to another file.
void set_name(FText<4096>& field, const std::string& name) {
  if (name.size() > kNameMax) kv_printf_err(78, "File name too long (more than 4095 characters): %.60s...", name.c_str());
  field.set_nul(name);
}

// Whole number in the 32-bit range, else false.
bool to_int32(const char* text, int& v) {
  // Tested first because strtoll alone would also take leading blanks, a plus sign and trailing
  // text.
  if (!kv_is_integer(text)) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise be taken for a new one.
  errno = 0;
  const long long r = std::strtoll(text, nullptr, 10);
  if (errno == ERANGE || r < INT_MIN || r > INT_MAX) return false;
  v = static_cast<int>(r);
  return true;
}
}  // namespace

// Accepts an optional minus and at least one digit: "-12" passes, while "+12", " 12", "-", the
// empty text and null do not. The length is not limited, so a caller that converts the text must
// check the range itself, as to_int32 does.
bool kv_is_integer(const char* text) {
  if (!text) return false;
  const char* p = text;
  if (*p == '-') ++p;
  if (!*p) return false;
  for (; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

namespace {

// One whole number as "%d" reads it: white space, an optional sign, digits.
// False when there is none or it does not fit an int.
bool scan_d(const char*& p, long long& v, bool& range) {
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  long long r = 0;
  // Once r has passed INT_MAX, further digits are skipped but p still moves over them, so the
  // separator behind an overlong number is found.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (r <= INT_MAX) r = r * 10 + (*p - '0');  // stays below 2^35: no overflow
  v = neg ? -r : r;
  // Only flagged, not refused here: the scan goes on, and a malformed text is reported as bad even
  // if one of its numbers is also too large.
  if (v < INT_MIN || v > INT_MAX) range = true;
  return true;
}

}  // namespace

// Reads three numbers joined by colons, p moving along the text through the short-circuit chain.
// "01:30:15" gives 3600 + 1800 + 15 = 5415. Minutes and seconds may exceed 59, so "0:90:0" gives
// 5400, and text behind the third number is not looked at. The output argument is written only
// when the status is ok.
HhmmssStatus kv_parse_hhmmss(const char* text, int& seconds) {
  const char* p = text;
  long long h, m, s;
  bool range = false;
  if (!p || !scan_d(p, h, range) || *p++ != ':' || !scan_d(p, m, range) || *p++ != ':' || !scan_d(p, s, range))
    return HhmmssStatus::bad;
  if (range) return HhmmssStatus::range;
  const long long t = h * 3600 + m * 60 + s;  // each term below 2^43
  // Three numbers that each fit an int can still have a total that does not: 600000 hours make
  // 2160000000 seconds, above 2147483647.
  if (t < INT_MIN || t > INT_MAX) return HhmmssStatus::range;
  seconds = static_cast<int>(t);
  return HhmmssStatus::ok;
}

// Folds both kinds of refusal into -1; use the form with the status where the reason matters.
int kv_parse_hhmmss(const char* text) {
  int t = -1;
  return kv_parse_hhmmss(text, t) == HhmmssStatus::ok ? t : -1;
}

// The directory is put in front of each name as it stands, so it must already end in a slash. Only
// for028 and for017 carry the seed suffix, which keeps runs with different offsets in one
// directory apart: "run/" with offset 7 gives run/for0280007, but run/geo.dat. It overwrites every
// name field, so names chosen by option must be set afterwards.
int kv_set_filenames(int seed_offset, const std::string& workdir) {
  if (seed_offset > 9999) kv_printf_err(78, "RNDSEED offset can be no more than 9999.\n");
  const std::string sfx = suffix_of(seed_offset);
  set_name(filenames.geofile, workdir + "geo.dat");
  set_name(filenames.matfile, workdir + "mat.dat");
  set_name(filenames.inpfile, workdir + "beam.dat");
  set_name(filenames.secnetfile, workdir + "for028" + sfx);
  set_name(filenames.detectfile, workdir + "detect.dat");
  set_name(filenames.workdir, workdir);
  set_name(filenames.for017file, workdir + "for017" + sfx);
  return 1;
}

void kv_check_file(std::string_view name) {
  // stat needs a NUL-terminated name, which a string_view does not promise, hence the copy.
  const std::string n(trim_blank_nul(name));
  struct stat st;
  if (::stat(n.c_str(), &st) != 0) {
    kv_stderr("*** Error: file not found %s\n", n.c_str());
    kv_exit(74);
  }
}

bool kv_is_big_endian() { return false; }

int kv_set_endian_mark() {
  kv_endian_mark[0] = '<';
  kv_endian_mark[1] = '\0';
  return 1;
}

void kv_print_usage() {
  kv_out("%s",
      "Usage: kalvento [OPTIONS]... [WORKDIR]\n"
      "\n"
      "KALVENTO is a Monte Carlo particle transport code, which simulates "
      "transport of ions and neutrons.\n"
      "\n"
      "Options:\n"
      "  -h, --help              Print this screen.\n"
      "  -V, --version           Print version and exit.\n"
      "  -v, --verbose           Be verbose.\n"
      "  -s, --silent            No stdout and no logfiles are generated.\n"
      "  -l, --legacy-bdo        Legacy BDO file format.\n"
      "\n"
      "  -n, --nstat=NUM         Override NSTAT using NUM amount of particles instead.\n"
      "                          Useful for testing with short runs or dry runs, -n0.\n"
      "  -t, --time=\"HH:MM:SS\"  Set maximum total simluation time in HH:MM:SS (including "
      "initialization).\n"
      "  -N, --seedoffset=NUM    Add NUM to the random seed. Max 9999.\n"
      "\n"
      "  -b, --beamfile=FILE     Load FILE instead of WORKDIR/beam.dat\n"
      "  -g, --geofile=FILE      Load FILE instead of WORKDIR/geo.dat\n"
      "  -m, --matfile=FILE      Load FILE instead of WORKDIR/mat.dat\n"
      "  -d, --detectfile=FILE   Load FILE instead of WORKDIR/detect.dat\n"
      "\n"
      "\n");
  kv_out_flush();
}

// gmtime_r makes the text independent of the time zone of the machine, so %z prints +0000.
std::string kv_build_date() {
  // The build time, written in UTC so that one build prints one text.
  const std::time_t t = static_cast<std::time_t>(KV_BUILD_EPOCH);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[80];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S %z", &tm);
  return std::string(buf) + "  ";
}

void kv_print_version() {
  kv_printf_info("Version: %s", kv_version_text);
  kv_printf_info("Build date: %s", kv_build_date().c_str());
}

void kv_print_banner() {
  kv_printf_info("%s", "");
  kv_printf_info("%s", "KALVENTO - Monte Carlo transport of ions, hadrons and neutrons");
  kv_printf_info("%s", "-----------------------------------------------------");
  kv_print_version();
  kv_printf_info("%s", "");
}

// Called after the log is opened, since these lines are meant for it. A host or user that cannot
// be found is written as "unknown" and does not stop the run.
void kv_log_run_start() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char when[80];
  std::strftime(when, sizeof when, "%a, %d %b %Y %H:%M:%S %z", &tm);
  char host[1024] = "";
  if (gethostname(host, sizeof host - 1) != 0 || !host[0]) std::strcpy(host, "unknown");
  // gethostname need not terminate a name it had to cut, so the last place is forced to NUL.
  host[sizeof host - 1] = '\0';
  std::string user;
  // getlogin returns null when there is no login terminal, as in a batch job; the password entry
  // of the effective user is tried next.
  if (const char* l = getlogin(); l && *l) user = l;
  else if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) user = pw->pw_name;
  else user = "unknown";
  if (user.size() > 1023) user.resize(1023);
  kv_printf_log("%s", "");
  kv_printf_log(" Run started at : %s", when);
  kv_printf_log(" on host        : %s", host);
  kv_printf_log(" by user        : %s", user.c_str());
}

// Both handlers do no more than store into a volatile sig_atomic_t, which is allowed at any point
// of the interrupted code; the work is left to the loop that reads the flags.
void kv_on_sigint(int) { kv_stop_request = 1; }
void kv_on_save_request(int) { kv_save_request = 1; }

namespace {
void install_handler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // Lets system calls such as a blocking read resume after the signal instead of failing with
  // EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}
}  // namespace

void kv_save_signal_init() {
  // Cleared before the handler is installed; the other order could wipe out a request that arrives
  // between the two steps.
  kv_save_request = 0;
  install_handler(SIGUSR1, kv_on_save_request);
}

void kv_signals_init() {
  kv_stop_request = 0;
  install_handler(SIGINT, kv_on_sigint);
}

// Options are collected first and nothing is opened until they have all been accepted, so -h, -V
// and option errors leave no log file behind. File names given by option are used as written, not
// placed behind the working directory.
void kv_startup(int argc, char** argv) {
  // A save request may come at any time; one that comes during the set-up
  // is served after the first history.
  kv_save_signal_init();
  // Resets what an earlier start-up in the same process may have left.
  runopts = RunOpts{};
  beamopts.seedoffset = -1;

  static const option longopts[] = {
      {"help", no_argument, nullptr, 'h'},         {"version", no_argument, nullptr, 'V'},
      {"verbose", no_argument, nullptr, 'v'},      {"silent", no_argument, nullptr, 's'},
      {"legacy-bdo", no_argument, nullptr, 'l'},   {"nstat", required_argument, nullptr, 'n'},
      {"time", required_argument, nullptr, 't'},   {"seedoffset", required_argument, nullptr, 'N'},
      {"beamfile", required_argument, nullptr, 'b'}, {"geofile", required_argument, nullptr, 'g'},
      {"matfile", required_argument, nullptr, 'm'}, {"detectfile", required_argument, nullptr, 'd'},
      {nullptr, 0, nullptr, 0}};

  std::string beamfile, geofile, matfile, detectfile, seedtext;
  bool have_b = false, have_g = false, have_m = false, have_d = false, have_N = false;
  // Silences the messages of getopt itself, as the default case below writes its own; optind = 1
  // starts the scan afresh.
  opterr = 0;
  optind = 1;
  auto file_arg = [](const char* a) {
    const std::string s(a ? a : "");
    if (s.size() > kNameMax) kv_printf_err(78, "File name too long (more than 4095 characters): %.60s...", s.c_str());
    return s;
  };
  int c;
  int longidx = -1;
  while ((c = getopt_long(argc, argv, "Vvsln:t:hb:g:m:d:N:", longopts, &longidx)) != -1) {
    switch (c) {
      case 'h':
        kv_print_usage();
        kv_exit(0);
      case 'V':
        kv_printf_info("%s", "KALVENTO-beta");
        kv_print_version();
        kv_check_version(1);
        kv_exit(0);
      case 'v':
        // The matching test under -s catches the other order, so the pair is refused whichever
        // comes first.
        if (runopts.verbosity == -1) kv_printf_err(78, "-v option cannot be used together with -s option.");
        runopts.verbosity = 1;
        break;
      case 's':
        if (runopts.verbosity == 1) kv_printf_err(78, "-s option cannot be used together with -v option.");
        runopts.verbosity = -1;
        break;
      case 'l': runopts.legacyout = 1; break;
      case 'n': {
        int v;
        if (!to_int32(optarg, v)) kv_printf_err(78, "Error: -n option needs an integer as argument.");
        runopts.nstat = v;
        break;
      }
      case 't': {
        int t = -1;
        const HhmmssStatus st = kv_parse_hhmmss(optarg, t);
        if (st == HhmmssStatus::range)
          kv_printf_err(78, "-t option: the time '%s' does not fit in %d seconds.", optarg, INT_MAX);
        // A total of -1, as from "0:0:-1", is refused too because -1 is the value that stands for
        // no limit.
        if (st == HhmmssStatus::bad || t == -1)
          kv_printf_err(78, "-t option needs time format in the form HH:MM:SS. Got: '%s'", optarg);
        runopts.timelimit = t;
        break;
      }
      // Only the text is kept here and it is converted after the loop, so the last -N counts and a
      // later -h is still answered when the number is malformed.
      case 'N':
        seedtext = optarg ? optarg : "";
        have_N = true;
        break;
      case 'b': beamfile = file_arg(optarg); have_b = true; break;
      case 'g': geofile = file_arg(optarg); have_g = true; break;
      case 'm': matfile = file_arg(optarg); have_m = true; break;
      case 'd': detectfile = file_arg(optarg); have_d = true; break;
      default:
        // getopt_long leaves optopt at 0 for an unknown long option, which separates the two
        // messages.
        if (optopt) kv_printf_err(78, "Unknown option -%c.", optopt);
        else {
          // An unknown long option: name it as written, without its value.
          std::string name = optind > 0 && optind <= argc ? argv[optind - 1] : "";
          while (!name.empty() && name[0] == '-') name.erase(0, 1);
          // "--foo=3" is reported as "foo".
          if (const auto eq = name.find('='); eq != std::string::npos) name.resize(eq);
          kv_printf_err(78, "Unknown option --%s.", name.c_str());
        }
    }
  }

  if (have_N) {
    int v;
    if (!to_int32(seedtext.c_str(), v)) kv_printf_err(78, "-N option not a number.");
    // Every negative offset becomes -1, the mark for no offset, so no suffix is added to the file
    // names.
    beamopts.seedoffset = v < 0 ? -1 : v;
  }

  // The working directory: the first argument that is not an option.
  std::string workdir = "./";
  if (optind < argc) {
    std::string w = argv[optind];
    std::size_t n = w.size();
    while (n > 1 && std::strchr(" \t\n\v\f\r", w[n - 1])) --n;
    // Trailing white space is dropped but one character is kept, so "run " becomes "run" and then
    // "run/", while a lone blank or an empty argument becomes "./".
    w.resize(n);
    if (w.empty() || (w.size() == 1 && std::strchr(" \t\n\v\f\r", w[0]))) w = ".";
    if (w.back() != '/') w += '/';
    // Tested after the slash is added, since the slash takes a place as well.
    if (w.size() > kNameMax) kv_printf_err(78, "Working directory name too long (more than 4095 characters).");
    workdir = w;
  }
  // Opening the directory shows that it exists, is a directory and can be read. Only a missing one
  // gets status 74; other failures, such as a plain file of that name, end with status 1.
  if (DIR* d = opendir(workdir.c_str())) {
    closedir(d);
  } else if (errno == ENOENT) {
    kv_printf_err(74, "Working directory %s doesn't exist.", workdir.c_str());
  } else {
    kv_printf_err(1, "Unknown error while opening %s.", workdir.c_str());
  }

  kv_set_filenames(beamopts.seedoffset, workdir);
  // Message level 0 for -s, 5 for -v and 4 otherwise. The banner and run-start lines follow this
  // call so that the log is there to take them.
  kv_log_open(workdir.c_str(), runopts.verbosity == -1 ? 0 : runopts.verbosity == 1 ? 5 : 4,
              beamopts.seedoffset);
  kv_set_endian_mark();
  kv_print_banner();
  kv_check_version(0);
  kv_log_run_start();
  kv_printf_info("See %s --help for command line options.\n", argc > 0 ? argv[0] : "kalvento");

  // Must stay behind kv_set_filenames, which would put the default names back.
  if (have_b) set_name(filenames.inpfile, beamfile);
  if (have_g) set_name(filenames.geofile, geofile);
  if (have_m) set_name(filenames.matfile, matfile);
  if (have_d) set_name(filenames.detectfile, detectfile);
}

}  // namespace kv
