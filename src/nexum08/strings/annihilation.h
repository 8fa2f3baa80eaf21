// The annihilation diagrams of a baryon-antibaryon pair (see cylinders.h for
// their contract).
#pragma once

namespace kv {

void annih(int& iret);

}  // namespace kv
