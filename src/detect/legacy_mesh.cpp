#include "detect/legacy_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/fio.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "detect/legacy_score.h"
#include "voxel/siddon.h"

namespace kv {

namespace {

constexpr int kRoom = 20000;  // planes of one mesh, and crossings of one step
constexpr double kNone = std::numeric_limits<double>::infinity();  // no further crossing
constexpr double kDup = 1e-10;  // crossings this close count as one (as uniq has it)

// Work lists of the crossing-list scorers: the planes (x, then y, then z),
// the crossings per axis, and the merged crossings.
double g_planes[kRoom], g_axis[kRoom], g_cross[kRoom];

// Every crossing list through siddonxyz itself (the tests compare).
bool g_full_lists = false;

// The 1-based cell of a coordinate u cells above the lower edge, kept within
// 1..n (the points asked for lie inside up to rounding).
int cell_in(double u, int n) { return std::clamp(static_cast<int>(std::floor(u)) + 1, 1, n); }

// An extent of the step, its magnitude raised to at least 1e-7 (sign kept),
// so that a step along a plane has finite crossing parameters.
double raised(double d) { return std::copysign(std::max(std::fabs(d), 1e-7), d); }

// The same for the cell walks: below 1e-8 it becomes +1e-9.
double tiny_replaced(double d) {
  return std::fabs(d) < static_cast<double>(1e-8f) ? static_cast<double>(1e-9f) : d;
}

struct Mesh {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}, w[3] = {0, 0, 0};
  int n[3] = {0, 0, 0};
  Mesh() = default;
  explicit Mesh(const DetSlot& det, const IdetSlot& idet) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = det(k + 1);
      hi[k] = det(k + 4);
      n[k] = idet(k + 1);
      w[k] = (hi[k] - lo[k]) / n[k];
    }
  }
};

// Planes lo, lo + w, ... (n + 1 of them, by repeated addition) appended to
// the plane list after its first `at` values; the list of them.
DList regular_planes(int& at, double lo, double w, int n) {
  const DList c{g_planes, kRoom, "mshscrline plane list"};
  const int first = at + 1;
  c(++at) = lo;
  for (int i = 1; i <= n; ++i) {
    c(at + 1) = c(at) + w;
    ++at;
  }
  return DList{g_planes + first - 1, n + 1, "mshscrline plane list"};
}

// The crossing list of the step through the listed planes; false when the
// step misses their box.
bool crossings(const double d[3], const DList planes[3], int& count) {
  const LgStep& s = lgstep;
  const int np[3] = {planes[0].room, planes[1].room, planes[2].room};
  if (np[0] + np[1] + np[2] > kRoom) [[unlikely]]
    array_bound_error("mshscrline crossing list", 1, np[0] + np[1] + np[2], 1, kRoom);
  const DList ax{g_axis, np[0], "mshscrline axis list"}, ay{g_axis + np[0], np[1], "mshscrline axis list"},
      az{g_axis + np[0] + np[1], np[2], "mshscrline axis list"};
  const DList a{g_cross, kRoom, "mshscrline crossing list"};
  int nax, nay, naz;
  return siddonxyz(s.xb, d[0], s.yb, d[1], s.zb, d[2], np[0], planes[0], np[1], planes[1], np[2], planes[2], kRoom,
                   nax, ax, nay, ay, naz, az, count, a) == 1;
}

// A piece of a step in a mesh: the bin it lies in (counted from 0, x
// fastest) and its length in step parameter.
struct Piece {
  std::int64_t bin;
  double len;
};
Piece g_pieces[kRoom];
int g_pieces_mesh = -1;           // the shared mesh whose pieces g_pieces holds
std::uint64_t g_pieces_step = 0;  // and for which step

// The pieces between consecutive crossings a(1..count) into `out`, each in
// the bin of its midpoint (z bin by zbin(z)); their number.
template <class ZBin>
int make_pieces(const Mesh& m, const double d[3], const double* list, int count, ZBin zbin, Piece* out) {
  const LgStep& s = lgstep;
  const DList a{const_cast<double*>(list), count, "mshscrline crossing list"};
  const std::int64_t nx = m.n[0], nxy = nx * m.n[1];
  for (int k = 1; k < count; ++k) {
    const double mid = (a(k) + a(k + 1)) / 2;
    // An axis of one bin needs no look-up.
    const int i = m.n[0] == 1 ? 1 : cell_in((mid * d[0] + s.xb - m.lo[0]) / m.w[0], m.n[0]);
    const int j = m.n[1] == 1 ? 1 : cell_in((mid * d[1] + s.yb - m.lo[1]) / m.w[1], m.n[1]);
    const int l = zbin(mid * d[2] + s.zb);
    out[k - 1] = {(l - 1) * nxy + (j - 1) * nx + (i - 1), a(k + 1) - a(k)};
  }
  return count > 1 ? count - 1 : 0;
}

// The pieces into the bins: the value h with the crossing flag, else the
// piece's share of it.
void add_pieces(const Piece* p, int n, BinSlice bins, double h, bool cross) {
  for (int k = 0; k < n; ++k) bins(p[k].bin + 1) += cross ? h : p[k].len * h;
}

// Every piece of the crossing list into its bin.
template <class ZBin>
void score_pieces(const Mesh& m, const double d[3], const double* list, int count, BinSlice bins, double h, bool cross,
                  ZBin zbin) {
  g_pieces_mesh = -1;
  add_pieces(g_pieces, make_pieces(m, d, list, count, zbin, g_pieces), bins, h, cross);
}

// The z bin of a regular mesh.
auto regular_z(const Mesh& m) {
  return [&m](double z) { return m.n[2] == 1 ? 1 : cell_in((z - m.lo[2]) / m.w[2], m.n[2]); };
}

void raised_extents(double d[3]) {
  const LgStep& s = lgstep;
  d[0] = raised(s.xe - s.xb);
  d[1] = raised(s.ye - s.yb);
  d[2] = raised(s.ze - s.zb);
}

// The plane lists of a regular mesh (by repeated addition), checked to
// increase, with the mesh they were built for.
struct PlaneLists {
  const DetSlot* det = nullptr;  // the slot they serve (none: not built)
  Mesh m;
  double rw[3] = {0, 0, 0};  // reciprocal widths, for first guesses
  std::vector<double> v;     // x planes, then y, then z
  int first[3] = {0, 0, 0};
};

// Builds the lists of mesh m for the slot det (none for a shared mesh); a
// list that does not increase stops the run.
void build_lists(PlaneLists& L, const Mesh& m, const DetSlot* det) {
  int at = 0;
  for (int k = 0; k < 3; ++k) {
    L.first[k] = at;
    regular_planes(at, m.lo[k], m.w[k], m.n[k]);
  }
  L.v.assign(g_planes, g_planes + at);
  static constexpr const char* kNotIncreasing[3] = {"Array xp(1:nx) is not increasing",
                                                    "Array yp(1:ny) is not increasing",
                                                    "Array zp(1:nz) is not increasing"};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < m.n[k]; ++i)
      if (!(L.v[L.first[k] + i] < L.v[L.first[k] + i + 1])) {
        L.det = nullptr;
        kv_errout("%s\n", kNotIncreasing[k]);
        kv_exit(70);
      }
  L.det = det;
  L.m = m;
  for (int k = 0; k < 3; ++k) L.rw[k] = 1 / m.w[k];
}

// True when the mesh is that of the slot's words.
bool same_mesh(const Mesh& m, const DetSlot& det, const IdetSlot& idet) {
  const double* dv = det.data();
  const int* iv = idet.data();
  return m.lo[0] == dv[0] && m.lo[1] == dv[1] && m.lo[2] == dv[2] && m.hi[0] == dv[3] && m.hi[1] == dv[4] &&
         m.hi[2] == dv[5] && m.n[0] == iv[0] && m.n[1] == iv[1] && m.n[2] == iv[2];
}

// The lists of the meshes of the detector record, built once per slot;
// entry 0 serves a mesh held elsewhere.
PlaneLists g_lists[kMaxDet + 1];

const PlaneLists& plane_lists(const DetSlot& det, const IdetSlot& idet) {
  const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(&det);
  const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(&legdet.det(1));
  const std::uintptr_t hi = reinterpret_cast<std::uintptr_t>(&legdet.det(kMaxDet));
  const std::size_t slot = p >= lo && p <= hi ? (p - lo) / sizeof(DetSlot) + 1 : 0;
  PlaneLists& L = g_lists[slot];
  if (L.det != &det || !same_mesh(L.m, det, idet)) build_lists(L, Mesh(det, idet), &det);
  return L;
}

// The plane u spacings above the first, cut to a whole plane within 0..n.
int plane_guess(double u, int n) { return u > 0 ? (u < n ? static_cast<int>(u) : n) : 0; }

// The planes v[0..n] of one axis that a crossing list of the step from p0
// to p0 + d can hold: from the last plane below the step's lower end (or the
// first plane) to the first plane above its upper end (or the last). The box
// of these planes gives the step the same entry, exit and crossings as the
// whole list, since its faces either are the mesh's faces or lie beyond the
// step. False when the step lies wholly beside the planes.
// `within` tells that the step lies strictly between two neighbouring planes.
bool planes_spanned(const double* v, int n, double lo, double rw, double p0, double d, DList& out, bool& within) {
  const double a = std::min(p0, p0 + d), b = std::max(p0, p0 + d);
  if (b < v[0] || a > v[n]) return false;
  if (n == 1) {
    out = DList{const_cast<double*>(v), 2, "mshscrline plane list"};
    within = v[0] < a && v[1] > b;
    return true;
  }
  // A first guess from the spacing, corrected on the planes themselves: e
  // becomes the last plane below a (or the first), f the first above b (or
  // the last), whatever the guesses.
  int e = plane_guess((a - lo) * rw, n);
  if (e < n && v[e] < a && v[e + 1] > b) {
    out = DList{const_cast<double*>(v) + e, 2, "mshscrline plane list"};
    within = true;
    return true;
  }
  while (e > 0 && v[e] >= a) --e;
  while (e < n && v[e + 1] < a) ++e;
  int f = std::min(plane_guess((b - lo) * rw, n) + 1, n);
  while (f < n && v[f] <= b) ++f;
  while (f > 0 && v[f - 1] > b) --f;
  if (f <= e) f = std::min(e + 1, n);
  out = DList{const_cast<double*>(v) + e, f - e + 1, "mshscrline plane list"};
  within = f == e + 1 && v[e] < a && v[f] > b;
  return true;
}

// The crossing list of a step that stays inside one cell along every axis
// but k, made by the steps of siddonxyz on the same plane lists: along the
// other axes it lists no plane, so only axis k is searched and merged.
bool one_axis_crossings(const DList planes[3], int k, const double p0[3], const double d[3], int& count) {
  double amin = 0, amax = 1;
  bool rising = true;
  for (int j = 0; j < 3; ++j) {
    const double t1 = (planes[j](1) - p0[j]) / d[j], t2 = (planes[j](planes[j].room) - p0[j]) / d[j];
    amin = std::max(amin, std::min(t1, t2));
    amax = std::min(amax, std::max(t1, t2));
    if (j == k) rising = t2 > t1;
  }
  if (!(amin < amax)) return false;
  const DList& pl = planes[k];
  const int np = pl.room;
  const double va = p0[k] + amin * d[k], vb = p0[k] + amax * d[k];
  int lo1, hi1, lo2, hi2;
  binarysearch(np, pl, va, lo1, hi1);
  binarysearch(np, pl, vb, lo2, hi2);
  const DList list{g_axis, kRoom, "mshscrline axis list"};
  int cnt = 0;
  if (rising) {
    for (int p = hi1; p <= lo2; ++p) list(++cnt) = (pl(p) - p0[k]) / d[k];
  } else {
    for (int p = lo1; p >= hi2; --p) list(++cnt) = (pl(p) - p0[k]) / d[k];
  }
  // Entry and exit merged in from the back as merge2 does (an equal
  // crossing goes first), values within 1e-10 of the one kept before
  // dropped as uniq does, and the list checked to increase.
  if (2 + cnt > kRoom) [[unlikely]]
    array_bound_error("mshscrline crossing list", 1, 2 + cnt, 1, kRoom);
  double* a = g_cross;
  const double* c = g_axis;
  a[0] = amin;
  a[1] = amax;
  int out = 1 + cnt, i = 1, j = cnt - 1;
  while (i >= 0 && j >= 0) a[out--] = a[i] >= c[j] ? a[i--] : c[j--];
  while (j >= 0) a[out--] = c[j--];
  int m = 0;
  for (int q = 1; q < 2 + cnt; ++q)
    if (a[q] - a[m] > kDup) a[++m] = a[q];
  count = m + 1;
  for (int q = 0; q < m; ++q)
    if (a[q] >= a[q + 1]) {
      kv_errout("%s\n", "Array a(1:na) is not increasing");
      kv_exit(70);
    }
  return true;
}

// The crossing list of the step through the regular mesh, in g_cross; its
// length, 0 when the step misses the mesh.
int regular_crossings(const PlaneLists& L, const double p0[3], const double d[3]) {
  const Mesh& m = L.m;
  DList planes[3] = {{nullptr, 0, ""}, {nullptr, 0, ""}, {nullptr, 0, ""}};
  int moving = 0, axis = 0;  // axes along which the step leaves its cell
  for (int k = 0; k < 3; ++k) {
    bool within = false;
    if (!planes_spanned(L.v.data() + L.first[k], m.n[k], m.lo[k], L.rw[k], p0[k], d[k], planes[k], within))
      return 0;
    if (!within) {
      ++moving;
      axis = k;
    }
  }
  int count = 0;
  if (moving == 0) {
    // A step inside one cell crosses nothing: its list is its start and end.
    const DList a{g_cross, kRoom, "mshscrline crossing list"};
    a(1) = 0;
    a(2) = 1;
    count = 2;
  } else {
    const bool made = g_full_lists || moving > 1 ? crossings(d, planes, count)
                                                 : one_axis_crossings(planes, axis, p0, d, count);
    if (!made) count = 0;
  }
  return count;
}

// The pieces of the step in the regular mesh into `out`; their number.
int regular_pieces(const PlaneLists& L, const double d[3], Piece* out) {
  const LgStep& s = lgstep;
  const double p0[3] = {s.xb, s.yb, s.zb};
  const int count = regular_crossings(L, p0, d);
  return count == 0 ? 0 : make_pieces(L.m, d, g_cross, count, regular_z(L.m), out);
}

// The value per bin: divided by the bin's volume with the volume flag.
double per_bin(const Mesh& m, double value, int lgvol) {
  return lgvol ? value / (m.w[0] * m.w[1] * m.w[2]) : value;
}

// The regular mesh's crossing list by its listed planes, then its pieces.
void regular_line(const DetSlot& det, const IdetSlot& idet, BinSlice bins, double value, int lgcross, int lgvol) {
  const PlaneLists& L = plane_lists(det, idet);
  double d[3];
  raised_extents(d);
  g_pieces_mesh = -1;
  const int n = regular_pieces(L, d, g_pieces);
  if (n > 0) add_pieces(g_pieces, n, bins, per_bin(L.m, value, lgvol), lgcross != 0);
}

// The meshes shared by the slots of the dispatch, each with the pieces of
// the step it last cut. A step has at most nx + ny + nz + 4 pieces in a
// mesh; the pieces of a mesh with more than kKeep of them go to g_pieces,
// where they stay until another mesh needs it.
struct SharedMesh {
  static constexpr int kKeep = 1024;
  Mesh m;
  bool built = false;  // the lists and the room for pieces, made when the mesh first scores
  PlaneLists lists;
  std::vector<Piece> piece;
  std::uint64_t step = 0;  // the step whose pieces are held
  int count = 0;
  bool kept = true;  // the pieces are in `piece`, not in g_pieces
};
std::vector<SharedMesh> g_shared;
std::uint64_t g_step = 1;          // number of the step in lgstep
std::uint64_t g_extents_step = 0;  // the step of g_extents
double g_extents[3] = {0, 0, 0};   // its raised extents

// The box of the mesh in step parameters (extents replaced as the cell
// walks replace them); false when the step misses it.
struct Box {
  double d[3], lo[3], in = 0, out = 0;
};
bool box(const Mesh& m, Box& b) {
  const LgStep& s = lgstep;
  b.d[0] = tiny_replaced(s.xe - s.xb);
  b.d[1] = tiny_replaced(s.ye - s.yb);
  b.d[2] = tiny_replaced(s.ze - s.zb);
  const double p[3] = {s.xb, s.yb, s.zb};
  b.in = 0;
  b.out = 1;
  for (int k = 0; k < 3; ++k) {
    const double t1 = (m.lo[k] - p[k]) / b.d[k], t2 = (m.hi[k] - p[k]) / b.d[k];
    b.lo[k] = std::min(t1, t2);
    b.in = std::max(b.in, b.lo[k]);
    b.out = std::min(b.out, std::max(t1, t2));
  }
  return b.in < b.out;
}

// One axis of regular planes in a cell walk: the cell, the direction, the
// parameter of the next plane and the parameter step between planes.
struct Axis {
  int i = 0, n = 0, s = 1;
  double next = 0, step = 0;
  bool in_range() const { return i >= 1 && i <= n; }
};
Axis regular_axis(const Mesh& m, int k, double p0, double d, double tq) {
  Axis a;
  a.n = m.n[k];
  a.s = d < 0 ? -1 : 1;
  a.i = cell_in((p0 + tq * d - m.lo[k]) / m.w[k], a.n);
  a.next = std::fabs((m.lo[k] + (a.i - (1 - a.s) / 2) * m.w[k] - p0) / d);
  a.step = std::fabs(m.w[k] / d);
  return a;
}

// The parameter of the entry cell: a little inside the step's piece in the box.
double entry_param(const Box& b) { return b.in + std::min(1e-6, 0.5 * (b.out - b.in)); }

}  // namespace

void mshscrline_full_lists(bool on) {
  g_full_lists = on;
  ++g_step;
}

void shared_meshes_clear() {
  g_shared.clear();
  ++g_step;
}

int shared_mesh(const DetSlot& det, const IdetSlot& idet) {
  for (std::size_t i = 0; i < g_shared.size(); ++i)
    if (same_mesh(g_shared[i].m, det, idet)) return static_cast<int>(i);
  g_shared.emplace_back();
  g_shared.back().m = Mesh(det, idet);
  return static_cast<int>(g_shared.size()) - 1;
}

bool shared_mesh_is(int id, const DetSlot& det, const IdetSlot& idet) {
  return id >= 0 && id < static_cast<int>(g_shared.size()) && same_mesh(g_shared[id].m, det, idet);
}

void shared_mesh_step() { ++g_step; }

void mshscrline_shared(int id, BinSlice bins, const double& value, const int& lgcross, const int& lgvol) {
  SharedMesh& M = g_shared[static_cast<std::size_t>(id)];
  if (M.step != g_step || (!M.kept && (g_pieces_mesh != id || g_pieces_step != g_step))) {
    if (!M.built) {
      build_lists(M.lists, M.m, nullptr);
      const int most = M.m.n[0] + M.m.n[1] + M.m.n[2] + 4;
      M.kept = most <= SharedMesh::kKeep;
      M.piece.resize(M.kept ? static_cast<std::size_t>(most) : 0);
      M.built = true;
    }
    if (g_extents_step != g_step) {
      raised_extents(g_extents);
      g_extents_step = g_step;
    }
    M.count = regular_pieces(M.lists, g_extents, M.kept ? M.piece.data() : g_pieces);
    if (!M.kept) {
      g_pieces_mesh = id;
      g_pieces_step = g_step;
    }
    M.step = g_step;
  }
  if (M.count > 0)
    add_pieces(M.kept ? M.piece.data() : g_pieces, M.count, bins, per_bin(M.m, value, lgvol), lgcross != 0);
}

void mshscrline(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value, const int& lgcross,
                const int& lgvol) {
  regular_line(det, idet, bins, value, lgcross, lgvol);
}

void mshscrline1(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value, const int& lgcross,
                 const int& lgvol) {
  const LgStep& s = lgstep;
  const Mesh m(det, idet);
  double d[3];
  raised_extents(d);
  const int np[3] = {m.n[0] + 1, m.n[1] + 1, m.n[2] + 1};
  if (np[0] + np[1] + np[2] > kRoom) [[unlikely]]
    array_bound_error("mshscrline crossing list", 1, np[0] + np[1] + np[2], 1, kRoom);
  const DList ax{g_axis, np[0], "mshscrline axis list"}, ay{g_axis + np[0], np[1], "mshscrline axis list"},
      az{g_axis + np[0] + np[1], np[2], "mshscrline axis list"};
  const DList a{g_cross, kRoom, "mshscrline crossing list"};
  int nax, nay, naz, count = 0;
  if (siddon(s.xb, d[0], s.yb, d[1], s.zb, d[2], m.lo[0], m.hi[0], m.lo[1], m.hi[1], m.lo[2], m.hi[2], np[0], np[1],
             np[2], kRoom, nax, ax, nay, ay, naz, az, count, a) != 1)
    return;
  const double h = lgvol ? value / (m.w[0] * m.w[1] * m.w[2]) : value;
  score_pieces(m, d, g_cross, count, bins, h, lgcross != 0, regular_z(m));
}

void mshscrlinez(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const ZgridSlot& zgrid,
                 const double& value, const int& lgcross, const int& lgvol) {
  const Mesh m(det, idet);
  const int nz = m.n[2];
  if (zgrid(1) != det(3)) kv_err("zgrid(1) .NE. det(3)", 70);
  if (zgrid(nz + 1) != det(6)) kv_err("zgrid(idet(3)+1) .NE. det(6)", 70);
  double d[3];
  raised_extents(d);
  int at = 0;
  const DList px = regular_planes(at, m.lo[0], m.w[0], m.n[0]);
  const DList py = regular_planes(at, m.lo[1], m.w[1], m.n[1]);
  const DList c{g_planes, kRoom, "mshscrline plane list"};
  for (int k = 1; k <= nz + 1; ++k) c(at + k) = zgrid(k);
  const DList planes[3] = {px, py, DList{g_planes + at, nz + 1, "mshscrline plane list"}};
  int count = 0;
  if (!crossings(d, planes, count)) return;
  const double h = lgvol ? value / (m.w[0] * m.w[1] * m.w[2]) : value;
  score_pieces(m, d, g_cross, count, bins, h, lgcross != 0, [&](double z) {
    // zgrid(lo) <= z < zgrid(lo + 1)
    int lo = 1, hi = nz + 1;
    while (hi - lo > 1) {
      const int mid = lo + (hi - lo) / 2;
      if (z >= zgrid(mid)) lo = mid;
      else hi = mid;
    }
    return lo;
  });
}

void mshscrline2(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const ZgridSlot& zgrid,
                 const double& value, const int& lgcross, const int&) {
  const LgStep& s = lgstep;
  const Mesh m(det, idet);
  Box b;
  if (!box(m, b)) return;
  const double tq = entry_param(b);
  Axis x = regular_axis(m, 0, s.xb, b.d[0], tq), y = regular_axis(m, 1, s.yb, b.d[1], tq);

  // The z cells lie between the grid's planes zgrid(1..nz): 0 below the
  // first, nz above the last. A step that enters through the bottom or the
  // top face starts outside them, so that its entry counts as a crossing.
  const int nz = m.n[2], sz = b.d[2] < 0 ? -1 : 1;
  int iz;
  const bool z_face = b.in == b.lo[2];
  if (s.zb < m.lo[2] && z_face) {
    iz = 0;
  } else if (s.zb > m.hi[2] && z_face) {
    iz = nz;
  } else {
    const double z = s.zb + tq * b.d[2];
    if (nz == 1 || z > zgrid(nz)) {
      iz = nz;
    } else {
      int lo = 1, hi = nz;
      while (hi != lo + 1) {
        const int mid = lo + (hi - lo) / 2;
        if (z > zgrid(mid)) lo = mid;
        else hi = mid;
      }
      iz = lo;
    }
  }
  // The next z plane: none beyond the grid.
  auto next_z = [&](int cell) {
    const int p = cell + (1 + sz) / 2;
    return p >= 1 && p <= nz ? std::fabs((zgrid(p) - s.zb) / b.d[2]) : kNone;
  };
  double nzp = next_z(iz);

  const bool cross = lgcross != 0;
  auto add = [&](double piece) { bins(x.i, y.i, iz) += cross ? value : piece * value; };
  double last = b.in;
  bool inside = true;
  while (b.out > std::min({x.next, y.next, nzp})) {
    if (x.next <= y.next && x.next <= nzp) {
      add(x.next - last);
      last = x.next;
      x.i += x.s;
      x.next += x.step;
      if (!x.in_range()) {
        inside = false;
        break;
      }
    } else if (y.next <= nzp) {
      add(y.next - last);
      last = y.next;
      y.i += y.s;
      y.next += y.step;
      if (!y.in_range()) {
        inside = false;
        break;
      }
    } else {
      iz += sz;
      if (iz < 1 || iz > nz) {
        inside = false;
        break;
      }
      add(nzp - last);
      last = nzp;
      nzp = next_z(iz);
    }
  }
  if (!cross && inside && iz >= 1) add(b.out - last);
}

void mshscrlineold(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value,
                   const int& lgcross, const int& lgvol) {
  const LgStep& s = lgstep;
  const Mesh m(det, idet);
  Box b;
  if (!box(m, b)) return;
  const double tq = entry_param(b);
  const double p0[3] = {s.xb, s.yb, s.zb};
  Axis ax[3];
  for (int k = 0; k < 3; ++k) ax[k] = regular_axis(m, k, p0[k], b.d[k], tq);
  const double h = lgvol ? value / (m.w[0] * m.w[1] * m.w[2]) : value;
  const bool cross = lgcross != 0;
  auto add = [&](double piece) { bins(ax[0].i, ax[1].i, ax[2].i) += cross ? h : piece * h; };
  double last = b.in;
  for (;;) {
    // x first on ties, then y, then z.
    int k = 0;
    if (ax[1].next < ax[k].next) k = 1;
    if (ax[2].next < ax[k].next) k = 2;
    if (!(b.out > ax[k].next)) break;
    add(ax[k].next - last);
    last = ax[k].next;
    ax[k].i += ax[k].s;
    ax[k].next += ax[k].step;
    if (!ax[k].in_range()) return;
  }
  if (!cross) add(b.out - last);
}

}  // namespace kv
