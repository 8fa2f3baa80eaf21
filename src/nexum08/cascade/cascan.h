// The intranuclear cascade of one hadron-nucleus or nucleus-nucleus event.
#pragma once

namespace kv {

// Runs the cascade for the event that the set-up described (rcore half the
// smallest distance of two nucleons of one nucleus, dbmax the margin of the
// impact-parameter range and collision radius, fm). The particles that leave
// stand in memagt entries 1..nmem, the two residues in resnuc; nfail counts
// the transparent attempts, iret is 0, ierr 1 when every attempt was
// transparent.
void cascan(int& nfail, const double& rcore, const double& dbmax, int& nmem, int& iret, int& ierr);

}  // namespace kv
