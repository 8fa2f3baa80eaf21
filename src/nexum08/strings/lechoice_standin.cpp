// Stand-in until the low-energy reaction choice is built: every pair scatters
// elastically, and both channels give the incoming hadrons scattered
// isotropically.
#include "nexum08/strings/lechoice.h"

#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "control/history.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/standin_scatter.h"
#include "transport/nuclear.h"

namespace kv {

void typre(const int& k1, const double&, const int& k2, const double&, const double&, int& iel,
           int& idif, int& iunc, int& iplan, int& ibin, double&, double&) {
  // A hadron without a row of the table is a border case of the event, as in
  // the strangeness lookup of the real choice.
  for (int k : {k1, k2})
    if (k < 1) {
      ierrev = 1;
      fmt_into(logmsg, "(' ISLE check border, K=',I4,',   Event',I8)", {k, NUMTRE});
      kv_log(logmsg.view());
      return;
    }
  iel = 1;
  idif = iunc = iplan = ibin = 0;
  prtflg = 1;
}

void elasle(const double* p, const double& am1, const double& am2, const int& k1, const int& k2) {
  standin_le_pair(k1, am1, k2, am2, std::sqrt(sp(p, p)));
}

void binale(const double* p, const double& am1, const double& am2, const int& k1, const int& k2,
            int& iret) {
  if (iret == 1) return;
  IERRHH = 0;
  standin_le_pair(k1, am1, k2, am2, std::sqrt(sp(p, p)));
}

}  // namespace kv
