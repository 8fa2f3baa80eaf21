/*
 * Turns the event in agtinp and the parlev parameter words into the globals the cascade starts
 * from: nucleus 2 is the target and nucleus 1 the projectile. An ion fills nucleus 1 the same way
 * as the target, while a hadron leaves only its baryon number and charge there and puts its
 * strangeness and mass in hadprj. The hadron table and the radius-word choice do not touch that
 * shared state.
 */
#include "nexum08/cascade/evsetup.h"

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/history.h"
#include "control/isotopes.h"
#include "control/params.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "microdhi/eltab.h"
#include "nexum08/agtset.h"
#include "nexum08/hhstate.h"
#include "nexum08/react.h"
#include "transport/send.h"

namespace kv {

namespace {

bool busy_conagt = false;

// Nucleus k of the event takes the parameters of a nucleus.
void nucleus_words(int k) {
  // A(k) and Z(k) must be set before this runs, because they choose the radius word.
  Nucagt& n = nucagt;
  n.EPS(k) = parlev(5);
  n.a(k) = parlev(7);
  n.d(k) = parlev(8);
  n.r0(k) = parlev(r0_word(n.A(k), n.Z(k)));
  n.R(k) = 0;
}

constexpr HadronProjectile kHadrons[] = {
    {kNeutron, 1, 0, 0, 0.94f},    {kProton, 1, 1, 0, 0.94f},      {kPiMinus, 0, -1, 0, 0.14f},
    {kPiPlus, 0, 1, 0, 0.14f},     {kAntineutron, -1, 0, 0, 0.94f}, {kAntiproton, -1, -1, 0, 0.94f},
    {kKMinus, 0, -1, -1, 0.495f},  {kKPlus, 0, 1, 1, 0.495f},      {kK0, 0, 0, 1, 0.495f},
    {kAntiK0, 0, 0, -1, 0.495f},
};

}  // namespace

const HadronProjectile* hadron_projectile(int jpart) {
  for (const HadronProjectile& h : kHadrons)
    if (h.jpart == jpart) return &h;
  return nullptr;
}

int r0_word(const double& a, const double& z) {
  // Truncation makes a mass of 10.8 with charge 5 count as 10, which gives word 17. A nucleus that
  // matches no test, such as charge 6 with mass 12, keeps word 9.
  const int ia = static_cast<int>(a), iz = static_cast<int>(z);
  int w = 9;
  if (iz == 1 && ia == 2) w = 10;
  if (iz == 1 && ia == 3) w = 11;
  if (iz == 2 && ia != 4) w = 12;
  if (iz == 2 && ia == 4) w = 13;
  if (iz == 3 && ia == 6) w = 14;
  if (iz == 3 && ia != 6) w = 15;
  if (iz == 4) w = 16;
  if (iz == 5 && ia == 10) w = 17;
  if (iz == 5 && ia < 10) w = 18;
  if (iz == 6 && ia <= 10) w = 19;
  if (iz == 7 && ia <= 10) w = 20;
  if (iz == 8 && ia <= 10) w = 21;
  return w;
}

void conagt() {
  NoReentry guard(busy_conagt, "CONAGT");
  Nucagt& n = nucagt;
  const int row = agtinp.element;
  // The isotope is drawn even when APROJ then replaces it, so both kinematics make the same draw
  // here.
  const float drawn = amixis(row);
  n.A(2) = invkin == 1 ? APROJ : drawn;
  n.Z(2) = eltab.znuc(row);
  nucleus_words(2);
  n.VPI = parlev(6);

  Agtmod& m = agtmod;
  m.PIDABS = parlev(1);
  m.TLIMIT = parlev(2);
  m.MMES = parlev(3);
  m.MBAR = parlev(4);
  ireswd = 1;
  m.kform = 2;
  m.kdecan = 0;
  m.kelex = 1;
  m.kaccpt = 1;
  m.kpoint = 1;
  m.khold = 1;
  m.kframe = 1;
  m.krimp = 1;
  m.bscale = 1.0;
  // From MeV to GeV: an energy of 1500 gives 1.5.
  n.T0 = 0.001f * agtinp.energy;

  const int jp = agtinp.jpart;
  if (is_ion(jp)) {
    n.A(1) = APROJ;
    n.Z(1) = ZPROJ;
    nucleus_words(1);
    return;
  }
  // A hadron leaves EPS, a, d, r0 and R of nucleus 1 as they were.
  if (const HadronProjectile* h = hadron_projectile(jp)) {
    n.A(1) = h->baryon;
    n.Z(1) = h->charge;
    hadprj.strange = h->strange;
    hadprj.mass = h->mass;
    return;
  }
  logmsg.set(fmt("('CONAGT DIAGNOSTIC: INVALID JPART= ',I2,'  IXINIT=',I12,    '  NUMTRE=',I4)",
                 {jp, IXINIT, NUMTRE}));
  kv_err(logmsg.view(), 70);
}

}  // namespace kv
