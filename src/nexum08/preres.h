// The equilibrated residual nucleus that pre-equilibrium emission leaves for
// de-excitation.
#pragma once

namespace kv {

// Excitation energy (MeV), mass number and charge.
struct PreRes {
  float U = 0;
  float A = 0;
  float Z = 0;
};
inline PreRes preres;

}  // namespace kv
