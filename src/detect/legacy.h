// Legacy-format detectors: the services the main routine calls.
#pragma once

namespace kv {

void initdet();             // reads the legacy detect.dat
void savedet(const int& nprim);  // writes the legacy detector files
int savebdo();              // writes legacy detectors as binary estimator files

}  // namespace kv
