// Two runs of one program started together in one working directory, as two terminals or two
// scripts may start them: neither turns the other's create into a failure, and the files hold
// one run's complete output, never a mix of the two.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "fault_run.h"
#include "sample_tree.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A program started in cwd on the stream console, its keys read from a file, its output and
// error output into files of its own.
class Started {
 public:
  Started(const std::string& program, const fs::path& cwd, const fs::path& keys,
          const fs::path& err) {
    pid_ = fork();
    if (pid_ == 0) {
      int in = open(keys.c_str(), O_RDONLY);
      int out = open("/dev/null", O_WRONLY);
      int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || error < 0 || chdir(cwd.c_str()) != 0) _exit(127);
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(error, STDERR_FILENO);
      unsetenv("TERM");
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The exit code; -1 when the program was still running after 10 s (it is then killed).
  int finish() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

TEST(ConcurrentRuns, NeitherFailsNorMixesTheOutput) {
  struct Case {
    const char* program;
    const char* output;  // the file that both runs create, removed before every other pair
    std::string keys[2];
  };
  // The overview builders transfer different ranges: 1 to 3, and 1 alone (key 2, then 1).
  const Case cases[] = {{SULKAREN, "utils/FORMAT.DAT", {"", ""}},
                        {VOSTRELK, "data/INFO.PCD", {"", ""}},
                        {PINDRAVO, "data/OVERVIEW.PCD", {"\r", "21\r\r"}}};
  const Tree start = sample_working_dir();
  TempDir work, files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // What each run writes when it runs alone.
    Tree alone[2];
    for (int i = 0; i < 2; ++i) {
      write_file(files / ("keys" + std::to_string(i)), c.keys[i]);
      write_tree(work.path(), start);
      RunResult run = run_program_in(c.program, work.path(), {.input = c.keys[i]});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      alone[i] = read_tree(work.path());
    }
    int mixed = 0;
    for (int pair = 0; pair < 40; ++pair) {
      write_tree(work.path(), start);
      if (pair % 2 == 0) fs::remove(work / c.output);
      Started first(c.program, work.path(), files / "keys0", files / "err0");
      Started second(c.program, work.path(), files / "keys1", files / "err1");
      int code0 = first.finish();
      int code1 = second.finish();
      EXPECT_EQ(code0, 0) << read_file(files / "err0");
      EXPECT_EQ(code1, 0) << read_file(files / "err1");
      Tree after = read_tree(work.path());
      if (after != alone[0] && after != alone[1]) ++mixed;
    }
    EXPECT_EQ(mixed, 0) << "pairs whose files are neither run's output";
  }
}

}  // namespace
