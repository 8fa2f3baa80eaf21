// The nucleus-nucleus cross-section formula.
#pragma once

namespace kv {

// Nucleus-nucleus cross section (mb): mode 1 total, 2 inelastic; 0 outside
// the range of the formula.
float sigion(const int& mode, const float& ap, const float& zp, const float& at, const float& zt,
             const float& e);
float fhs(const int& weight, const float& e, const float& c);
float fc(const float& e, const float& b);

}  // namespace kv
