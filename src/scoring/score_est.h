// Estimators (one output file each) and their pages, the quantity table and
// the unit texts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kv {

struct Geo;
struct Fil;
struct Ws;
struct kv_file;

enum EstType : std::uint32_t { EST_BDO = 2, EST_TXT = 3, EST_CSV = 4, EST_TRACE = 5 };

enum Quantity : std::uint32_t {
  Q_NONE = 0,
  Q_ENERGY = 1,
  Q_FLUENCE = 2,
  Q_CROSSFLU = 3,
  Q_LETFLU = 4,
  Q_DOSE = 5,
  Q_DLET = 6,
  Q_TLET = 7,
  Q_AVGENERGY = 8,
  Q_AVGBETA = 9,
  Q_SPC = 10,
  Q_MATERIAL = 11,
  Q_DDD = 12,
  Q_ALANINE = 13,
  Q_NORMCOUNT = 14,
  Q_PETCOUNT = 15,
  Q_DLETG = 16,
  Q_TLETG = 17,
  Q_NZONE = 18,
  Q_NMEDIUM = 19,
  Q_RHO = 20,
  Q_1MEVNEQ = 24,
  Q_ANGLE = 25,
  Q_TRACE = 26,
  Q_EKIN = 27,
  Q_ENUC = 28,
  Q_EAMU = 29,
  Q_A = 30,
  Q_AMASS = 31,
  Q_AMU = 32,
  Q_GEN = 33,
  Q_ID = 34,
  Q_LET = 35,
  Q_MDEDX = 36,
  Q_STEPLEN = 37,
  Q_NKERMA = 38,
  Q_DOSEGY = 39,
  Q_DOSEEQV = 40,
  Q_EQVDOSE = 41,
  Q_USER1 = 42,
  Q_USER2 = 43,
  Q_NEQVDOSE = 44,
  Q_Z2BETA2_AXIS = 45,
  Q_Z2BETA2 = 46,
  Q_TZ2BETA2 = 47,
  Q_Q = 48,
  Q_TQ = 49,
  Q_Z_AXIS = 50,
  Q_ZEFF_AXIS = 51,
  Q_ZEFF2BETA2_AXIS = 52,
  Q_ZEFF2BETA2 = 53,
  Q_TZEFF2BETA2 = 54,
  Q_MAX = 54,
};

struct Pag {
  std::int64_t nbins1 = 1, nbins2 = 1;
  double lower1 = 0, lower2 = 0;
  double upper1 = 0, upper2 = 0;
  std::vector<Fil*> filters;
  std::vector<double> data;
  std::vector<double> data_var;
  std::vector<double> data2;
  std::vector<double> data2_var;
  std::int32_t unit = 0;
  std::uint64_t length = 0;
  std::uint64_t nfilters = 0;
  double rescale = 1.0;
  double offset = 0;
  std::uint32_t diff1type = 0, diff2type = 0;
  std::int32_t unit1 = 0, unit2 = 0;
  std::int32_t medium = 0;
  std::uint32_t quantity = 0;
  std::uint8_t log1 = 0, log2 = 0;
  std::uint8_t variance = 0;
  std::uint8_t normalised = 0;
  std::uint8_t per_primary = 1;
  // detect.dat lines of the Quantity line, the medium key and the two axes
  // (their bounds and their variables; 0: not given).
  int line = 0;
  int medium_line = 0;
  int diff_line[2] = {0, 0};
  int type_line[2] = {0, 0};
  bool medium_number = false;  // the medium was given as a number
};

struct Est {
  Geo* geo = nullptr;
  std::vector<std::unique_ptr<Pag>> pages;
  std::FILE* fp_trace = nullptr;
  std::string name;
  bool named = false;
  std::string dir;
  double primaries = 1.0;
  std::uint32_t number = 0;
  std::uint32_t npages = 0;
  std::uint32_t type = EST_BDO;
  std::uint8_t zip = 0;
  // detect.dat lines of the Output section and of its file name.
  int line = 0;
  int name_line = 0;
  ~Est();
};

// Quantity id of a name (case ignored), 0 when unknown.
std::uint32_t quantity_id(const std::string& name);
// The (first) name of a quantity id, "" for the ids without one.
const char* quantity_name(std::uint32_t id);
// Unit id of a quantity, and whether it keeps a normalising second sum.
std::int32_t quantity_unit(std::uint32_t id);
// Unit id of a quantity as a differential-axis variable (-1 for 0 or an id
// above the table).
std::int32_t axis_unit(std::uint32_t id);
// True for the ids that have a differential-axis value.
bool quantity_is_axis(std::uint32_t id);
bool quantity_normalised(std::uint32_t id);
// Unit text of a unit id ("" for ids without text).
const char* unit_text(std::int32_t id);
std::string _lookup_unit(std::int32_t id);
std::string _make_dunit(std::int32_t u1, std::int32_t u2, std::int32_t u3, const char* sep);
std::string units_slash(std::int32_t u1, std::int32_t u2, std::int32_t u3);
std::string units_semicolon(std::int32_t u1, std::int32_t u2, std::int32_t u3);
std::string unit_string(std::int32_t u);

std::unique_ptr<Est> est_init();
// A page of the quantity named by the first word of the text; null when the
// name is unknown.
std::unique_ptr<Pag> pag_init(const std::string& text);
void est_parse(kv_file& f, Est& e, std::uint32_t number, Ws& w, const std::string& path);
void _set_units(Ws& w);

}  // namespace kv
