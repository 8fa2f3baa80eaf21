// The program's main function.
#pragma once

namespace kv {

// Start-up from the command line, the keyword-format detectors read at once
// (a legacy detect.dat is only marked), then the main routine; 0 when it
// returns.
int kv_main(int argc, char** argv);

}  // namespace kv
