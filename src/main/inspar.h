// Source sampling: the primary particle of a history from the beam
// description, written as the first waiting line of the tree.
#pragma once

// inspar is declared with transport, which asks for the primary.
#include "transport/source.h"

namespace kv {

void prepsigma();   // spot offset added to the position
void prepdiv();     // direction, divergence and focus shift
void isotropic();   // start point and direction of an isotropic source
void sphpic(double& x, double& y, double& z);  // a random unit vector
void sphpica(float& phi, float& theta);        // a random isotropic azimuth and polar angle

}  // namespace kv
