// Products of a collision or decay into the tree and the stores.
#pragma once

namespace kv {

// Per-collision counts, reset by each call of send: the target nucleus line
// (1 after a collision), secondary residual-nucleus lines, particle lines
// written to the tree, and the entries added to each store.
struct SendCnt {
  int KPRINU = 0;
  int KSECNU = 0;
  int KCASC = 0;
  int KNEUTR = 0;
  int KGAMMA = 0;
  int KEMIN = 0;
  int KEPLS = 0;
  int KNUEL = 0;
  int KANUE = 0;
  int KNUMU = 0;
  int KANUM = 0;
};
inline SendCnt sendcnt;

}  // namespace kv
