// The undeveloped-cylinder and triple-reggeon diagrams (see cylinders.h for
// their contract).
#pragma once

namespace kv {

void uncyli(int& iret);
void regtri(int& iret);

}  // namespace kv
