#include "nexum08/strings/hechoice.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/fio.h"
#include "common/reentry.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/parcro.h"

namespace kv {

namespace {

// Printed names of the diagram types.
constexpr std::string_view kNames[11] = {
    "TRIPLE POMERON VERTEX DIFRACTION DIAGRAM", "PLANAR (ONE REGGEON) DIAGRAM            ",
    "UNDEVELOPED CYLINDER DIAGRAM            ", "ELASTIC SCATTERING DIAGRAM              ",
    "ANNIHILATION DIAGRAM                    ", "SMALL MASS DIFRACTION DIAGRAM           ",
    "MULTI POMERON SCATTER.(CYLINDER) DIAGRAM", "TWO PARTICLE REACTION                   ",
    "MULTI POMERON SCATTER.(CHAINS  ) DIAGRAM", "TRIPLE REGGEON VERTEX DIAGRAM           ",
    "DOUBLE DIFRACTION DIAGRAM               "};

// Couplings of the diagram cross sections by type: times SIGEL (1, 6, 11),
// times s^-1/2 (2, 3, 10), divided by s (8); the words 1.0 are not used.
constexpr double kCoupling[11] = {0.375, 49, 12.26, 1, 1, 0.325, 1, 3.787, 1, 12, 0.33};

// The lines of a diagram the switches leave off although the pair allows it.
constexpr std::string_view kUnused[11] = {
    "(10X,37HI DO NOT USE DIFR.OF HIGH MASS.SIGMA=,E11.4)",
    "(10X,35HI DO NOT USE PLANAR REACTION.SIGMA=,E11.4)",
    "(10X,39HI DO NOT USE UNCYLINDER REACTION.SIGMA=,E11.4)",
    "(10X,36HI DO NOT USE ELASTIC REACTION.SIGMA=,E11.4)",
    "(10X,41HI DO NOT USE ANNIHILATION REACTION.SIGMA=,E11.4)",
    "(10X,39HI DO NOT USE DIFR. OF SMALL MASS.SIGMA=,E11.4)",
    "",
    "(10X,34HI DO NOT USE BINAR REACTION.SIGMA=,E11.4)",
    "",
    "(10X,39HI DO NOT USE TRIPLE REGGEON DIAG.SIGMA=,E11.4)",
    "(10X,42HI DO NOT USE DOUBLE DIFRACTION DIAG.SIGMA=,E11.4)"};

// Cumulative normalised weights (1 + 3.5 j^2) exp(-j z), j = 1 ... NPOMX.
template <class Table>
void pomeron_weights(Table& g, double z) {
  double sum = 0;
  for (int j = 1; j <= NPOMX; ++j) {
    sum += (1 + 3.5 * j * j) * std::exp(-j * z);
    g(j) = sum;
  }
  for (int j = 1; j <= NPOMX; ++j) g(j) /= sum;
}

// Entry k of the list is the diagram of this try.
void take(int k, double cum, double r, bool multi) {
  const DiagList& dl = diaglist;
  SIGEVT = dl.sigs(k);
  const int type = dl.ltype(k) % 10000, isg = dl.ltype(k) / 10000;
  gh1h2(type) = 1;
  if (lprnt != 0) {
    const int ida = dl.lcode(k) % 10000, idb = dl.lcode(k) / 10000;
    const int inia = isg == 2 || isg == 4 ? -ida : ida, inib = isg == 3 || isg == 4 ? -idb : idb;
    std::vector<FVal> items{FVal(dl.NLIST)};
    for (int i = 1; i <= dl.NLIST; ++i) items.emplace_back(dl.sigs(i));
    qgsprint(fmt(multi ? "(1X,'RH:',1X,I3,11(1X,E10.3))" : "(1X,'RL:',1X,I3,11(1X,E10.3))", items));
    qgsprint(fmt(multi ? "(1X,'RH: ITLIS,SUM,TRY=',I3,2(1X,E13.6))" : "(1X,'RL: ITLIS,SUM,TRY=',I3,2(1X,E13.6))",
                 {k, cum, r}));
    qgsprint(fmt(multi ? "(1X,'RH: INITYP,IREATY=',4(I6,1X))" : "(1X,'RL: INITYP,IREATY=',4(I6,1X))",
                 {inia, inib, type, isg}));
  }
  if (multi && type == 7) {
    // The number of cut pomerons, each between the same A and B.
    const double r2 = rndmd();
    int n = NPOMX;
    for (int j = 1; j <= NPOMX; ++j)
      if (pomgen(j) > r2) {
        n = j;
        break;
      }
    ChainRecs& c = chainrecs;
    c.NCYL = n;
    for (int j = 1; j <= n; ++j) {
      c.nac(1, j) = 1;
      c.nac(2, j) = hhpair.IDA;
      c.nac(3, j) = 0;
      c.nac(4, j) = 0;
      c.nac(5, j) = 1;
      c.nac(6, j) = hhpair.IDB;
      c.nac(7, j) = 0;
      c.nac(8, j) = 0;
    }
  }
}

// The first entry whose cumulative share exceeds r, among the entries other
// than elastic scattering when others is set; 0 when the shares add up to 0.
int pick(double r, bool others, double& cumfrac) {
  const DiagList& dl = diaglist;
  double total = 0;
  int last = 0;
  for (int k = 1; k <= dl.NLIST; ++k)
    if (!others || dl.ltype(k) % 10000 != 4) {
      total += dl.sigs(k);
      last = k;
    }
  if (!(total > 0)) return 0;
  double cum = 0;
  for (int k = 1; k <= dl.NLIST; ++k) {
    if (others && dl.ltype(k) % 10000 == 4) continue;
    cum += dl.sigs(k);
    if (cum / total > r) {
      cumfrac = cum / total;
      return k;
    }
  }
  cumfrac = 1;  // rounding left r above every cumulative share
  return last;
}

// The draw of reactl (multi clear) or reacth (multi set). Elastic scattering
// drawn while IELAS is 0 is drawn again, at most NTRIES times; then the draw
// is made among the other entries by their shares. When they have no share
// (as for a list of elastic scattering alone) elastic scattering stays.
void choose(bool multi) {
  const DiagList& dl = diaglist;
  for (int n = 1;; ++n) {
    gh1h2.fill(0);
    double cum = 0;
    const double r = dl.NLIST > 0 && dl.SUM > 0 ? rndmd() : 0.0;
    const int k = r > 0 ? pick(r, false, cum) : 0;
    if (k == 0) {
      qgsprint(fmt(multi ? "(//10X,28H...CHECK YOUR INPUT..SIGEVT=,E11.4)"
                         : "(/10X,38H..STOP IN REACTL.. CHECK YOUR INPUT...,            7HSIGEVT=,E11.4/)",
                   {SIGEVT}));
      return;
    }
    take(k, cum, r, multi);
    if (IELAS != 0 || dl.ltype(k) % 10000 != 4 || (!multi && dl.NLIST <= 1)) return;
    double rest = 0;
    for (int i = 1; i <= dl.NLIST; ++i)
      if (dl.ltype(i) % 10000 != 4) rest += dl.sigs(i);
    if (!(rest > 0)) return;
    if (n >= NTRIES) {
      gh1h2.fill(0);
      SIGEVT = 0;
      chainrecs.NCYL = 0;
      const double r2 = rndmd();
      take(pick(r2, true, cum), cum, r2, multi);
      return;
    }
    SIGEVT = 0;
    chainrecs.NCYL = 0;
  }
}

}  // namespace

void ghgh00(Arr<"gh1h2", int, 11>& gh) {
  for (int w : {1, 3, 5, 8, 10, 11}) {
    gh(w) = 0;
    diaglist.ipos(w) = 0;
  }
}

void sigfih(const double& sig, const int& ida, const int& idb, const int& type, const int& isign) {
  DiagList& dl = diaglist;
  const int n = ++dl.NLIST;
  dl.sigs(n) = sig;
  dl.lcode(n) = ida + 10000 * idb;
  dl.ltype(n) = type + 10000 * isign;
  dl.SUM += sig;
  if (lprnt != 0 && prtflg == 0) {
    const int shown = type == 7 && MULTCH != 0 ? 9 : type;
    const std::string_view name = kNames[shown - 1];
    qgsprint(fmt("(10X,17HREACTION TYPE I3=,I2,25H  REACTION CROSS SECTION=,  E11.4,5HMB - ,5A8)",
                 {shown, sig, name.substr(0, 8), name.substr(8, 8), name.substr(16, 8),
                  name.substr(24, 8), name.substr(32, 8)}));
  }
}

void sigin() {
  static bool busy = false;
  NoReentry guard(busy, "SIGIN");
  DiagList& dl = diaglist;
  const HhPair& hp = hhpair;
  dl.ipos.fill(1);
  prtflg = 0;
  dl.NLIST = 0;
  dl.SUM = 0;
  double unused = 0;  // cross sections of diagrams allowed but switched off
  const int ida = hp.IDA, idb = hp.IDB;

  // The quark content, as the diagrams will see it.
  flvrec(1) = -1;
  int fa[3], fb[3], js, idx;
  flavor(ida, fa[0], fa[1], fa[2], js, idx);
  flavor(idb, fb[0], fb[1], fb[2], js, idx);
  if (flvrec(1) == -1) flvrec(1) = -2;

  // Exclusions by the kinds of the pair. A quark of one hadron that is an
  // antiquark of the other allows the planar diagram.
  auto off = [&dl](int w) {
    gh1h2(w) = 0;
    dl.ipos(w) = 0;
  };
  auto annihilates = [&fa, &fb](int from) {
    for (int i = from; i < 3; ++i)
      for (int j = from; j < 3; ++j)
        if (fa[i] != 0 && fa[i] == -fb[j]) return true;
    return false;
  };
  const int ba = ib(ida), bb = ib(idb);
  if (ba != 0 && ba == bb) {
    off(2);
    off(5);
  } else if (ba < 0 && bb > 0) {
    off(8);
    if (!annihilates(0)) off(2);
  } else if (ba != 0 || bb != 0) {
    off(5);
    if (!annihilates(0)) off(2);
  } else {
    ghgh00(gh1h2);
    if (!annihilates(1)) off(2);
  }

  // Below the switch energy.
  const double ecm = hp.ECM, s = hp.SCM;
  const bool baryon = ba > 0 || bb > 0, any = ba != 0 || bb != 0, pair = ba * bb < 0;
  if (ecm < ecmsw) {
    off(3);
    off(11);
    MULTCH = 0;
    if (baryon) {
      for (int w : {7, 8, 10}) off(w);
    } else if (ecm - hp.AMA - hp.AMB < 0.38) {
      for (int w : {1, 2, 6, 7, 8, 10}) off(w);
    }
  }
  if (!any) MULTCH = 0;
  const int isg = 1 + (ida < 0 ? 1 : 0) + (idb < 0 ? 2 : 0);
  double c[11];
  for (int k = 0; k < 11; ++k) c[k] = kCoupling[k];
  if (ba == 0) {
    c[1] *= static_cast<double>(0.4f);
    for (int k : {2, 7, 9}) c[k] *= static_cast<double>(0.33f);
  }

  // The cross sections in their fixed order.
  const Arr<"CROSD", double, 5>& cd = crosd.CROSD;
  const double fsplit = crosd.FSPLIT;
  const int aa = std::abs(ida), ab = std::abs(idb);
  const double rs = 1 / std::sqrt(s);
  const bool low = ecm < ecmsw;
  auto entry = [&](int type, double sig) {
    if (gh1h2(type) != 0) {
      sigfih(sig, aa, ab, type, isg);
    } else if (dl.ipos(type) != 0 || type == 4) {
      unused += sig;
      if (lprnt != 0 && prtflg == 0) qgsprint(fmt(kUnused[type - 1], {sig}));
    }
  };
  if (ecm < EDIFSW) entry(8, low ? cd(1) : c[7] / s);
  if (ecm < EDIFSW) entry(2, any && low ? (pair ? cd(3) : cd(4)) : c[1] * rs);
  entry(4, SIGEL);
  if (ecm <= EDIFSW) {
    entry(5, SIGAN);
    if (gh1h2(5) != 0) pomeron_weights(poagen, 2.35 - 0.25 * std::log(ecm));
  }
  entry(1, low ? (pair ? cd(2) : fsplit * cd(2)) : c[0] * SIGEL);
  entry(10, low ? cd(3) : c[9] * rs);
  entry(11, c[10] * SIGEL);
  entry(6, !any ? c[5] * SIGEL * 1.9 : low ? (pair ? cd(1) : (1 - fsplit) * cd(2)) : c[5] * SIGEL);
  if (ecm <= EDIFSW) entry(3, c[2] * rs);

  pomeron_weights(pomgen, ecm < 30 ? 2.731 - 0.45 * std::log(ecm) : 2.84 - 0.215 * std::log(ecm));
  if (gh1h2(7) != 0) sigfih(std::fmax(0.0, SIGTOT - dl.SUM - unused), aa, ab, 7, isg);
  prtflg = 1;
}

void reactl() {
  static bool busy = false;
  NoReentry guard(busy, "REACTL");
  SIGEVT = 0;
  chainrecs.NCYL = 0;
  ANNFLG = 0;
  if (MULTCH != 0) {
    reacth();
    return;
  }
  choose(false);
}

void reacth() {
  static bool busy = false;
  NoReentry guard(busy, "REACTH");
  choose(true);
}

}  // namespace kv
