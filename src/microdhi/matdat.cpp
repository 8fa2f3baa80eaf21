/*
 * Turns the cards of mat.dat into the media arrays: elemental compositions, densities and the mean
 * values formed from them. While cards are read, Reader collects one medium at a time between
 * MEDIUM and END, and END normalises it through close_medium. Once the unit is closed, the CT
 * tissue media are built if the file asked for them, and derive then works on the finished media.
 * Until close_medium runs, medcom.elmix holds interim values: a negative partial density is a mass
 * fraction, otherwise the concentration is a relative number of atoms.
 */
#include "microdhi/matdat.h"

#include <cmath>
#include <string>
#include <string_view>

#include "common/cards.h"
#include "common/messages.h"
#include "common/textfield.h"
#include "control/beam.h"
#include "microdhi/eltab.h"
#include "microdhi/icrutab.h"
#include "microdhi/medcom.h"
#include "microdhi/molecule.h"
#include "voxel/ct_tissue.h"

namespace kv {

namespace {

// Density over atomic mass times this gives 10^27 atoms per cm^3: 2 g/cm^3 at A = 12 yields about
// 1.004e-4.
constexpr float kAvogadro = 6.022169e-4f;  // 10^23 atoms per mole times 10^-27
constexpr std::size_t kKeyMax = 128;

[[noreturn]] void refuse(std::initializer_list<FVal> items) {
  fmt_free_into(logmsg, items);
  kv_err(logmsg.view(), 78);
}

// Per-element quantities of element-table row k for a medium of phase st.
void set_element(int j, int m, int k, float frac, int st) {
  // A partial density of 0 tells close_medium that frac is a number of atoms. Callers with a mass
  // fraction pass frac 0 and then store the fraction negated in kElRho.
  auto& e = medcom.elmix;
  e(kElNcl, j, m) = static_cast<float>(k);
  e(kElConc, j, m) = frac;
  e(kElRho, j, m) = 0.0f;
  e(kElZ, j, m) = eltab.znuc(k);
  e(kElA, j, m) = eltab.atwei(k);
  e(kElRhoEl, j, m) = eltab.rhoel(k);
  e(kElI, j, m) = eltab_ival(k, st);
  e(kElX0, j, m) = eltab.radlen(k);
}

// Concentrations and partial densities of medium m with n elements; rho is
// the RHO given for it (0 when none), d0 the fallback density.
void close_medium(int m, int n, float rho, float d0) {
  auto& e = medcom.elmix;
  // A single element needs no fractions. A given RHO wins and also replaces the pure-substance
  // density; without it that density becomes the medium's.
  if (n == 1) {
    float d;
    if (rho > 0.0f) {
      d = rho;
      e(kElRhoEl, 1, m) = rho;
    } else {
      d = e(kElRhoEl, 1, m);
    }
    medcom.rhomed(m) = d;
    e(kElRho, 1, m) = d;
    e(kElConc, 1, m) = d / e(kElA, 1, m) * kAvogadro;
    return;
  }
  const float d = rho > 0.0f ? rho : d0;
  medcom.rhomed(m) = d;
  float s = 0.0f;
  // Mass of one formula unit. For H2O at 1 g/cm^3, with A = 1.008 and 15.999, s is 18.015 and
  // hydrogen gets 2 * 1.008 / 18.015 = 0.112 g/cm^3. With mass fractions the concentrations are
  // still 0 and s is not used.
  for (int j = 1; j <= n; ++j) s += e(kElConc, j, m) * e(kElA, j, m);
  for (int j = 1; j <= n; ++j) {
    const float a = e(kElA, j, m);
    if (e(kElRho, j, m) < 0.0f) {
      const float w = -e(kElRho, j, m);
      e(kElRho, j, m) = w * d;
      e(kElConc, j, m) = w * d / a * kAvogadro;
    } else {
      const float f = e(kElConc, j, m);
      e(kElConc, j, m) = f * d * kAvogadro / s;
      e(kElRho, j, m) = f * a * d / s;
    }
  }
}

// Mean Z and A, Bragg-rule I and radiation length of medium m.
void derive(int m) {
  const auto& e = medcom.elmix;
  const int n = medcom.nelemd(2, m);
  // Zeroed first, so that a medium without elements leaves with defined values and does not reach
  // the divisions below.
  for (int i = 1; i <= 4; ++i) medpar(i, m) = 0.0f;
  if (n < 1) return;
  float csum = 0.0f, rsum = 0.0f;
  for (int j = 1; j <= n; ++j) {
    csum += e(kElConc, j, m);
    rsum += e(kElRho, j, m);
  }
  float z = 0.0f, a = 0.0f, lni = 0.0f, x0 = 0.0f;
  for (int j = 1; j <= n; ++j) {
    const float relco = e(kElConc, j, m) / csum;
    const float relms = e(kElRho, j, m) / rsum;
    z += relco * e(kElZ, j, m);
    a += relco * e(kElA, j, m);
    lni += relms * (e(kElZ, j, m) / e(kElA, j, m)) * std::log(e(kElI, j, m));
    x0 += relms / e(kElX0, j, m);
  }
  medpar(1, m) = z;
  medpar(2, m) = a;
  // z / a equals the mass-weighted mean of Z/A (about 0.555 for water), which is the norm of the
  // Bragg sum in lni.
  medpar(3, m) = std::exp(lni / (z / a));
  // x0 is an inverse length in cm^2/g; the density turns it into cm.
  medpar(4, m) = 1.0f / (medcom.rhomed(m) * x0);
}

// Needs the medpar values, so it has to run after derive.
void print_media() {
  kv_log("--- MEDIA COMPOSITION ---");
  kv_log(fmt("('Total number of media found          :',I12)", {medcom.NUMMED}));
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    const float rho = medcom.rhomed(m);
    kv_log(fmt("(4X,'Medium number ',I2, ': ',A76)", {m, medset.title(m)}));
    kv_log(fmt("(6X,'Medium state                   :',I12)", {medset.istate(m)}));
    kv_log(fmt("(6X,'ICRU ID (0 = none specified)   :',I12)", {medset.icru_no(m)}));
    kv_log(fmt("(6X,'Number of elements in medium   :',I12)", {medcom.nelemd(2, m)}));
    // Thin gases would lose digits in fixed point: 0.00120479 would print as 0.00120.
    if (rho >= 0.1f && rho <= 100.0f)
      kv_log(fmt("(6X,'Density                        :',F12.5,' g/cm**3')", {rho}));
    else
      kv_log(fmt("(6X,'Density                        :',E12.5,' g/cm**3')", {rho}));
    kv_log(fmt("(6X,'Average <Z/A>                  :',F12.6)", {medpar(1, m) / medpar(2, m)}));
    kv_log(fmt("(6X,'Mean excitation potential I    :',F12.3,' eV')", {medpar(3, m)}));
    kv_log(fmt("(6X,'Radiation length               :',F12.3,' cm')", {medpar(4, m)}));
    kv_log(fmt("(6X,'Elemental composition:')"));
    kv_log(fmt("(6X,'   NCL  Z',9X,'A      Rho      I   Concentration','   Partial density')"));
    kv_log(fmt("(27X,'g/cm**3',5X,'eV',5X,'10**27/cm**3',10X,'g/cm**3')"));
    const auto& e = medcom.elmix;
    for (int j = 1; j <= medcom.nelemd(2, m); ++j)
      kv_log(fmt("(5X,I7,F4.0,F9.4,F9.4,F7.1,4X,E12.5,6X,E12.5)",
                 {static_cast<int>(e(kElNcl, j, m)), e(kElZ, j, m), e(kElA, j, m), e(kElRhoEl, j, m),
                  e(kElI, j, m), e(kElConc, j, m), e(kElRho, j, m)}));
    kv_log("");
  }
}

// The state carried between cards.
struct Reader {
  TextFile& unit;
  std::string line;
  // A view into line, valid only until line is assigned again.
  std::string_view values;
  int m = 0;            // current medium
  int n = 0;            // its element count
  bool open = false;    // between MEDIUM and END
  bool nuclid = false;  // the open medium has NUCLID elements
  float rho = 0.0f;     // RHO of the open medium
  float d0 = 0.0f;      // fallback density
  int icru = 0;         // ICRU id of the open medium
  // Set by the END of the VOXMED medium; from then on a MEDIUM card is refused.
  bool vox_closed = false;

  explicit Reader(TextFile& u) : unit(u) {}

  // Free-format values of the card; `need` of them must be there.
  int read(std::initializer_list<FRef> refs, int need) {
    // Callers with need 0 look at the returned count to see whether the card carried a value.
    const ReadResult r = read_free(values, refs);
    if (!r) unit.read_error(line, r.message);
    if (r.count < need) unit.read_error(line, "missing value");
    return r.count;
  }
  // Cards that add to or close a medium need an open one; the others need
  // at least one MEDIUM card before them.
  void need_medium(std::string_view key, bool open_needed) const {
    if (m == 0 || (open_needed && !open)) refuse({std::string(key) + " outside a MEDIUM ... END block."});
  }
  void need_element(std::string_view key) const {
    // AMASS and IVALUE change element n, the one added last, so there has to be one.
    if (n < 1) refuse({std::string(key) + " before the first element of medium", m});
  }
  void mixed() const { refuse({"Medium", m, "mixes ICRU and NUCLID cards."}); }

  void card(std::string_view key);
};

// Handles one card. The order of cards matters, because the branches rely on what earlier cards
// left in the Reader and in medset.
void Reader::card(std::string_view key) {
  if (key == "MEDIUM") {
    std::string token;
    read({token}, 1);
    if (open) refuse({"Medium", m, "has no END card."});
    if (vox_closed) refuse({"VOXMED must be given in the last medium of mat.dat."});
    if (medcom.NUMMED + 1 > kMaxMed) refuse({" *** Error: No more than ", kMaxMed, " media supported."});
    m = ++medcom.NUMMED;
    n = 0;
    open = true;
    nuclid = false;
    medset.istate(m) = -1;
    medset.title(m) = "(no title given)";
    // icru needs no reset here: END clears it, and a new MEDIUM is refused while a block is open.
    rho = d0 = 0.0f;
    return;
  }
  if (key != "TITLE" && key != "STATE" && key != "RHO" && key != "NUCLID" && key != "AMASS" && key != "IVALUE" &&
      key != "ICRU" && key != "LOADDEDX" && key != "VOXMED" && key != "END")
    return;  // unknown keywords are skipped
  // m keeps its value after END, so TITLE, STATE, RHO and LOADDEDX still pass there and address
  // the medium closed last.
  need_medium(key, key != "TITLE" && key != "STATE" && key != "RHO" && key != "LOADDEDX");
  if (key == "TITLE") {
    std::string t;
    read({t}, 1);
    medset.title(m) = t;
  } else if (key == "STATE") {
    int st = 0;
    read({st}, 1);
    if (st < 0 || st > 2) refuse({"Invalid STATE."});
    medset.istate(m) = st;
  } else if (key == "RHO") {
    float r = 0.0f;
    read({r}, 1);
    // RHO 0 is accepted and counts as not given; close_medium then falls back to d0 or to the
    // element's own density.
    if (r < 0.0f) refuse({"Invalid RHO specified:", r});
    if (r > 1.0e9f) {
      fmt_free_into(logmsg, {" *** Wow, what a large RHO:", r, "Are you simulating stellar objects?"});
      kv_info(logmsg.view());
    }
    rho = r;
  } else if (key == "NUCLID") {
    int k = 0;
    float f = 0.0f;
    read({k, f}, 2);
    if (k < 1 || k > kNElTab) refuse({"Invalid NUCLID specified:", k});
    if (icru != 0) mixed();
    if (f <= 0.0f) refuse({"In MEDIUM Fraction must be larger than 0.0"});
    if (n + 1 > kMaxElem) refuse({"Too many elements specified"});
    // The state selects the mean excitation energy that set_element copies, so it must be known
    // before the first element.
    if (medset.istate(m) == -1) refuse({"Specify STATE before first NUCLID"});
    if (rho <= 0.0f) refuse({"Specify RHO before first NUCLID"});
    nuclid = true;
    // d0 keeps this density in case a later card of the block sets RHO to 0.
    medcom.rhomed(m) = d0 = rho;
    ++n;
    set_element(n, m, k, f, medset.istate(m));
    // Kept as read because close_medium overwrites the concentration; molecule() takes whole
    // numbers here as atoms per molecule.
    medset.m2(n, m) = f;
  } else if (key == "AMASS") {
    float a = 0.0f;
    read({a}, 1);
    if (a < 1.0f || a > 300.0f) refuse({"AMASS out of bounds."});
    need_element(key);
    // Takes effect before END, so the normalisation and the mean A already use the new mass.
    medcom.elmix(kElA, n, m) = a;
  } else if (key == "IVALUE") {
    float iv = 0.0f;
    read({iv}, 1);
    if (iv <= 0.0f) refuse({"IVALUE of medium", m, "must be above 0."});
    if (iv > 1000.0f) refuse({"IVALUE out of bounds."});
    if (icru != 0) refuse({"IVALUE not allowed for ICRU medium."});
    need_element(key);
    medcom.elmix(kElI, n, m) = iv;
  } else if (key == "ICRU") {
    int id = 0;
    read({id}, 1);
    if (!((id >= 1 && id <= 278) || id == kIcruGraphite)) refuse({"Invalid ICRU_ID."});
    if (nuclid) mixed();
    const int ne = icru_nelem(id);
    if (ne > kMaxElem) refuse({"ICRU elements > MAXELEM."});
    icru = id;
    medset.icru_no(m) = id;
    n = ne;
    const float d = icru_rho(id);
    d0 = d;
    // A STATE card given earlier wins over the table. One given later no longer changes the
    // excitation energies copied below.
    if (medset.istate(m) == -1) medset.istate(m) = icru_state(id);
    medcom.rhomed(m) = d;
    auto& e = medcom.elmix;
    for (int i = 1; i <= n; ++i) {
      // The atomic number doubles as the row of the element table.
      const int z = icru_elz(i, id);
      set_element(i, m, z, 0.0f, medset.istate(m));
      // The minus sign marks a mass fraction for close_medium.
      e(kElRho, i, m) = -icru_elfrac(i, id);
      // For one element without RHO, close_medium reads kElRhoEl; this makes it the ICRU density
      // instead of the element table's.
      if (n == 1) e(kElRhoEl, i, m) = d;
    }
  } else if (key == "LOADDEDX") {
    int id = 0;
    if (read({id}, 0) >= 1) medset.icru_dedx(m) = id;
    // The medium's own ICRU id overrides the number on the card: ICRU 276 followed by LOADDEDX 5
    // uses 276.
    if (icru != 0)
      medset.icru_dedx(m) = icru;
    else if (medset.icru_dedx(m) < 1)
      refuse({"Invalid ICRU_DEDX in LOADDEDX."});
    const int r = medset.icru_dedx(m);
    if (!((r >= 1 && r <= 278) || r == kIcruGraphite)) refuse({"Invalid ICRU_DEDX. in LOADDEDX"});
  } else if (key == "VOXMED") {
    medcom.ivoxmed = 1;
    // Lets END pass its check for elements; readvoxmed writes the real ones.
    n = 1;
  } else {  // END
    if (n < 1) refuse({"No elements specified."});
    medcom.nelemd(1, m) = 0;
    medcom.nelemd(2, m) = n;
    open = false;
    // The tissue media are filled from this medium's number upwards after the file is read, so
    // nothing is normalised here and no later medium may take those numbers.
    if (medcom.ivoxmed == 1) {
      vox_closed = true;
      return;
    }
    // Elements without a mean excitation energy of their own need IVALUE.
    for (int j = 1; j <= n; ++j)
      if (medcom.elmix(kElI, j, m) <= 0.0f)
        refuse({"Medium", m, "element", static_cast<int>(medcom.elmix(kElNcl, j, m)),
                "has no mean excitation energy: give IVALUE."});
    close_medium(m, n, rho, d0);
    rho = d0 = 0.0f;
    icru = 0;
  }
}

}  // namespace

void inmacr2(TextFile& unit) {
  medset.istate.fill(-1);
  medset.icru_dedx.fill(0);
  medset.icru_no.fill(0);
  medset.m2.fill(0.0);
  medcom.NUMMED = 0;
  medcom.ivoxmed = 0;
  medcom.nvoxoff = 0;
  medcom.elmix.fill(0.0f);
  medcom.nelemd.fill(0);
  medcom.rhomed.fill(0.0f);
  kv_info("Parsing mat.dat...");
  Reader rd(unit);
  FText<4096> tmp;
  for (;;) {
    skipcomm(unit, tmp);
    if (tmp.trimmed().empty()) break;
    rd.line = std::string(tmp.trimmed());
    // The keyword: the first blank- or comma-separated token; the values
    // follow its length from column 1 on, up to column 128.
    const std::string_view l(rd.line);
    const std::size_t b = l.find_first_not_of(' ');
    const std::size_t e = l.find_first_of(" ,", b);
    const std::string_view key = l.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    if (key.size() >= kKeyMax - 1) continue;
    const std::string_view head = l.substr(0, std::min(l.size(), kKeyMax));
    rd.values = key.size() < head.size() ? head.substr(key.size()) : std::string_view();
    rd.card(key);
  }
  // A missing END is noticed by the next MEDIUM card; this catches it for the last medium.
  if (rd.open) refuse({"Medium", rd.m, "has no END card."});
  unit.close();
  kv_info("  parsing completed.");
  kv_info("");
  // readvoxmed raises NUMMED, so it must come before the loop for the tissue media to be derived.
  // molclear must come before it too, or it would wipe what molecule has stored.
  if (medcom.ivoxmed == 1) readvoxmed();
  if (beamopts.APCORR == 1) molclear();
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    derive(m);
    if (beamopts.APCORR == 1) molecule(m);
  }
  print_media();
}

void readvoxmed() {
  // The VOXMED medium itself becomes tissue row 1. With 24 rows and first = 3, nvoxoff is 2 and
  // the rows fill media 3 to 26; the highest first that fits into 100 is 77.
  const int first = medcom.NUMMED;
  if (first < 1 || first + kCtRows - 1 > kMaxMed)
    refuse({"VOXMED: the", kCtRows, "tissue media do not fit into", kMaxMed, "media."});
  medcom.nvoxoff = first - 1;
  for (int r = 1; r <= kCtRows; ++r) {
    const int m = first - 1 + r;
    medset.title(m) = "VOX";
    medset.icru_no(m) = 0;
    const float d = ct_sch01r(r);
    medcom.rhomed(m) = d;
    const int st = d < 0.5f ? 1 : 2;
    medset.istate(m) = st;
    int n = 0;
    for (int i = 1; i <= 12; ++i) {
      const float p = ct_sch01(2 + i, r);
      // Absent elements take no slot, so the slots 1 to n stay contiguous.
      if (p <= 0.0f) continue;
      ++n;
      // The table's percentages are by mass, as the ICRU compositions.
      set_element(n, m, ct_sch01z(i), 0.0f, st);
      medcom.elmix(kElRho, n, m) = -p / 100.0f;
    }
    medcom.nelemd(1, m) = 0;
    medcom.nelemd(2, m) = n;
    // For a row with one element the 0 makes close_medium take the element table's density; d
    // applies to mixtures.
    close_medium(m, n, n == 1 ? 0.0f : d, d);
  }
  medcom.NUMMED = first + kCtRows - 1;
}

}  // namespace kv
