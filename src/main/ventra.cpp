#include "main/ventra.h"

#include "control/cmdline.h"

namespace kv {

void ventra() {
  // The three input files must exist before anything is read.
  kv_check_file(filenames.geofile.view());
  kv_check_file(filenames.matfile.view());
  kv_check_file(filenames.inpfile.view());
}

}  // namespace kv
