#include "detect/legacy_score.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "common/angles.h"
#include "common/fio.h"
#include "common/logbin.h"
#include "common/messages.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "detect/legacy.h"
#include "detect/legacy_direction.h"
#include "detect/legacy_geo.h"
#include "detect/legacy_mesh.h"
#include "detect/legacy_response.h"
#include "microdhi/medcom.h"
#include "microdhi/slots.h"
#include "scoring/models/response.h"
#include "scoring/score_env.h"
#include "transport/direction.h"

namespace kv {

namespace {

[[noreturn]] void stop(std::initializer_list<FVal> items) {
  fmt_free_into(logmsg, items);
  kv_err(logmsg.view().substr(1), 70);
}

// The scorer a keyword names.
enum class Geom { cyl, msh, mshz, plane, zone, vox, trace, geomap, unknown };

Geom geom_of(int slot) {
  const FText<10>& kw = legdet.geotyp(slot);
  switch (kw[0]) {
    case 'C': if (kw == "CYL") return Geom::cyl; break;
    case 'M':
      if (kw == "MSH") return Geom::msh;
      if (kw == "MSHZ") return Geom::mshz;
      break;
    case 'D':
      if (kw == "DMSH") return Geom::msh;
      if (kw == "DMSHZ") return Geom::mshz;
      if (kw == "DCYL") return Geom::cyl;
      if (kw == "DPLANE") return Geom::plane;
      if (kw == "DZONE") return Geom::zone;
      break;
    case 'P': if (kw == "PLANE") return Geom::plane; break;
    case 'Z': if (kw == "ZONE") return Geom::zone; break;
    case 'V': if (kw == "VOXSCORE") return Geom::vox; break;
    case 'T': if (kw == "TRACE") return Geom::trace; break;
    case 'G': if (legacy_is_geomap(slot)) return Geom::geomap; break;
    default: break;
  }
  return Geom::unknown;
}

bool is_pion_or_antiproton(int jpart) {
  return jpart == kPiMinus || jpart == kPiPlus || jpart == kPi0 || jpart == kAntiproton;
}

// The heavy-ion filter: the charge number, and the mass number unless any.
bool takes_ion(const IdetSlot& id) {
  return static_cast<float>(id(6)) == ZPROJ && (id(7) == -1 || static_cast<float>(id(7)) == APROJ);
}

// Whether a slot takes the particle of the run of steps: by its type alone,
// or, for a heavy-ion slot, by the charge and mass numbers of each step.
enum class Take : char { no, yes, ion };

// What the dispatch needs of a slot beyond its words. Made when the
// detector set changes: the plans are checked against the slots' keywords,
// scoring types, bin counts and meshes at the start of every run of steps
// and at every point.
struct SlotPlan {
  char kw[10] = {};
  int type = 0, store = 0;  // idet words 5 and 12
  Geom geom = Geom::unknown;
  bool depth = false;         // DMSHZ, DCYLZ: energy window and pion rule
  bool differential = false;  // a keyword beginning with "D"
  std::int64_t bins = 0;      // in the store: none for GEOMAP, NONE and SPC masters
  std::int64_t offset = 0;    // bins of the slots before
  int mesh = -1;              // the shared mesh of an MSH or DMSH slot
  Take take = Take::no;       // the particle filter for the run of steps
};
struct Plans {
  bool valid = false;
  int ndet = 0;
  std::int64_t total = 0;  // bins of all slots
  SlotPlan slot[kMaxDet + 1];
};
Plans g_plans;

bool plan_matches(int slot) {
  const SlotPlan& p = g_plans.slot[slot];
  const IdetSlot& id = legdet.idet(slot);
  return p.type == id(5) && p.store == id(12) && std::memcmp(p.kw, legdet.geotyp(slot).data(), sizeof p.kw) == 0 &&
         (p.mesh < 0 || shared_mesh_is(p.mesh, legdet.det(slot), id));
}

bool plans_match() {
  const Plans& P = g_plans;
  if (!P.valid || P.ndet != legdet.ndet) return false;
  for (int i = 1; i <= P.ndet; ++i)
    if (!plan_matches(i)) return false;
  return true;
}

void build_plans() {
  Plans& P = g_plans;
  shared_meshes_clear();
  P.ndet = legdet.ndet;
  std::int64_t offset = 0;
  for (int i = 1; i <= P.ndet; ++i) {
    const FText<10>& kw = legdet.geotyp(i);
    const IdetSlot& id = legdet.idet(i);
    SlotPlan& p = P.slot[i];
    p = SlotPlan{};
    std::memcpy(p.kw, kw.data(), sizeof p.kw);
    p.type = id(5);
    p.store = id(12);
    p.geom = geom_of(i);
    p.depth = kw == "DMSHZ" || kw == "DCYLZ";
    p.differential = kw[0] == 'D';
    p.bins = p.geom == Geom::geomap || id(5) == 0 || id(5) == 10 ? 0 : id(12);
    p.offset = offset;
    offset += p.bins;
    if (p.geom == Geom::msh) p.mesh = shared_mesh(legdet.det(i), id);
  }
  P.total = offset;
  P.valid = true;
}

// The particle filters of the slots for the particle of the run.
void plan_run() {
  Plans& P = g_plans;
  const int jpart = lgstep.jpart;
  for (int i = 1; i <= P.ndet; ++i) {
    SlotPlan& p = P.slot[i];
    const int w = legdet.idet(i)(4);
    if (p.depth && w == kProton && is_pion_or_antiproton(jpart)) p.take = Take::yes;  // the pion rule
    else if (w == -1 || (w == jpart && w != kHeavyIon)) p.take = Take::yes;
    else p.take = w == kHeavyIon ? Take::ion : Take::no;
  }
}

// The plans, made again when the detector set has changed, with the
// filters for the run.
void refresh_plans() {
  if (!plans_match()) build_plans();
  plan_run();
}

// The particle filter of a detector (the pion rule aside).
bool takes(const IdetSlot& id, int jpart) {
  const int p = id(4);
  if (p == -1 || (p == jpart && p != kHeavyIon)) return true;
  return p == kHeavyIon && takes_ion(id);
}

int trunc_z() { return static_cast<int>(ZPROJ); }
int trunc_a() { return static_cast<int>(APROJ); }

// What every detector of one step reads.
class Step {
 public:
  double a1, a2, a3, a4;
  double emid, etot, rho;
  int jpart, zone;
  bool neutral;

  // Mass stopping power at Etot in the run's medium, asked once per step.
  double s_med() {
    if (!have_s_) {
      s_med_ = score_env.mdedx(etot, jpart, lgstep.med, trunc_z(), trunc_a());
      have_s_ = true;
    }
    return s_med_;
  }
  double s_in(int medium) {
    return medium == lgstep.med ? s_med() : score_env.mdedx(etot, jpart, medium, trunc_z(), trunc_a());
  }

 private:
  bool have_s_ = false;
  double s_med_ = 0;
};

// Value and flags of a detector of scoring type `type` for the step; false
// when the detector skips it.
bool step_value(int type, const IdetSlot& id, Step& c, double& val, int& cross, int& vol) {
  const LgStep& s = lgstep;
  const bool no_loss = c.a2 == 0, material = s.med != kNoMaterial;
  cross = 0;
  vol = 0;
  switch (type) {
    case 0: case 18: case 19: case 20: val = 0; return true;
    case 1: val = c.a2 * c.a1; return true;
    case 2: val = c.a4; vol = 1; return true;
    case 3: val = 1; cross = 1; return true;
    case 4: {
      const int m = id(8) >= 0 ? id(8) : s.med;
      if (c.neutral || no_loss || m == kNoMaterial) return false;
      val = c.s_in(m) * c.a4 * c.rho;
      vol = 1;
      return true;
    }
    case 5: case 12:
      val = c.rho > 0 ? c.a2 * c.a1 / c.rho : 0.0;
      vol = 1;
      return true;
    case 6:
      if (c.neutral || no_loss || !material) return false;
      val = c.a2 * c.a1 * c.s_med() * c.rho;
      return true;
    case 7:
      if (c.neutral || c.a2 <= 0 || !material) return false;
      val = c.s_med() * c.a4 * c.rho;
      vol = 1;
      return true;
    case 8: val = c.a4 * c.emid; vol = 1; return true;
    case 9: {
      const double g = c.etot / rmass(c.jpart) + 1;
      val = c.a4 * std::sqrt(1 - 1 / (g * g));
      vol = 1;
      return true;
    }
    case 10: return false;  // an SPC master detector has no bins
    case 11: val = s.med * c.a4; vol = 1; return true;
    case 13:
      val = c.rho > 0 ? realanine(c.emid, c.jpart) * c.a2 * c.a1 / c.rho : 0.0;
      vol = 1;
      return true;
    case 14: val = 1; return true;
    case 15: val = c.a3 - c.a2 <= 0 && petiso(trunc_a(), trunc_z()) == 1 ? 1.0 : 0.0; return true;
    // A step without length has no energy-loss density (0/0 would spoil the bin).
    case 16: val = c.a4 > 0 ? (c.a2 * c.a1) * (c.a2 * c.a1) / c.a4 : 0.0; return true;
    case 17: val = c.a2 * c.a1; vol = 1; return true;
    case 21:
      if (c.neutral || c.a2 <= 0 || !material) return false;
      val = ZPROJ * ZPROJ * c.a2 * c.a1 / (c.emid * c.rho);
      return true;
    case 22: if (c.neutral) return false; val = c.a4; vol = 1; return true;
    case 23: if (!c.neutral) return false; val = c.a4; vol = 1; return true;
    case 24:
      if (c.jpart > kPi0) return false;
      val = kv_niel_wrap(c.etot, c.jpart) * c.a4;
      vol = 1;
      return true;
    default: stop({"SCORELINE(): Score type unsupported."});
  }
}

// The 0-based block of the differential axis that takes the step; false
// when the value is off the axis (a value at the upper limit included).
bool diff_block(int slot, Step& c, int& k) {
  const DetSlot& d = legdet.det(slot);
  const IdetSlot& id = legdet.idet(slot);
  const LgStep& s = lgstep;
  double v;
  switch (id(10)) {
    case 1:
      v = c.emid;
      if (c.jpart == kPiMinus || c.jpart == kPiPlus) v *= static_cast<double>(0.1498f);
      else if (c.jpart == kPi0) v *= static_cast<double>(0.1448f);
      break;
    case 2:
      if (c.neutral || c.a2 == 0 || s.med == kNoMaterial) return false;
      v = c.s_med() * c.rho;
      break;
    case 3: {
      double r, ct0, sp0, cp0, ct, sp, cp, st;
      decarsdp(d(4), d(5), d(6), r, ct0, sp0, cp0);
      subrotdp(ct0, sp0, cp0, s.ctheta, s.sphi, s.cphi, ct, sp, cp, st);
      v = fatan2(static_cast<float>(st), static_cast<float>(ct));
      break;
    }
    default: stop({"Differential bin type ", id(10), " unsupported"});
  }
  if (v < d(7) || v > d(8)) return false;
  const int n = id(9);
  k = n > 0 ? static_cast<int>((v - d(7)) * n / (d(8) - d(7))) : log2bin(v, d(7), d(8), -n);
  return k >= 0 && k < std::abs(n);
}

// The slot's bins from `offset`.
BinSlice bins_of(int slot, std::int64_t offset) {
  const IdetSlot& id = legdet.idet(slot);
  return legdet.bin.grid(offset, id(1), id(2), id(3));
}

[[noreturn]] void unknown_geometry(int slot) {
  stop({"UNKNOWN DETECTOR GEOMETRY ", legdet.geotyp(slot).trimmed(), " IN DETECTOR ", slot, " STOPPING",
        legdet.idet(slot)(5)});
}

// One detector of the step walk. The checks before the score value only
// read; the particle filter, made once for the run, comes first.
void score_step(int slot, const SlotPlan& plan, Step& c) {
  if (plan.take == Take::no) return;
  LegacyDet& L = legdet;
  const IdetSlot& id = L.idet(slot);
  DetSlot& d = L.det(slot);
  if (plan.depth && (c.emid < d(7) || c.emid > d(8))) return;
  if (c.a3 < d(10)) return;
  if (plan.take == Take::ion && !takes_ion(id)) return;
  double val;
  int cross, vol;
  if (!step_value(id(5), id, c, val, cross, vol)) return;
  int k = 0;
  if (plan.differential && !diff_block(slot, c, k)) return;
  // The slot's bins, block k of its differential axis.
  const auto bins = [&] { return L.bin.grid(plan.offset + std::int64_t{k} * id(13), id(1), id(2), id(3)); };
  switch (plan.geom) {
    case Geom::cyl: cylscrline(d, id, bins(), val, cross, vol); break;
    case Geom::msh: mshscrline_shared(plan.mesh, bins(), val, cross, vol); break;
    case Geom::mshz: mshscrline2(d, id, bins(), L.zgrid(slot), val, cross, vol); break;
    case Geom::plane: planescrline(d, id, bins()(1), val); break;
    case Geom::zone: zonescrline(id, bins(), val, c.zone); break;
    case Geom::vox: voxscoreline(d, id, bins(), val, cross, vol); break;
    case Geom::trace: tracescr(c.a3, c.a2, slot, L.detfile(slot), 1, 0.0, 0.0, 0.0); break;
    case Geom::geomap: break;
    case Geom::unknown: unknown_geometry(slot);
  }
}

// The density at the tracking position relative to the nominal density of
// the medium of its zone, kept while the tracking position stays where it
// was in the run of steps (the sub-steps of a walk are scored from one
// position); asked every time when the queries are not the geometry's own.
struct DensityFactor {
  bool valid = false;
  std::uint64_t pos[3] = {0, 0, 0};  // the position's bits
  int zone = 0;
  float f = 1.0f;
};
DensityFactor g_density;

float density_factor(const double pos[3], int zone) {
  static const ScoreEnv geometry = score_env_default();
  DensityFactor& m = g_density;
  const std::uint64_t p[3] = {std::bit_cast<std::uint64_t>(pos[0]), std::bit_cast<std::uint64_t>(pos[1]),
                              std::bit_cast<std::uint64_t>(pos[2])};
  if (m.valid && m.zone == zone && m.pos[0] == p[0] && m.pos[1] == p[1] && m.pos[2] == p[2]) return m.f;
  const int nmedc = zone >= 1 ? score_env.zmed(zone) : kNoMaterial;
  float f = 1.0f;
  if (nmedc != kNoMaterial) f = score_env.rhocurpos() / medcom.rhomed(nmedc);
  m.valid = score_env.rhocurpos == geometry.rhocurpos && score_env.zmed == geometry.zmed;
  for (int k = 0; k < 3; ++k) m.pos[k] = p[k];
  m.zone = zone;
  m.f = f;
  return f;
}

// The light ions carry their own mass and charge numbers.
void light_ion_projectile(int jpart) {
  switch (jpart) {
    case kDeuteron: APROJ = 2; ZPROJ = 1; break;
    case kTriton: APROJ = 3; ZPROJ = 1; break;
    case kHelium3: APROJ = 3; ZPROJ = 2; break;
    case kAlpha: APROJ = 4; ZPROJ = 2; break;
    default: break;
  }
}

}  // namespace

void legacy_score_reset() {
  g_plans.valid = false;
  g_density.valid = false;
  shared_meshes_clear();
}

void prepscr(const int& med, const double& x, const double& y, const double& z, const int& jpart) {
  LgStep& s = lgstep;
  s.med = med;
  s.jpart = jpart;
  flight_angles(s.ctheta, s.sphi, s.cphi);
  s.xe = s.xo = x;
  s.ye = s.yo = y;
  s.ze = s.zo = z;
  g_density.valid = false;
  refresh_plans();
}

void scoreline(const double& a1, const double& a2, const double& a3, const double& a4,
               const double& a5, const double& a6, const double& a7, const double& a8) {
  LgStep& s = lgstep;
  LegacyDet& L = legdet;
  const Plans& P = g_plans;
  if (!P.valid) refresh_plans();
  Step c;
  c.a1 = a1;
  c.a2 = a2;
  c.a3 = a3;
  c.a4 = a4;
  c.jpart = s.jpart;

  double pos[3], dir[3];
  score_env.track(pos, dir, c.zone);
  const float f = density_factor(pos, c.zone);
  c.neutral = lpartz(c.jpart) == -1;

  if (c.jpart == kNeutron) {
    s.xb = pos[0];
    s.yb = pos[1];
    s.zb = pos[2];
    APROJ = 1;
    ZPROJ = 0;
    s.xe = pos[0] + a5 * dir[0];
    s.ye = pos[1] + a5 * dir[1];
    s.ze = pos[2] + a5 * dir[2];
    double r;
    decarsdp(dir[0], dir[1], dir[2], r, s.ctheta, s.sphi, s.cphi);
  } else {
    s.xb = s.xe;
    s.yb = s.ye;
    s.zb = s.ze;
    double u, v, w;
    muldi3(a6, a7, a8, u, v, w);
    s.xe = s.xo + a5 * u;
    s.ye = s.yo + a5 * v;
    s.ze = s.zo + a5 * w;
  }
  shared_mesh_step();

  c.emid = a3 - 0.5 * a2;
  c.etot = a1 > 1 ? c.emid * a1 : c.emid;
  light_ion_projectile(c.jpart);
  c.rho = s.med == kNoMaterial ? 0.0 : static_cast<double>(f * medcom.rhomed(s.med));

  for (int i = 1; i <= P.ndet; ++i) score_step(i, P.slot[i], c);
  if (P.total > L.binsize)
    stop({"Scoring array larger than memory allocated.", " MEM = ", L.binsize, "N=", P.total});
}

void scorepoint(const double& x, const double& y, const double& z, const double& e,
                const int& jpart, const int& zone) {
  LgStep& s = lgstep;
  LegacyDet& L = legdet;
  if (s.med == 0) return;
  light_ion_projectile(jpart);
  const bool neutral = lpartz(jpart) == -1;
  // The density at the point, asked when a detector needs it.
  bool have_rho = false;
  double rho_point = 0;
  auto point_rho = [&] {
    if (!have_rho) {
      rho_point = zone >= 1 ? static_cast<double>(score_env.rhoxyz(x, y, z, zone)) : 0.0;
      have_rho = true;
    }
    return rho_point;
  };

  refresh_plans();
  for (int i = 1; i <= L.ndet; ++i) {
    const IdetSlot& id = L.idet(i);
    DetSlot& d = L.det(i);
    const double zt = APROJ * d(10);
    if (e < zt) continue;
    const int type = id(5);
    int medium = 0;
    if (type == 6 || type == 21) {
      medium = zone >= 1 ? score_env.zmed(zone) : 0;
      s.med = medium;
      if (medium == 0 || neutral || (type == 21 && medium == kNoMaterial)) continue;
    } else if (type != 1 && type != 3 && type != 5) {
      continue;
    }
    const SlotPlan& plan = g_plans.slot[i];
    if (plan.differential || !takes(id, jpart)) continue;
    const std::int64_t offset = plan.offset;

    double val = 0;
    int vol = 0;
    switch (type) {
      case 1: val = e - zt; break;
      case 3: val = 1; break;
      case 5:
        // Dose is energy per unit of mass: the point's energy over the
        // density there (and over the bin's volume, below).
        if (!(point_rho() > 0)) continue;
        val = (e - zt) / point_rho();
        vol = 1;
        break;
      case 6: {
        const double rho = medium == kNoMaterial ? 0.0 : point_rho();
        // The energy is spent in slices of half of what is left (all of it
        // below 1e-5 MeV), each at the stopping power where it begins.
        for (double en = e; en > zt;) {
          const double sl = en < 1e-5 ? en : en / 2;
          val += score_env.mdedx(en, s.jpart, medium, trunc_z(), trunc_a()) * sl * rho;
          en -= sl;
          if (en < zt) en = zt;
        }
        break;
      }
      case 21: val = ZPROJ * ZPROJ / (e * point_rho() / APROJ) * (e - zt); break;
      default: continue;
    }
    switch (plan.geom) {
      case Geom::cyl: cylscrpoint(d, id, bins_of(i, offset), x, y, z, val, vol); break;
      case Geom::msh: mshscrpoint(d, id, bins_of(i, offset), x, y, z, val, vol); break;
      case Geom::vox: voxscrpoint(d, id, bins_of(i, offset), x, y, z, val, vol); break;
      case Geom::zone: zonescrline(id, bins_of(i, offset), val, zone); break;
      case Geom::plane: case Geom::geomap: break;
      case Geom::trace: tracescr(e, e, i, L.detfile(i), 2, x, y, z); break;
      default: stop({"UNKNOWN DETECTOR GEOMETRY. STOPPING"});
    }
  }
}

}  // namespace kv
