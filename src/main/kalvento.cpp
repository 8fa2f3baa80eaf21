// Program entry: hands the command line to the start-up routine.
#include "control/cmdline.h"

int main(int argc, char** argv) { return kv::kv_main(argc, argv); }
