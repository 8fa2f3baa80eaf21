// The high-energy planar, binary and elastic diagrams (see cylinders.h for
// their contract).
#pragma once

namespace kv {

void planar(int& iret);
void binar(int& iret);
void elast(int& iret);

}  // namespace kv
