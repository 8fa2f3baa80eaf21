// Program entry: hands the command line to the main function.
#include "main/kv_main.h"

int main(int argc, char** argv) { return kv::kv_main(argc, argv); }
