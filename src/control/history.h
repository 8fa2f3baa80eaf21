// The history under way, as every per-history diagnostic names it so that a
// failing history can be replayed: the generator value at its start and its
// number.
#pragma once

namespace kv {

inline int IXINIT = 0;
inline int NUMTRE = 0;

}  // namespace kv
