#include "nexum08/genserv.h"

#include "common/messages.h"

namespace kv {

double rndmd_scripted() {
  RndmdScript& s = rndmd_script;
  if (s.used >= s.n) [[unlikely]]
    kv_err("RNDMD: the scripted draws ran out", 70);
  return s.values[s.used++];
}

}  // namespace kv
