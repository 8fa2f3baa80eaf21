#include "e2e/run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/kvtest.h"

namespace e2e {

Result run(const std::vector<std::string>& args, const std::string& cwd, int sig, int delay_ms) {
  const std::string tmp = kvtest::temp_dir("run");
  const std::string out = tmp + "stdout", err = tmp + "stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fo, 1);
    dup2(fe, 2);
    std::vector<char*> argv;
    std::string prog = KV_PROGRAM;
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  if (sig) {
    usleep(static_cast<useconds_t>(delay_ms) * 1000);
    kill(pid, sig);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  Result r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = kvtest::read_file(out);
  r.err = kvtest::read_file(err);
  return r;
}

std::string workdir(const std::string& name) {
  namespace fs = std::filesystem;
  const std::string dir = kvtest::temp_dir("wd");
  if (!name.empty())
    fs::copy(fs::path(KV_FIXTURES) / name, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return dir;
}

}  // namespace e2e
