// Low-energy neutron transport: the services the main routine calls.
#pragma once

namespace kv {

void lnmacr();  // group constants of all media
void clerln();  // clears the low-energy tallies
void neutlo();  // transports the neutrons the history stored

}  // namespace kv
