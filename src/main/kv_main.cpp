/*
 * Starts the program, chooses the scoring path from the format of the detector file and runs
 * ventra. A keyword-format file gets a workspace, owned by wsp and reached through ws; otherwise
 * legacydet is set, which ventra tests later.
 */
#include "main/kv_main.h"

#include <memory>
#include <new>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/cmdline.h"
#include "main/ventra.h"
#include "scoring/score_api.h"

namespace kv {

int kv_main(int argc, char** argv) {
  kv_startup(argc, argv);

  std::unique_ptr<Ws> wsp;
  if (kv_score_is_new_format(fname(filenames.detectfile))) {
    kv_printf_info("Using new detector format.\n");
    wsp.reset(new (std::nothrow) Ws());
    if (!wsp) {
      kv_errout("Could not allocate workspace.\n");
      kv_exit(69);
    }
    ws = wsp.get();
    kv_score_setup(fname(filenames.detectfile), fname(filenames.workdir), *wsp);
    if (runopts.legacyout)
      kv_printf_warn("-l has no effect with a keyword-format detect.dat; its estimators are saved as usual.");
  } else {
    runopts.legacydet = 1;
  }

  ventra();

  // Cleared before the workspace is freed, so ws does not dangle.
  ws = nullptr;
  wsp.reset();
  kv_log_flush();
  return 0;
}

}  // namespace kv
