/*
 * Drives one primary history: takes waiting particles one by one, flies each, stores its steps,
 * resolves how it ended and sends any products on, until takpar finds nothing left. A failure in
 * the flight, the step store, the nuclear reaction, the sending or the tree size abandons the
 * whole history and samples it afresh. The counters and tables in treectl and the tree carry the
 * state between these calls.
 */
#include "transport/gentre.h"

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/particle_codes.h"
#include "elscathi/elscat.h"
#include "random/ranshi.h"
#include "transport/decay.h"
#include "transport/nuclear.h"
#include "transport/partree.h"
#include "transport/prepar.h"
#include "transport/range.h"
#include "transport/send.h"
#include "transport/source.h"

namespace kv {

namespace {
bool g_busy = false;
// Null selects range.
FlightFn g_flight = nullptr;
}  // namespace

void set_gentre_flight(FlightFn fn) { g_flight = fn; }

void gentre(const int& ntree) {
  NoReentry guard(g_busy, "GENTRE");
  TreeCtl& t = treectl;
  t.NTREE = ntree;
  // Local to the call, so the limit applies to one history.
  int restarts = 0;

  // A restart discards the history and samples a new primary under the same
  // number with the random numbers that follow.
  auto restart = [&](const char* why) {
    // The lambda only counts and ends the run past the limit; the caller must set restarted to
    // leave the inner loop.
    if (++restarts > kMaxRestarts)
      kv_printf_err(70,
                    " GENTRE DIAGNOSTIC: history %d restarted %d times in a row, last after %s,"
                    " IXINIT=%d, NUMTRE=%d",
                    t.NTREE, kMaxRestarts, why, IXINIT, NUMTRE);
  };

  for (;;) {
    NUMTRE = t.NTREE;
    // Taken before any sampling, so the diagnostics name the generator state from which this
    // attempt began.
    IXINIT = ixseed;
    // clear reads the counters of the previous history to know how much to zero, so it must come
    // before establ resets them.
    clear();
    establ();
    inspar();
    bool restarted = false;
    while (!restarted) {
      int st = 0;
      takpar(st);
      if (st == 1) {
        close(0);
        return;
      }
      if (g_flight) g_flight(st);
      else range(st);
      if (st == 1) {
        restart("RANGE");
        restarted = true;
        break;
      }
      // Must run while LINE2 still points at the flown particle, whose identity is copied to its
      // steps.
      sens(st);
      if (st == 1) {
        restart("SENS");
        restarted = true;
        break;
      }
      int kstate = itree(7, t.LINE2 + 1);
      bool products = false;  // products to send; otherwise close the flight
      if (kstate == kStateCutoff || kstate == kStateLeft || kstate == kStateStopped) {
        if (kstate == kStateCutoff) t.NCUT += 1;
        else if (kstate == kStateLeft) t.NLEFT += 1;
        else t.NSTOP += 1;
      } else if (kstate == kStateDecay || kstate == kStateDecayAtRest) {
        t.NDECAY += 1;
        decay1();
        products = true;
      } else if (kstate <= kStateCapture) {
        // A collision point or a capture: the target and the kind are drawn.
        prepar();
        // Read again because prepar replaces the end state by the kind of collision.
        kstate = itree(7, t.LINE2 + 1);
        if (kstate == kCollDecayAtRest) {
          t.NDECAY += 1;
          decay1();
          products = true;
        } else if (kstate == kCollNuclear) {
          t.NREAC += 1;
          react(st);
          if (ierrev == 1) {
            kv_log(fmt("(' GENTREE DIAGNOSTIC: abnormal return from REACT, ','(RUZUR1) NUMTRE=',I9)", {NUMTRE}));
            restart("REACT");
            restarted = true;
            break;
          }
          if (st == 1) {
            kv_log(fmt("(' GENTREE DIAGNOSTIC: abnormal return from REACT, ','NUMTRE=',I9)", {NUMTRE}));
            restart("REACT");
            restarted = true;
            break;
          }
          products = true;
        } else {
          // Any kind other than decay or nuclear reaction is treated as elastic.
          t.NELAS += 1;
          elscat();
          products = true;
        }
      } else {
        kv_log(fmt("(' GENTRE DIAGNOSTIC: UNRECOGNIZED PARTICLE STATUS AFTER',' RANGE.',' KSTATE=',I3,"
                   "', IXINIT=',I12,', NUMTRE=',I6)",
                   {kstate, IXINIT, NUMTRE}));
        // An unknown end state closes the history with the error flag and is not retried.
        closac();
        return;
      }
      if (products) {
        send(st);
        if (st == 1) {
          restart("SEND");
          restarted = true;
        }
        continue;
      }
      // The flight ends without products.
      t.LINE2 += 2;
      if (t.LINE2 >= kTreeLines - 2) {
        kv_log(fmt("(' GENTRE DIAGNOSTIC: ARRAY TREE EXCEEDED, IXINIT=',I12,', NUMTRE=',I6)", {IXINIT, NUMTRE}));
        restart("TREE");
        restarted = true;
      }
    }
  }
}

}  // namespace kv
