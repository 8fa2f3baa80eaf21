/*
 * Starts the built program as a child process whose standard output and error go to files, waits
 * for it, and returns its status and both texts. The two run functions share start() and finish()
 * and differ in when they send a signal: after a fixed delay, or once polling finds a text in the
 * output file. Using files lets the parent read the output while the child is still writing.
 */
#include "e2e/run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/kvtest.h"

namespace e2e {

namespace {

struct Child {
  pid_t pid;
  std::string out, err;
};

Child start(const std::vector<std::string>& args, const std::string& cwd) {
  const std::string tmp = kvtest::temp_dir("run");
  Child c{-1, tmp + "stdout", tmp + "stderr"};
  c.pid = fork();
  if (c.pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    const int fo = open(c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fe = open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fo, 1);
    dup2(fe, 2);
    // execv wants writable, null-terminated char pointers, so the arguments are copied into
    // strings that the child owns.
    std::vector<char*> argv;
    std::string prog = KV_PROGRAM;
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffered output inherited
    // from the test process.
    _exit(127);
  }
  return c;
}

Result finish(const Child& c, int st) {
  Result r;
  // A child ended by a signal reports 128 plus its number, so SIGKILL (9) gives 137.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = kvtest::read_file(c.out);
  r.err = kvtest::read_file(c.err);
  return r;
}

}  // namespace

Result run(const std::vector<std::string>& args, const std::string& cwd, int sig, int delay_ms) {
  const Child c = start(args, cwd);
  if (sig) {
    usleep(static_cast<useconds_t>(delay_ms) * 1000);
    kill(c.pid, sig);
  }
  int st = 0;
  waitpid(c.pid, &st, 0);
  return finish(c, st);
}

Result run_signal_on(const std::vector<std::string>& args, const std::string& cwd, int sig,
                     const std::string& text) {
  const Child c = start(args, cwd);
  int st = 0;
  bool sent = false;
  // Polls the output; a program that never prints the text is stopped after
  // ten minutes so that the test ends.
  for (int polls = 0; waitpid(c.pid, &st, WNOHANG) == 0; ++polls) {
    if (!sent && kvtest::read_file(c.out).find(text) != std::string::npos) {
      kill(c.pid, sig);
      sent = true;
    }
    if (polls > 600000) kill(c.pid, SIGKILL);
    usleep(1000);
  }
  Result r = finish(c, st);
  if (!sent) r.err += "\n(signal never sent: the text did not appear)";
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
