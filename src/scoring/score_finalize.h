// Completion of the keyword-format set-up before the first history.
#pragma once

namespace kv {

struct Ws;

int _finalize_setup(Ws& w);
// Appends the default geometry "__GEOALL__" (one bin everywhere).
void geo_add_all(Ws& w);
// Fills the material, zone, medium and density map pages.
void _fill_geomap(Ws& w);

}  // namespace kv
