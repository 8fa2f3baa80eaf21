/*
 * Sets the event generator up and runs one nuclear event for transport. initam comes first and
 * refuses unusable parameters before it sets a switch. For an ion on hydrogen, react rewrites
 * agtinp as a proton on the ion at rest, calls genagt, and has labant boost the products in spt
 * and snu through lorenz. labant takes the boost from agtinp, so the caller's input goes back only
 * after it.
 */
#include "nexum08/react.h"

#include <cmath>
#include <string>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/params.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/driver.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/qgcons.h"
#include "transport/direction.h"
#include "transport/send.h"

namespace kv {

namespace {

bool busy_react = false;

constexpr int kSptRows = decltype(spt)::hi<2>();
constexpr int kSnuRows = decltype(snu)::hi<2>();

// Rest mass (MeV) by type 1-24 as the hand-over takes it.
const Arr<"hadmas", float, 24> hadmas = array_of<Arr<"hadmas", float, 24>>({
    940, 940, 140, 140, 140, 940, 940, 495, 495, 495, 495, 0,  //
    0.511f, 0.511f, 106, 106, 0, 0, 0, 0, 1880, 2820, 2820, 3760});

// The generator parameters the nuclei and formation times divide by or take
// logarithms of: every one above 0, the cut fraction below 1.
void check_parlev() {
  auto refuse = [](int i, const char* why) {
    std::string label(trim_blanks(parlev_label(i)));
    if (label.ends_with(':')) label.pop_back();
    kv_printf_err(78, "Event generator parameter %d (%s) is %g; it %s.", i, label.c_str(),
                  static_cast<double>(parlev(i)), why);
  };
  // Written as !(x > 0) so that a NaN is refused too.
  for (int i : {3, 4, 7})
    if (!(parlev(i) > 0.f)) refuse(i, "must be above 0");
  if (!(parlev(8) > 0.f && parlev(8) < 1.f)) refuse(8, "must lie strictly between 0 and 1");
  for (int i = 9; i <= 21; ++i)
    if (!(parlev(i) > 0.f)) refuse(i, "must be above 0");
}

}  // namespace

void initam() {
  check_parlev();
  qgsio(1) = 18;
  qgsio(2) = 17;
  // Replaces the start value 16, so qgsprint writes to unit 6 from here on.
  qgsio(3) = 5;
  qgsio(4) = 6;
  ecmsw = 4.4;
  NODCAY = 0;
  NOTRE = 0;
  lprnt = 0;
  KEEPSW = 0;
  IPLAN = 0;
  DOUFLG = 0;
  IFPMOD = 0;
  DIFFLG = 0;
  IELAS = 0;
  ksrch = 0;
  lleadp = 1;
  ireswd = 1;
  icmout = 1;
  setcon();
  setdky(0);
}

void momsfe(const float& cth, const float& sph, const float& cph, const float& t, const float& m, float& e,
            float& p, float& px, float& py, float& pz) {
  const double c = cth, tt = t, mm = m;
  // This is (t + m)^2 - m^2 with m^2 cancelled beforehand, which keeps the digits of a small t: t
  // = 100 and m = 940 give sqrt(100 * 1980), about 445.
  const double pp = std::sqrt(tt * (tt + 2 * mm));
  const double st = std::sqrt(1 - c * c);
  e = static_cast<float>(tt + mm);
  p = static_cast<float>(pp);
  px = static_cast<float>(cph * pp * st);
  py = static_cast<float>(sph * pp * st);
  pz = static_cast<float>(c * pp);
}

void lorenz(const float& e, const float& px, const float& py, const float& pz, const float& e1,
            const float& p1x, const float& p1y, const float& p1z, float& e2, float& p2x, float& p2y,
            float& p2z) {
  const float pp = px * px + py * py + pz * pz;
  const float pp1 = px * p1x + py * p1y + pz * p1z;
  const double ed = e, e1d = e1;
  const double m = std::sqrt(ed * ed - pp);
  const double e2d = (ed * e1d - pp1) / m;
  // With e = 5, pz = 3 and the same values for particle 1, m = 4, e2 = 4, f = 1 and p2z = 0: a
  // particle is at rest in its own frame.
  const double f = (e1d + e2d) / (ed + m);
  e2 = static_cast<float>(e2d);
  // Each component of p1 is last read as its own p2 is written, so labant can pass the same snu
  // elements for both.
  p2x = static_cast<float>(p1x - f * px);
  p2y = static_cast<float>(p1y - f * py);
  p2z = static_cast<float>(p1z - f * pz);
}

void labant() {
  // The proton of the inverted event; its rest frame is the laboratory.
  const float m = hadmas(agtinp.jpart);
  const double t = agtinp.energy, md = m;
  const float e = static_cast<float>(t + md);
  const double pm = std::sqrt(t * (2 * md + t));
  const double c = agtinp.ct;
  const double st = std::fabs(c) >= 1 ? 0.0 : std::sqrt(1 - c * c);
  const float px = static_cast<float>(agtinp.cf * pm * st), py = static_cast<float>(agtinp.sf * pm * st),
              pz = static_cast<float>(c * pm);

  for (int i = 1; i <= kSptRows; ++i) {
    const int jp = static_cast<int>(spt(5, i));
    // Type 0 ends the list, so the rows in use must be contiguous from 1.
    if (jp == 0) break;
    const float mi = hadmas(jp);
    float e1, p1, p1x, p1y, p1z, e2, p2x, p2y, p2z;
    momsfe(spt(1, i), spt(2, i), spt(3, i), spt(4, i), mi, e1, p1, p1x, p1y, p1z);
    lorenz(e, px, py, pz, e1, p1x, p1y, p1z, e2, p2x, p2y, p2z);
    float p2;
    decars(p2x, p2y, p2z, p2, spt(1, i), spt(2, i), spt(3, i));
    spt(4, i) = e2 - mi;
  }
  // Row 1 is left to react, which fills it afterwards. Unlike in spt, an empty row is skipped and
  // does not end the list.
  for (int i = 2; i <= kSnuRows; ++i) {
    if (snu(1, i) == 0.f) continue;
    const float ma = 940.f * snu(1, i);
    const float e1 = std::sqrt(ma * ma + snu(5, i) * snu(5, i) + snu(6, i) * snu(6, i) + snu(7, i) * snu(7, i));
    float e2;
    lorenz(e, px, py, pz, e1, snu(5, i), snu(6, i), snu(7, i), e2, snu(5, i), snu(6, i), snu(7, i));
  }
}

void react(int& status) {
  NoReentry guard(busy_react, "REACT");
  ierrev = 0;
  const int jp = agtinp.jpart;
  if (is_light_ion(jp)) {
    APROJ = static_cast<float>(particle_az(jp).a);
    ZPROJ = static_cast<float>(particle_az(jp).z);
  }
  const AgtInp saved = agtinp;
  const bool inverse = is_ion(jp) && agtinp.element == 1;
  if (inverse) {
    // Seen from the ion, the proton comes the other way. Flipping the sine and cosine of the
    // azimuth reverses x and y because the polar sine is taken as non-negative. The energy is not
    // changed here, and labant reads it as the proton's kinetic energy.
    agtinp.ct = -agtinp.ct;
    agtinp.sf = -agtinp.sf;
    agtinp.cf = -agtinp.cf;
    switch (jp) {
      case kDeuteron: agtinp.element = 101; break;
      case kTriton: agtinp.element = 102; break;
      case kHelium3: agtinp.element = 104; break;
      case kAlpha: agtinp.element = 2; break;
      // Here ZPROJ must already hold the ion's charge, since react sets it only for light ions.
      default: agtinp.element = static_cast<int>(ZPROJ); break;
    }
    agtinp.jpart = kProton;
  }
  invkin = inverse ? 1 : 0;
  genagt(status);
  if (ierrev > 0) return;
  if (inverse) {
    labant();
    agtinp = saved;
    snu(1, 1) = 1.f;
    snu(2, 1) = 1.f;
  }
}

}  // namespace kv
