/*
 * Reads the geometry cards in a fixed order: a title card, bodies up to an END card, zones up to
 * an END card, then the media of the zones. Bodies become records in bodydb, found through bodyda,
 * and zones become entries in zonedb, found through zoneda. Zones name bodies by number and media
 * go into the zones' headers, so each part needs the one before it complete. The title and the
 * bodies are echoed to a second file. A body that no zone uses gives only a warning, while the
 * rules checked elsewhere end the run.
 */
#include "gemca/geoini.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/angles.h"
#include "common/cards.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "common/textfield.h"
#include "control/beam.h"
#include "control/cmdline.h"
#include "gemca/gzpoint.h"
#include "gemca/surface.h"
#include "microdhi/medcom.h"
#include "voxel/ct.h"

namespace kv {

// Also puts gdmin and voxcard back to their defaults, so that a title card without an exponent or
// a geometry without a VOX body inherits nothing from the geometry before.
void geo_reset() {
  NUMBOD = 0;
  NUMZON = 0;
  bodyda.fill(0);
  bodydb.fill(0);
  zoneda.fill(0);
  zonedb.fill(0);
  voxcard = VoxCard{};
  gdmin = kGdminDefault;
}

namespace {

// Card parameters of every body as read (or moved), for MOV.
Arr<"bodypar", double, 30, kMaxBodies> g_par;
Arr<"bodyfac", int, 6, kMaxBodies> g_fac;
// Holds -1 until a zone names the body, then 1; geoini warns of those still at -1.
Arr<"ibchk", int, kMaxBodies> ibchk;

// Holds the two files and the current card. parse() and at_end() look at the card in line, so
// next() has to come first.
struct Reader {
  TextFile& geo;
  TextFile& echo;
  FText<4096> line;

  // Next card line (blank at end of file).
  void next() { skipcomm(geo, line); }
  bool at_end() const { return line.trimmed().empty() && geo.at_end(); }
  void parse(std::string_view format, std::span<const FRef> targets) {
    const ReadResult r = read_fmt(line.trimmed(), format, targets);
    if (r.status == ReadStatus::error) geo.read_error(line.trimmed(), r.message);
  }
  void parse(std::string_view format, std::initializer_list<FRef> targets) {
    parse(format, std::span<const FRef>(targets.begin(), targets.size()));
  }
  // A continuation card into r(first .. first + count - 1).
  void continuation(BodyPar& r, int first, int count) {
    next();
    std::vector<FRef> t;
    for (int i = 0; i < count; ++i) t.emplace_back(r(first + i));
    parse("(10X,6D10.3)", t);
  }
};

// The result is the 1-based place in ssymb, which has to agree with the type constants, since
// echo_body uses ssymb[type - 1]; 0 means an unknown keyword.
int type_of(std::string_view kw) {
  for (int i = 0; i < 11; ++i)
    if (kw == ssymb[i]) return i + 1;
  return 0;
}

// Parameters on the continuation cards of each type (ARB: three cards).
int continuation_count(int type) {
  // These count the values after the six of the first card: a BOX has 12 in all, an ARB 24 (eight
  // vertices of three coordinates), an RCC 7 and a TRC 8.
  switch (type) {
    case kWED: case kBOX: case kREC: case kELL: return 6;
    case kARB: return 18;
    case kRCC: return 1;
    case kTRC: return 2;
    default: return 0;
  }
}

// The body's cards in card form.
void echo_body(TextFile& echo, int type, int nb, const BodyPar& r, const FaceCodes& f) {
  // The number is the one counted here, and a moved body appears under its real type with its
  // final coordinates, so the echo needs no MOV card.
  echo.write("(2X,A3,1X,I4,6F10.3)", {ssymb[type - 1], nb, r(1), r(2), r(3), r(4), r(5), r(6)});
  const int n = continuation_count(type);
  for (int first = 7; first < 7 + n; first += 6) {
    std::vector<FVal> v;
    for (int i = first; i < std::min(7 + n, first + 6); ++i) v.emplace_back(r(i));
    echo.write("(10X,6F10.3)", v);
  }
  if (type == kARB) echo.write("(10X,6(I9,1X))", {f(1), f(2), f(3), f(4), f(5), f(6)});
}

double dot(const BodyPar& r, int a, int b) { return r(a) * r(b) + r(a + 1) * r(b + 1) + r(a + 2) * r(b + 2); }
bool zero_vec(const BodyPar& r, int a) { return r(a) == 0 && r(a + 1) == 0 && r(a + 2) == 0; }

[[noreturn]] void refuse(std::initializer_list<FVal> items) { kv_err(fmt_free(items), 78); }

// Vectors that must not have zero length: a zero edge or axis would make a
// body without volume or a division by zero in its record.
void check_nonzero(const char* name, int n, const BodyPar& r, std::initializer_list<std::pair<int, const char*>> vecs) {
  for (const auto& [first, what] : vecs)
    if (zero_vec(r, first)) refuse({"GEOINI: ", name, " body number ", n, " vector ", what, " has zero length."});
}

void check_body(int type, int n, const BodyPar& r, const FaceCodes& f) {
  // The limit applies to the dot product itself, not to the angle, so long vectors are held to a
  // tighter angle: H = (0, 0, 100) and R1 = (5, 0, 0.001) give 0.1 and are refused.
  const double eps = static_cast<double>(1e-7f);
  switch (type) {
    case kSPH:
      if (r(4) < 0) refuse({"GEOINI: body number ", n, " negative radius"});
      if (r(4) == 0) refuse({"GEOINI: SPH body number ", n, " has radius 0."});
      break;
    case kWED:
      if (std::fabs(dot(r, 4, 7)) > eps) refuse({"GEOINI: WED body number ", n, " i=", 1, " vector H not orthogonal Ri."});
      if (std::fabs(dot(r, 4, 10)) > eps) refuse({"GEOINI: WED body number ", n, " i=", 2, " vector H not orthogonal Ri."});
      check_nonzero("WED", n, r, {{4, "H"}, {7, "R1"}, {10, "R2"}});
      break;
    case kARB: {
      for (int i = 1; i <= 6; ++i) {
        const int code = f(i);
        // Code 1234 splits into vertices 1, 2, 3 and 4. A face left blank reads as 0 and is
        // refused, so all six must be given; a repeated fourth vertex, as in 1233, passes.
        const int d[4] = {code / 1000, code / 100 % 10, code / 10 % 10, code % 10};
        bool ok = code >= 1000 && code <= 9999;
        for (int k : d) ok = ok && k >= 1 && k <= 8;
        if (!ok) refuse({"GEOINI: ARB body number ", n, " face code ", code, " must name four vertices 1 to 8."});
        // The first three vertices must span a plane.
        double e1[3], e2[3];
        for (int k = 0; k < 3; ++k) {
          // Vertex v starts at r(3v - 2), so vertex 3 is r(7) to r(9). Both edges run to the first
          // vertex, and their cross product is zero when the three vertices lie on one line or
          // coincide.
          e1[k] = r(3 * d[0] - 2 + k) - r(3 * d[1] - 2 + k);
          e2[k] = r(3 * d[0] - 2 + k) - r(3 * d[2] - 2 + k);
        }
        const double c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        if (c[0] == 0 && c[1] == 0 && c[2] == 0)
          refuse({"GEOINI: ARB body number ", n, " face ", code, ": its first three vertices span no plane."});
      }
      break;
    }
    case kBOX:
      if (std::fabs(dot(r, 4, 7)) > eps)
        refuse({"GEOINI: BOX body number ", n, "        i=", 2, " vector Vec_1 not orthogonal Vec_i"});
      if (std::fabs(dot(r, 4, 10)) > eps)
        refuse({"GEOINI: BOX body number ", n, "        i=", 3, " vector Vec_1 not orthogonal Vec_i"});
      if (std::fabs(dot(r, 7, 10)) > eps) refuse({"GEOINI: BOX body number ", n, " vector Vec_2 not orthogonal Vec_3"});
      check_nonzero("BOX", n, r, {{4, "Vec_1"}, {7, "Vec_2"}, {10, "Vec_3"}});
      break;
    case kRPP:
      if (r(1) >= r(2)) refuse({"GEOINI: RPP body number ", n, " X1 must be less than X2"});
      if (r(3) >= r(4)) refuse({"GEOINI: RPP body number ", n, " Y1 must be less than Y2"});
      if (r(5) >= r(6)) refuse({"GEOINI: RPP body number ", n, " Z1 must be less than Z2 !"});
      break;
    case kRCC:
      if (r(7) < 0) refuse({"GEOINI: RCC body number ", n, " has negative radius"});
      check_nonzero("RCC", n, r, {{4, "H"}});
      if (r(7) == 0) refuse({"GEOINI: RCC body number ", n, " has radius 0."});
      break;
    case kREC:
      if (std::fabs(dot(r, 4, 7)) > eps) refuse({"GEOINI: REC body number ", n, " i=", 1, " vector H not orthogonal Ri !"});
      if (std::fabs(dot(r, 4, 10)) > eps) refuse({"GEOINI: REC body number ", n, " i=", 2, " vector H not orthogonal Ri !"});
      if (std::fabs(dot(r, 7, 10)) > eps) refuse({"REC: body number ", n, " vector R1 not orthogonal R2 !"});
      check_nonzero("REC", n, r, {{4, "H"}, {7, "R1"}, {10, "R2"}});
      break;
    case kTRC:
      // With the next test this gives 0 <= R2 < R1, so R1 needs no test of its own; R2 = 0, a full
      // cone, passes.
      if (r(8) >= r(7)) refuse({"GEOINI: TRC body number ", n, "Check vector H. R2 must be less than R1."});
      if (r(8) < 0) refuse({"GEOINI: TRC body number ", n, " has negative radius R2."});
      check_nonzero("TRC", n, r, {{4, "H"}});
      break;
    case kELL:
      if (std::fabs(dot(r, 4, 7)) > eps)
        refuse({"GEOINI: ELL body number ", n, "        i=", 2, " vector Vec_1 not orthogonal Vec_i"});
      if (std::fabs(dot(r, 7, 10)) > eps) refuse({"GEOINI: ELL body number ", n, " vector Vec_2 not orthogonal Vec_3"});
      if (std::fabs(dot(r, 4, 10)) > eps)
        refuse({"GEOINI: ELL body number ", n, "        i=", 3, " vector Vec_1 not orthogonal Vec_i"});
      check_nonzero("ELL", n, r, {{4, "Vec_1"}, {7, "Vec_2"}, {10, "Vec_3"}});
      break;
    default:
      break;
  }
}

// A MOV card: the earlier body's parameters moved by (dx, dy, dz).
int gbmov(const BodyPar& card, BodyPar& r, FaceCodes& f) {
  // The body number is the integer part of the first value (one beyond
  // every body table stays beyond it, whatever its size).
  const int nb = std::fabs(card(1)) < kMaxBodies + 1.0 ? static_cast<int>(card(1)) : kMaxBodies + 1;
  const double d[3] = {card(2), card(3), card(4)};
  // NUMBOD does not count the MOV body yet, so it can refer neither to itself nor to a later body.
  if (nb < 1 || nb > NUMBOD)
    kv_err(fmt_free({"GBMOV: Body number =", NUMBOD + 1}) + "\n" +
               fmt_free({"MOV refers to body", nb, ", which is not defined before it."}),
           78);
  const int type = body_type(nb);
  if (type == kVOX)
    kv_err(fmt_free({"GBMOV: Body number =", NUMBOD + 1}) + "\n" + fmt_free({"MOV of the VOX body is not provided."}),
           78);
  if (d[0] == 0 && d[1] == 0 && d[2] == 0)
    kv_err(fmt_free({"GBMOV: Body number =", NUMBOD + 1}) + "\n" + "MOV on (0.0 , 0.0 , 0.0), cannot move!", 78);
  // The stored parameters are those after any move, so moves add up: if body 2 is body 1 moved by
  // 1 cm in x, and body 3 is body 2 moved by 1 cm in x, body 3 lies 2 cm from body 1.
  for (int i = 1; i <= 30; ++i) r(i) = g_par(i, nb);
  for (int i = 1; i <= 6; ++i) f(i) = g_fac(i, nb);
  if (type == kRPP) {
    // An RPP holds its limits in pairs (X1, X2, Y1, Y2, Z1, Z2), so i / 2 picks the axis and both
    // limits shift together.
    for (int i = 0; i < 6; ++i) r(i + 1) += d[i / 2];
  } else if (type == kARB) {
    for (int i = 0; i < 24; ++i) r(i + 1) += d[i % 3];
  } else {
    // In the other types only the first three values are a position; the rest are radii or vectors
    // relative to it and must not move.
    for (int i = 0; i < 3; ++i) r(i + 1) += d[i];
  }
  return type;
}

// The CT base name of a VOX card, joined to the working directory unless it
// is absolute.
std::string ct_name(std::string_view base) {
  const std::string_view wd = filenames.workdir.name();
  if (wd.empty() || (!base.empty() && base[0] == '/')) return std::string(base);
  return std::string(wd) + std::string(base);
}

// The VOX card's information line.
void print_vox_card() {
  const std::string nl = "\n";
  kv_info(fmt_free({"  Isocenter                 :"}) + nl +
          fmt_free({voxcard.icntx, voxcard.icnty, voxcard.icntz, "cm"}) + nl +
          fmt_free({"   Couch angle               :", deg(voxcard.cang), " deg"}) + nl +
          fmt_free({"   Gantry angle              :", deg(voxcard.gang), " deg"}) + nl +
          fmt_free({"   Target dose               :", beamopts.targetdose, " Gy"}) + nl +
          fmt_free({"   Target dose delivered by  :", beamopts.nplan, "particles"}) + nl +
          fmt_free({"   CT dimensions             :", cthdr.ctdimx, cthdr.ctdimy, cthdr.ctdimz, "voxels"}) + nl +
          fmt_free({"   Voxel dimensions          :", cthdr.ctpxsize / 10, cthdr.ctpxsize / 10, cthdr.ctsldist / 10,
                    " cm"}) +
          nl);
}

void vox_card(Reader& in, const BodyPar& r, bool& seen) {
  // The CT name stands on the card after the VOX card; left unread, it would be taken for the next
  // body.
  in.next();
  remleadspace(in.line);
  const std::string_view base = in.line.trimmed();
  if (base.size() > FText<1024>::size)
    kv_err(fmt_free({"GEOINI: the CT name after the VOX card is longer than", 1024, "characters."}), 74);
  if (seen) kv_err("only one VOX card is allowed in geo.dat", 78);
  seen = true;
  voxcard.scrname = base;
  ctread(ct_name(base));
  voxcard.icntx = r(1);
  voxcard.icnty = r(2);
  voxcard.icntz = r(3);
  voxcard.cang = rad(r(4));
  voxcard.gang = rad(r(5));
  beamopts.targetdose = static_cast<float>(r(6));
  // The header sizes are in mm: 512 voxels of 0.9 mm make 460.8 / 10 = 46.08 cm. ctread has to
  // fill cthdr first.
  voxcard.ctlenx = cthdr.ctdimx * cthdr.ctpxsize / 10;
  voxcard.ctleny = cthdr.ctdimy * cthdr.ctpxsize / 10;
  voxcard.ctlenz = cthdr.ctdimz * cthdr.ctsldist / 10;
  print_vox_card();
}

void read_bodies(Reader& in) {
  BodyPar r;
  FaceCodes f;
  int next = 1;
  bool vox_seen = false;
  for (;;) {
    r.fill(0);
    f.fill(0);
    in.next();
    FText<3> kw;
    int ignored = 0;
    // The number on the card is read and ignored; bodies are numbered in the order they come.
    in.parse("(2X,A3,1X,I4,6D10.3)", {kw, ignored, r(1), r(2), r(3), r(4), r(5), r(6)});
    int type = 0;
    bool moved = false;
    if (kw == "MOV") {
      // gbmov overwrites r with the earlier body's parameters, so it needs the card in a copy.
      const BodyPar card = r;
      type = gbmov(card, r, f);
      moved = true;
    } else if (kw == "ROT") {
      gbrot();
    } else {
      type = type_of(kw.view());
      // A missing END card ends up here too: at the end of the file the card is blank, and a blank
      // keyword has no type.
      if (type == 0) {
        std::vector<FVal> items = {" STYPE=", kw.view(), "  Does not equal any of the following: "};
        std::string all;
        for (const char* s : ssymb) all += std::string(s) + "  ";
        items.emplace_back(all);
        kv_info(fmt_free(items));
        kv_info(fmt_free({"GEOINI: body number ", NUMBOD + 1}));
        if (kw.trimmed().empty())
          kv_info(fmt_free({"      body type - check body ", NUMBOD, " on exceeding of description lines number."}));
        kv_err(fmt_free({"GEOINI : invalid body type, in body", NUMBOD}), 78);
      }
    }
    if (type == kEND) break;
    if (NUMBOD >= kMaxBodies)
      kv_err(fmt_free({"Body number limit is exceeded."}) + "\n" + fmt_free({"Current body number limit is ", kMaxBodies}),
             78);
    const int nb = ++NUMBOD;
    // The record starts at next, the first free word of bodydb, and gbuild returns its length,
    // which gives the start of the following body.
    bodyda(nb) = next;
    if (!moved) {
      const int n = continuation_count(type);
      for (int first = 7; first < 7 + n; first += 6) in.continuation(r, first, std::min(6, 7 + n - first));
      if (type == kARB) {
        in.next();
        in.parse("(10X,6(I9,1X))", {f(1), f(2), f(3), f(4), f(5), f(6)});
      }
    }
    if (type == kVOX) vox_card(in, r, vox_seen);
    check_body(type, nb, r, f);
    for (int i = 1; i <= 30; ++i) g_par(i, nb) = r(i);
    for (int i = 1; i <= 6; ++i) g_fac(i, nb) = f(i);
    const int len = gbuild(type, nb, r, f, next);
    next += len;
    if (next - 1 > kBodyWords)
      kv_err(fmt_free({"GEOINI: the body records exceed", kBodyWords, "words at body", nb}), 78);
    echo_body(in.echo, type, nb, r, f);
  }
  in.echo.write("(2X,A3,70X)", {"END"});
}

// A zone in zonedb is the number of entries, the medium (filled in by read_media), a flag and then
// the entries: signed body numbers, with 0 for OR. The flag is 1 with positive bodies only, -1
// once a negative one appears and 0 once there is an OR. The bodies 1, -2, OR 3 give the entries
// 1, -2, 0, 3, the count 4 and the flag 0.
void read_zones(Reader& in) {
  int k = 0, count = 0, next = 1;
  // The label card of the zone being built: a zone without bodies would
  // hold every point.
  long zone_line = 0;
  std::string zone_text;
  // The count is known only when the next label or the END card comes, so it is written back into
  // the header then; before the first zone there is nothing to close.
  auto close_zone = [&] {
    if (NUMZON == 0) return;
    if (count == 0) in.geo.value_error(zone_line, zone_text, fmt_free({"GEOINI: zone", NUMZON, "holds no bodies"}));
    zonedb(k) = count;
  };
  auto store = [&](int value) {
    if (next > kZoneWords)
      kv_err(fmt_free({"GEOINI: the zone descriptions exceed", kZoneWords, "entries in zone", NUMZON}), 78);
    zonedb(next++) = value;
  };
  for (;;) {
    in.next();
    if (in.at_end()) kv_err("GEOINI: geo.dat ends before the END card of the zones.", 78);
    FText<3> label;
    int ignored = 0;
    FText<2> op[9];
    int nb[9] = {};
    in.parse("(2X,A3,I5,9(A2,I5))", {label, ignored, op[0], nb[0], op[1], nb[1], op[2], nb[2], op[3], nb[3], op[4],
                                      nb[4], op[5], nb[5], op[6], nb[6], op[7], nb[7], op[8], nb[8]});
    if (label == "END") break;
    // A card without a label carries on the zone above it, which lets a zone have more than nine
    // bodies.
    if (!label.trimmed().empty()) {
      close_zone();
      zone_line = in.geo.line_number();
      zone_text = std::string(in.line.trimmed());
      if (NUMZON >= kMaxZones)
        kv_err(fmt_free({"zone number limit is exceeded!"}) + "\n" + fmt_free({"Current zone number limit is ", kMaxZones}),
               78);
      ++NUMZON;
      k = next;
      zoneda(NUMZON) = k;
      store(0);
      store(0);
      store(1);
      count = 0;
    } else if (NUMZON == 0) {
      kv_err(fmt_free({"GEOINI: the first zone card has no zone label: line", static_cast<int>(in.geo.line_number())}),
             78);
    }
    for (int i = 0; i < 9; ++i) {
      if (nb[i] == 0) break;
      if (op[i] == "OR") {
        store(0);
        ++count;
        zonedb(k + 2) = 0;
      }
      if (std::abs(nb[i]) > NUMBOD)
        kv_err(fmt_free({"GEOINI:"}) + "\n" + fmt_free({"Zone - ", NUMZON}) + "\n" + fmt_free({"Body - ", nb[i]}) + "\n" +
                   fmt_free({"undefined body number"}),
               78);
      store(nb[i]);
      ++count;
      ibchk(std::abs(nb[i])) = 1;
      // An OR has the last word: once the flag is 0, a negative body no longer changes it.
      if (nb[i] < 0 && zonedb(k + 2) != 0) zonedb(k + 2) = -1;
    }
  }
  close_zone();
}

void read_media(Reader& in) {
  // The last card always stores 14 values, up to index NUMZON + 13 at most; for 15 zones, two
  // cards per block fill 1 to 28.
  std::vector<int> jty1(NUMZON + 14, 0), jty2(NUMZON + 14, 0);
  std::vector<long> at(NUMZON + 14, 0);  // line of each zone's medium
  std::vector<std::string> text(NUMZON + 14);
  const int lines = (NUMZON + 13) / 14;
  // The first block only has to be nonzero for each zone; the second holds the media that go into
  // zonedb.
  for (std::vector<int>* jty : {&jty1, &jty2})
    for (int l = 0; l < lines; ++l) {
      in.next();
      // A block cut short would leave its zones without medium.
      if (in.at_end())
        kv_err(fmt_free({"GEOINI: geo.dat ends in the medium cards:", 2 * lines, "lines for", NUMZON,
                         "zones are needed,", (jty == &jty1 ? 0 : lines) + l, "were found."}),
               78);
      int v[14] = {};
      std::vector<FRef> t(v, v + 14);
      in.parse("(14I5)", t);
      for (int i = 0; i < 14; ++i) (*jty)[l * 14 + i + 1] = v[i];
      if (jty == &jty2)
        for (int i = 0; i < 14; ++i) {
          at[l * 14 + i + 1] = in.geo.line_number();
          text[l * 14 + i + 1] = std::string(in.line.trimmed());
        }
    }
  for (int iz = 1; iz <= NUMZON; ++iz) {
    if (indvoxinzone(iz) > 0) {
      if (voxcard.nzvox != 0)
        kv_err(fmt_free({"GEOINI: the VOX body is used by zone", voxcard.nzvox, "and by zone", iz,
                         "; only one zone may hold it."}),
               78);
      voxcard.nzvox = iz;
      voxcard.nzvoxk = zoneda(iz);
    }
    if (jty1[iz] == 0)
      kv_err(fmt_free({"GEOINI: To one zone no media was assigned."}) + "\n" +
                 fmt_free({"Total number of zones=", NUMZON}) + "\n" +
                 fmt_free({"Number of zones with media definition=", iz - 1}),
             78);
    // 0 is the black hole, 1000 no material; a negative number is no medium.
    if (jty2[iz] < 0) in.geo.value_error(at[iz], text[iz], fmt_free({"GEOINI: zone", iz, "has the medium", jty2[iz]}));
    zonedb(zoneda(iz) + 1) = jty2[iz];
    // Inside the cube the density follows the zone's medium: a zone without
    // material would put voxel media of density 0 into the transport.
    if (voxcard.nzvox == iz && (jty2[iz] == kNoMaterial || jty2[iz] < 1))
      kv_err(fmt_free({"GEOINI: zone", iz, "holds the VOX body and needs a medium 1 to", kMaxMed, "; it has",
                       jty2[iz]}),
             78);
  }
}

}  // namespace

void geoini(TextFile& geo, TextFile& echo) {
  geo_reset();
  ibchk.fill(-1);
  // Must precede the cards, as a VOX body loads the CT while they are read.
  ct_reset();
  Reader in{geo, echo, {}};

  in.next();
  int keep_flag = 0, gexp = 0;
  FText<60> title;
  in.parse("(2I5,10X,A60)", {keep_flag, gexp, title});
  // The sign of gexp does not matter, and 0 keeps the default: 5 and -5 both give 1e-5. In single
  // precision an exponent of 50 gives 0, which the test below refuses.
  if (gexp != 0) gdmin = static_cast<double>(std::pow(10.0f, static_cast<float>(-std::abs(gexp))));
  // A floor of 0 would make a step on a surface read as unbounded.
  if (!(gdmin > 0.0))
    geo.value_error(in.line.trimmed(), fmt_free({"GEOINI: the distance floor 10 to the power", -std::abs(gexp),
                                                 "is 0 in single precision"}));
  echo.write("(2I5,10X,A60)", {0, 0, title});

  read_bodies(in);
  read_zones(in);
  for (int ib = 1; ib <= NUMBOD; ++ib)
    if (ibchk(ib) == -1) {
      kv_out("%s\n", fmt_free({"Body - ", ib}).c_str());
      kv_out("%s\n", fmt_free({"WARNING - body is not used in zone description"}).c_str());
    }
  kv_out_flush();
  read_media(in);

  // Both files are closed before either result is looked at, so a failure of the first does not
  // leave the echo open.
  const bool ok_geo = geo.close();
  const bool ok_echo = echo.close(keep_flag == 0);
  if (!ok_geo || !ok_echo) kv_err("GEOINI: Problem with files closing.", 74);
  kv_info("  initialization has completed successfully.");
  kv_info("");
}

void geoini() {
  TextFile geo, echo;
  const std::string g = fname(filenames.geofile), e = fname(filenames.for017file);
  // The input is opened first, so a missing one ends the run before the echo file is touched.
  if (!geo.open(g, TextFile::Mode::read)) kv_printf_err(74, "cannot open %s for reading.", g.c_str());
  if (!echo.open(e, TextFile::Mode::update)) kv_printf_err(74, "cannot open %s for writing.", e.c_str());
  geoini(geo, echo);
}

}  // namespace kv
