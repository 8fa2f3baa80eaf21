/*
 * Runs a fixed series of proton-proton collisions and prints the events. After the setup, hhqgse
 * calls readhh for the beam, switches and cross sections, collhh for the collision and prtevt for
 * the decays and tables, in that order for each event. Much passes through global state: the
 * switches readhh sets are globals, and prtevt takes the hadrons from hhlist, which grows by decay
 * products while it prints.
 */
#include "nexum08/strings/hhqgse.h"

#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/labels.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"

namespace kv {

namespace {
constexpr int kEvents = 13;
}  // namespace

// Nothing is read: the pair is always two protons, the first with pz = 200 and the second at rest.
// The masses are set early because crosec takes them as arguments.
void readhh(int& iprint, int& id1, double& am1, double& px1, double& py1, double& pz1, int& id2,
            double& am2, double& px2, double& py2, double& pz2, double& sigtot, double& sig2,
            double& sigan, double& sigel) {
  iprint = 0;
  id1 = id2 = qc::proton;
  am1 = amass(id1);
  am2 = amass(id2);
  px1 = py1 = 0;
  pz1 = 200;
  px2 = py2 = pz2 = 0;
  ecmsw = 4.4;
  // Set afresh on each call because reactl clears these words when it draws a diagram; word 4,
  // elastic scattering, is then switched off.
  gh1h2.fill(1);
  gh1h2(4) = 0;
  icmout = 0;
  NODCAY = 0;
  prtsw.sigevt = 1;
  prtsw.ncol = 0;
  // The first argument selects the cross section: 0 fills sigel, 1 sigtot, 2 sig2 and 3 sigan.
  crosec(0, id1, id2, px1, py1, pz1, am1, px2, py2, pz2, am2, sigel, 0);
  crosec(1, id1, id2, px1, py1, pz1, am1, px2, py2, pz2, am2, sigtot, 0);
  crosec(2, id1, id2, px1, py1, pz1, am1, px2, py2, pz2, am2, sig2, 0);
  crosec(3, id1, id2, px1, py1, pz1, am1, px2, py2, pz2, am2, sigan, 0);
}

void prtevt(const int& iev) {
  HhList& hh = hhlist;
  // prtevt follows collhh, so the collision of event 2 still runs with lprnt as it was.
  if (iev > 1) lprnt = 0;
  if (hh.NPTCL <= 0) return;
  if (prtsw.sigevt != 0) qgsprint(fmt("(/15X,30HREACTION CROSS SECTION SIGEVT=,E11.4,2HMB)", {SIGEVT}));
  if (prtsw.ncol != 0) qgsprint(fmt("(/20X,41HNUMBER OF COLLISIONS INSIDE NUCLEON NCOL=,I5)", {1}));
  qgsprint(fmt("(/30X,'PRODUCED HADRON PARAMETERS'/8X,'PX',8X,'PY',8X,'PZ',8X,'P0',6X,'MASS',"
               "4X,'IDENT',4X,'IORIG',6X,'IDCAY',3X,'LABEL')"));
  double sum[4] = {0, 0, 0, 0};
  int mult = 0;
  // Decay products join the list behind it and are printed in turn.
  for (int i = 1; i <= hh.NPTCL; ++i) {
    if (NODCAY == 0) {
      int iret;
      decay(i, iret);
    }
    // Only undecayed entries are summed; adding a parent as well as its products would count its
    // momentum twice.
    if (hh.idcay(i) == 0) {
      for (int c = 0; c < 4; ++c) sum[c] += hh.pptcl(c + 1, i);
      // Neutral hadrons drop out here, so MULT is the charged multiplicity.
      if (std::fabs(charge(hh.ident(i))) > 0.1) ++mult;
    }
    qgsprint(fmt("(1X,I6,5F10.2,I7,I12,I10,4X,A5)",
                 {i, hh.pptcl(1, i), hh.pptcl(2, i), hh.pptcl(3, i), hh.pptcl(4, i), hh.pptcl(5, i),
                  hh.ident(i), hh.iorig(i), hh.idcay(i), label(hh.ident(i))}));
  }
  qgsprint(fmt("(/10X,6HSUMPX=,E11.4,7H SUMPY=,E11.4,7H SUMPZ=,E11.4,       8H SUMS0 =,E11.4,8H  "
               "MULT =,I8)",
               {sum[0], sum[1], sum[2], sum[3], mult}));
  qgsprint(fmt("(/30X,'PRODUCED HADRON COORDINATES'/11X,'RX',10X,'RY',10X,'RZ',9X,'TIME',"
               "3X,'IDENT',6X,'PLIDER',6X,'IORDP',3X,'LABEL')"));
  for (int i = 1; i <= hh.NPTCL; ++i)
    qgsprint(fmt("(1X,I6,4(1X,E11.4),I7,F12.3,I10,4X,A5)",
                 {i, hh.pptcl(6, i), hh.pptcl(7, i), hh.pptcl(8, i), hh.pptcl(9, i), hh.ident(i),
                  plider(i), iordp(i), label(hh.ident(i))}));
  qgsprint(fmt("(5X,' NOTRE=',L5,' NOETA=',L5,' NODCAY=',L5,' NOKA0=',L5)",
               {NOTRE != 0, NOETA != 0, NODCAY != 0, NOKA0 != 0}));
}

void hhqgse() {
  qgsio(1) = 18;
  qgsio(2) = 17;
  qgsio(3) = 15;
  qgsio(4) = 16;
  setcon();
  int iprint, id1, id2;
  double am1, px1, py1, pz1, am2, px2, py2, pz2, sigtot, sig2, sigan, sigel;
  // Called once ahead of the loop because setdky needs iprint.
  readhh(iprint, id1, am1, px1, py1, pz1, id2, am2, px2, py2, pz2, sigtot, sig2, sigan, sigel);
  setdky(iprint);
  for (int iev = 1; iev <= kEvents; ++iev) {
    readhh(iprint, id1, am1, px1, py1, pz1, id2, am2, px2, py2, pz2, sigtot, sig2, sigan, sigel);
    IERRHH = 0;
    collhh(id1, am1, px1, py1, pz1, id2, am2, px2, py2, pz2, sigtot, sigan, sigel);
    prtevt(iev);
  }
  kv_exit(70);
}

}  // namespace kv
