// SPDX-License-Identifier: MIT
// Signals during a run on the stream console: SIGINT, SIGHUP and SIGTERM while the program waits
// for a key, while a file operation waits (a FIFO in place of an input) and while it spins on a
// line without end, each ending the run with exit code 255, the rows on the screen written and
// the files as they were at that point; every other signal that ends a process, which ends it by
// itself once the rows are written. And standard input and output left non-blocking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "sample_data.h"
#include "support/ending_signals.h"
#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"
#include "support/process_wait.h"
#include "support/same_bytes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A program running in a working directory on the stream console, its standard input a pipe
// kept open (left non-blocking, as another program may leave it, when asked), so that it waits
// for keys until it is signalled; finish() waits 10 s at most and leaves the input open. The
// exit checks are loaded.
class Running : public Process {
 public:
  Running(const std::string& program, const fs::path& cwd, const std::string& keys,
          bool nonblocking_input = false)
      : Process(
            program, cwd,
            {.nonblocking_input = nonblocking_input, .timeout_seconds = 10, .exit_checks = true}) {
    type(keys);
  }
  RunResult finish() { return Process::finish(false); }
};

const int kSignals[] = {SIGINT, SIGHUP, SIGTERM};

// The settings screen with the settings "data\", 1, 3, rows 1 to 15, as the stream writes them.
std::vector<std::string> settings_rows() {
  return expected::settings_rows("1", "3", "data\\");
}

class StreamSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!system_calls_shown(getpid())) GTEST_SKIP() << "/proc shows no system calls";
    write_file(dir / "utils/HDR.DAT", sample::overview_template());
    write_file(dir / "utils/TRALMOK.INI", crlf_lines({"data\\", "1", "3"}));
    write_file(dir / "utils/HEADER.ORG", sample::header_template());
    write_file(dir / "utils/FILES116.ORG", sample::entry_template());
    write_file(dir / "utils/FORMAT.DAT", crlf_lines({"1", "8"}));
    write_file(dir / "data/OVERVIEW.PCD", earlier_overview);
    write_file(dir / "data/INFO.PCD", earlier_info);
  }

  TempDir dir;
  const std::string earlier_overview = pattern_bytes(3000, 11);
  const std::string earlier_info = pattern_bytes(200, 13);
};

// The overview builder at its settings screen, and in the middle of an edit: the screen's rows
// are written, the earlier overview file stays as it was.
TEST_F(StreamSignals, PindravoWaitingForAKey) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> rows;
  };
  std::vector<std::string> editing = settings_rows();
  editing[8] = "     1 --- Start-File : 12";  // the typed digits, echoed from column 25
  const Case cases[] = {{"at the settings screen", "", settings_rows()},
                        {"typing a start image", "112", editing}};
  for (const Case& c : cases) {
    for (int signo : kSignals) {
      SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signo));
      Running run(PINDRAVO, dir.path(), c.keys);
      ASSERT_TRUE(sleeps_in(run.pid(), kSysPpoll));
      run.signal(signo);
      RunResult result = run.finish();
      EXPECT_EQ(result.exit_code, 255);
      EXPECT_EQ(split_lines(result.out), c.rows) << result.out;
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(same_bytes(read_file(dir / "data/OVERVIEW.PCD"), earlier_overview));
    }
  }
}

// Every other signal from outside whose default action ends a process ends it by that signal, as
// its exit status shows, once the rows on the screen are written; the earlier overview file stays.
TEST_F(StreamSignals, OtherEndingSignalsEndTheProcessByThemselves) {
  for (int signo : other_ending_signals()) {
    SCOPED_TRACE("signal " + std::to_string(signo));
    Running run(PINDRAVO, dir.path(), "");
    ASSERT_TRUE(sleeps_in(run.pid(), kSysPpoll));
    run.signal(signo);
    RunResult result = run.finish();
    EXPECT_EQ(result.signal, signo) << "exit code " << result.exit_code;
    EXPECT_EQ(split_lines(result.out), settings_rows()) << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(same_bytes(read_file(dir / "data/OVERVIEW.PCD"), earlier_overview));
  }
  // One that was ignored when the program started (as a shell starts a background job, or nohup
  // a command) stays ignored: the settings screen still waits, and Esc ends the run normally.
  for (int signo : {SIGQUIT, SIGHUP, SIGINT}) {
    SCOPED_TRACE("ignored at the start: signal " + std::to_string(signo));
    struct sigaction ignore = {};
    struct sigaction before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(signo, &ignore, &before);
    Running run(PINDRAVO, dir.path(), "");
    sigaction(signo, &before, nullptr);
    ASSERT_TRUE(sleeps_in(run.pid(), kSysPpoll));
    run.signal(signo);
    ASSERT_TRUE(signals_handled(run.pid()));
    run.type("\033");
    RunResult result = run.finish();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.signal, 0);
  }
}

// The disc-info builder waiting to open its header description (a FIFO nobody writes yet), which
// it says on standard error, and waiting to read it (a FIFO held open that gives nothing).
TEST_F(StreamSignals, VostrelkWaitingForAFile) {
  ASSERT_EQ(mkfifo((dir / "utils/HEADER.DAT").c_str(), 0666), 0);
  const std::vector<std::string> opening = {"Open files ...."};
  const std::vector<std::string> transcript = expected::vostrelk_transcript({}, {});
  const std::vector<std::string> reading(transcript.begin(), transcript.begin() + 4);
  const std::string waiting =
      "utils\\HEADER.DAT is a FIFO without a writer yet: waiting (Ctrl+C ends this run)\n";
  for (bool held_open : {false, true}) {
    for (int signo : kSignals) {
      SCOPED_TRACE(std::string(held_open ? "reading" : "opening") + ", signal " +
                   std::to_string(signo));
      write_file(dir / "data/INFO.PCD", earlier_info);
      int writer = held_open ? open((dir / "utils/HEADER.DAT").c_str(), O_RDWR) : -1;
      Running run(VOSTRELK, dir.path(), "");
      ASSERT_TRUE(sleeps_in(run.pid(), kSysPpoll));
      run.signal(signo);
      RunResult result = run.finish();
      if (writer >= 0) close(writer);
      EXPECT_EQ(result.exit_code, 255) << result.err;
      EXPECT_EQ(split_lines(result.out), held_open ? reading : opening) << result.out;
      EXPECT_EQ(result.err, held_open ? "" : waiting);
      // Created anew and given the header template, then nothing more.
      EXPECT_EQ(read_file(dir / "data/INFO.PCD"),
                held_open ? sample::header_template().substr(0, 107) : earlier_info);
    }
  }
}

// A line file that gives bytes and never a line end (a link to /dev/zero): the run spins on it
// until a signal comes, which ends it at the next read.
TEST_F(StreamSignals, ALineWithoutEndIsEndedBySignals) {
  write_file(dir / "utils/HEADER.DAT", sample::header_description(false));
  struct Case {
    const char* program;
    const char* file;
  };
  const Case cases[] = {{VOSTRELK, "utils/HEADER.DAT"},
                        {VOSTRELK, "utils/FORMAT.DAT"},
                        {PINDRAVO, "utils/TRALMOK.INI"}};
  for (const Case& c : cases) {
    for (int signo : kSignals) {
      SCOPED_TRACE(std::string(c.file) + ", signal " + std::to_string(signo));
      const fs::path file = dir / c.file;
      const std::string kept = read_file(file);
      fs::remove(file);
      fs::create_symlink("/dev/zero", file);
      Running run(c.program, dir.path(), "");
      ASSERT_TRUE(has_read(run.pid(), 1 << 20));
      run.signal(signo);
      RunResult result = run.finish();
      EXPECT_EQ(result.exit_code, 255);
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(same_bytes(read_file(dir / "data/OVERVIEW.PCD"), earlier_overview));
      fs::remove(file);
      write_file(file, kept);
    }
  }
}

// Standard input left non-blocking by another program: the settings screen waits for its key as
// on a blocking input, and the Enter run that the key starts ends normally.
TEST_F(StreamSignals, NonBlockingInputIsWaitedOn) {
  for (unsigned n = 1; n <= 3; ++n) {
    write_file(dir / "data" / sample::pack_name(n), expected::sample_pack(n));
  }
  Running run(PINDRAVO, dir.path(), "", true);
  ASSERT_TRUE(sleeps_in(run.pid(), kSysPpoll));
  run.type("\r");
  RunResult result = run.finish();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(same_bytes(read_file(dir / "data/OVERVIEW.PCD"), expected::sample_overview(3)));
}

// Standard output left non-blocking, its pipe small and read only once the run has ended: the
// stream waits for room and loses no row of a long Enter run.
TEST(StreamOutput, NonBlockingOutputLosesNothing) {
  TempDir dir;
  constexpr unsigned kImages = 120;  // rows enough to fill the pipe more than once
  write_file(dir / "utils/HDR.DAT", sample::overview_template());
  write_file(dir / "utils/TRALMOK.INI", crlf_lines({"data\\", "1", std::to_string(kImages)}));
  std::string pack(sample::kPackSize, '\0');
  for (unsigned n = 1; n <= kImages; ++n) write_file(dir / "data" / sample::pack_name(n), pack);
  write_file(dir / "keys", "\r");
  Process run(PINDRAVO, dir.path(),
              {.input_file = dir / "keys",
               .output_pipe_size = 4096,
               .nonblocking_output = true,
               .exit_checks = true});
  ASSERT_TRUE(sleeps_in(run.pid(), kSysPoll)) << "the stream does not wait for room";
  RunResult result = run.finish();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string& text = result.out;
  std::size_t transfers = 0;
  for (const std::string& line : split_lines(text))
    transfers += line.find("Ok !") != std::string::npos;
  EXPECT_EQ(transfers, kImages);
  EXPECT_NE(text.find(std::to_string(kImages) + " files transfered !"), std::string::npos);
}

}  // namespace
