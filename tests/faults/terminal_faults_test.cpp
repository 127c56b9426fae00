// SPDX-License-Identifier: MIT
// The programs on a terminal when the run is disturbed: signals at the overview builder's
// settings screen and while a file operation waits, a resize while it waits, an output that
// another run holds, a run at its error box beside another, a window far smaller than the
// screen, and a TERM that names no usable terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

std::string inactive_title(const char* program) {
  return "(Inactive " + fs::canonical(program).string() + ")";
}

class TerminalFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxSession::available()) << "tmux is not installed (Debian: tmux)";
    write_file(dir / "utils/HDR.DAT", sample::overview_template());
    write_file(dir / "utils/TRALMOK.INI", crlf_lines({"data\\", "1", "3"}));
    write_file(dir / "utils/HEADER.ORG", sample::header_template());
    write_file(dir / "utils/FILES116.ORG", sample::entry_template());
    write_file(dir / "utils/FORMAT.DAT", crlf_lines({"1", "8"}));
    for (unsigned n = 1; n <= 3; ++n) {
      write_file(dir / "data" / sample::pack_name(n), expected::sample_pack(n));
    }
    write_file(dir / "data/OVERVIEW.PCD", earlier_overview);
  }

  std::string overview() const { return read_file(dir / "data/OVERVIEW.PCD"); }

  TempDir dir;
  const std::string earlier_overview = pattern_bytes(3000, 11);
};

// SIGHUP and SIGTERM close the window at once; SIGINT marks it inactive and waits for a key.
// Either way the exit code is 255, the terminal is as it was, the settings screen stays on the
// normal screen and the earlier overview file is untouched.
TEST_F(TerminalFaults, SignalsAtTheSettingsScreen) {
  for (int signo : {SIGINT, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signo);
    TmuxSession tmux(80, 25);
    tmux.start(PINDRAVO, {.cwd = dir.path()});
    ASSERT_TRUE(tmux.wait_for_text("<ENTER> - Start"));
    tmux.signal_program(signo);
    if (signo == SIGINT) {
      ASSERT_TRUE(tmux.wait_for_title(inactive_title(PINDRAVO)));
      tmux.send_keys({"q"});
    }
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 255);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    EXPECT_NE(tmux.scrollback().find("     1 --- Start-File : 1\n     2 --- Stop-File  : 3"),
              std::string::npos)
        << tmux.scrollback();
    EXPECT_TRUE(same_bytes(overview(), earlier_overview));
  }
}

// Every other signal from outside whose default action ends a process, at the settings screen:
// the terminal is given back as it was found (modes, normal screen, the settings screen's rows on
// it), then the process ends by that signal.
TEST_F(TerminalFaults, OtherEndingSignalsGiveTheTerminalBack) {
  for (int signo : other_ending_signals()) {
    SCOPED_TRACE(signo);
    TmuxSession tmux(80, 25);
    tmux.start(PINDRAVO, {.cwd = dir.path()});
    ASSERT_TRUE(tmux.wait_for_text("<ENTER> - Start"));
    tmux.signal_program(signo);
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 128 + signo);  // as the shell tells a process ended by a signal
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
    EXPECT_NE(tmux.scrollback().find("     1 --- Start-File : 1\n     2 --- Stop-File  : 3"),
              std::string::npos)
        << tmux.scrollback();
    EXPECT_TRUE(same_bytes(overview(), earlier_overview));
  }
}

// The disc-info builder waits to open its header description, a FIFO that nobody writes yet, and
// says so on the status line. A resize meanwhile changes nothing: the wait goes on, and once the
// description comes the run ends normally. SIGTERM ends the wait with 255 at once, SIGINT and a
// typed Ctrl+C after the inactive mark.
TEST_F(TerminalFaults, AFileOperationWaitingOnTheTerminal) {
  const fs::path fifo = dir / "utils/HEADER.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const std::string note =
      "utils\\HEADER.DAT is a FIFO without a writer yet: waiting (Ctrl+C ends this run)";
  for (const char* disturbance : {"SIGWINCH", "SIGTERM", "SIGINT", "C-c"}) {
    SCOPED_TRACE(disturbance);
    const std::string how = disturbance;
    std::error_code ignored;
    fs::remove(dir / "data/INFO.PCD", ignored);
    TmuxSession tmux(80, 25);
    tmux.start(VOSTRELK, {.cwd = dir.path()});
    pid_t pid = tmux.program_pid();
    if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
    ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
    ASSERT_TRUE(tmux.wait_for_text(note));
    int code = -1;
    if (how == "SIGWINCH") {
      tmux.resize(60, 20);
      ASSERT_TRUE(tmux.wait_until([&] { return tmux.display("#{pane_width}") == "60"; }, "60"));
      tmux.resize(80, 25);
      ASSERT_TRUE(signals_handled(pid));
      ASSERT_TRUE(sleeps_in(pid, kSysPpoll)) << "the open no longer waits";
      ASSERT_TRUE(tmux.wait_for_text(note)) << "the note is gone after the resize";
      int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      ASSERT_GE(writer, 0) << "nobody opens the FIFO any more";
      std::string description = sample::header_description(false);
      ASSERT_EQ(write(writer, description.data(), description.size()),
                static_cast<ssize_t>(description.size()));
      close(writer);
      ASSERT_TRUE(tmux.wait_for_title(inactive_title(VOSTRELK)));
      ASSERT_TRUE(tmux.wait_for_text("Closing all files !"));
      EXPECT_EQ(tmux.screen().find(note), std::string::npos) << "the note stays after the wait";
      tmux.send_keys({"q"});
      ASSERT_TRUE(tmux.wait_for_exit(code));
      EXPECT_EQ(code, 0);
      EXPECT_EQ(read_file(dir / "data/INFO.PCD").size(), 112u);  // one image
    } else {
      if (how == "C-c") {
        tmux.send_keys({"C-c"});
      } else {
        tmux.signal_program(how == "SIGTERM" ? SIGTERM : SIGINT);
      }
      if (how != "SIGTERM") {
        ASSERT_TRUE(tmux.wait_for_title(inactive_title(VOSTRELK)));
        tmux.send_keys({"q"});
      }
      ASSERT_TRUE(tmux.wait_for_exit(code));
      EXPECT_EQ(code, 255);
      EXPECT_FALSE(fs::exists(dir / "data/INFO.PCD"));
      EXPECT_EQ(tmux.scrollback().find(note), std::string::npos)
          << "the note is left on the normal screen";
    }
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  }
}

// The overview file held by another run when Enter is pressed: the status line names it and says
// that another run holds it. A typed Ctrl+C ends the wait, after the inactive mark, with 255 and
// the earlier overview file as it was; once the hold ends, the run goes on and writes its file.
TEST_F(TerminalFaults, AHeldOutputOnTheTerminal) {
  const std::string note =
      "data\\OVERVIEW.PCD is held by another run: waiting (Ctrl+C ends this run)";
  for (bool let_go : {false, true}) {
    SCOPED_TRACE(let_go ? "let go" : "Ctrl+C");
    write_file(dir / "data/OVERVIEW.PCD", earlier_overview);
    FileHold holder(dir / "data/OVERVIEW.PCD");
    TmuxSession tmux(80, 25);
    tmux.start(PINDRAVO, {.cwd = dir.path()});
    ASSERT_TRUE(tmux.wait_for_text("<ENTER> - Start"));
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text(note));
    EXPECT_EQ(tmux.row(24), note);  // the status line covers the screen's last row
    int code = -1;
    if (let_go) {
      holder.let_go();
      ASSERT_TRUE(tmux.wait_for_title(inactive_title(PINDRAVO)));
      EXPECT_EQ(tmux.screen().find(note), std::string::npos) << "the note stays after the wait";
      tmux.send_keys({"q"});
      ASSERT_TRUE(tmux.wait_for_exit(code));
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(same_bytes(overview(), expected::sample_overview(3)));
    } else {
      tmux.send_keys({"C-c"});
      ASSERT_TRUE(tmux.wait_for_title(inactive_title(PINDRAVO)));
      tmux.send_keys({"q"});
      ASSERT_TRUE(tmux.wait_for_exit(code));
      EXPECT_EQ(code, 255);
      EXPECT_TRUE(same_bytes(overview(), earlier_overview));
    }
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    EXPECT_EQ(tmux.scrollback().find(note), std::string::npos) << "the note is left behind";
  }
}

// A run stopped at its error box (an image pack missing from the range typed, 1 to 5) holds
// nothing while the box waits for the operator: a second run in the same working directory
// writes the overview file meanwhile and ends normally.
TEST_F(TerminalFaults, ARunAtItsErrorBoxHoldsNothing) {
  TmuxSession tmux(80, 25);
  tmux.start(PINDRAVO, {.cwd = dir.path()});
  ASSERT_TRUE(tmux.wait_for_text("<ENTER> - Start"));
  tmux.send_keys({"2"});
  tmux.type("5");
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("Stop-File  : 5"));
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[ OK ]"));
  RunResult second = run_program_in(PINDRAVO, dir.path(),
                                    {.input = "\r", .timeout_seconds = 10, .exit_checks = true});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_TRUE(same_bytes(overview(), expected::sample_overview(3)));
  EXPECT_NE(tmux.screen().find("[ OK ]"), std::string::npos) << "the box has gone meanwhile";
  tmux.send_keys({"Enter"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 2);
}

// The disc-info builder spins on a header description that never ends a line (a link to
// /dev/zero). Ctrl+C ends the run after the inactive mark and a key, SIGTERM and SIGHUP at once;
// the terminal is given back as it was either way.
TEST_F(TerminalFaults, ALineWithoutEndOnTheTerminal) {
  fs::create_symlink("/dev/zero", dir / "utils/HEADER.DAT");
  for (const char* how : {"C-c", "SIGTERM", "SIGHUP"}) {
    SCOPED_TRACE(how);
    TmuxSession tmux(80, 25);
    tmux.start(VOSTRELK, {.cwd = dir.path()});
    ASSERT_TRUE(has_read(tmux.program_pid(), 1 << 20));
    if (std::string(how) == "C-c") {
      tmux.send_keys({"C-c"});
      ASSERT_TRUE(tmux.wait_for_title(inactive_title(VOSTRELK)));
      tmux.send_keys({"q"});
    } else {
      tmux.signal_program(std::string(how) == "SIGTERM" ? SIGTERM : SIGHUP);
    }
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 255);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
    EXPECT_NE(tmux.scrollback().find("Create New Header ..."), std::string::npos);
  }
}

// A window of 20 x 5 shows a corner of the screen around the cursor: the whole run still works,
// and the error box still has its OK button, also on 10 x 3. On 80 x 6 the box gives up its
// blank rows before the reason's line.
TEST_F(TerminalFaults, AWindowFarSmallerThanTheScreen) {
  {
    TmuxSession tmux(20, 5);
    tmux.start(PINDRAVO, {.cwd = dir.path()});
    ASSERT_TRUE(tmux.wait_for_text("Image-Path : data\\"));  // columns 11 to 30 of row 12
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_title(inactive_title(PINDRAVO)));
    tmux.send_keys({"q"});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    EXPECT_TRUE(same_bytes(overview(), expected::sample_overview(3)));
    EXPECT_NE(tmux.scrollback().find("3 files transfered !"), std::string::npos);
  }
  fs::remove_all(dir / "utils");
  for (auto [columns, rows] : {std::pair{20, 5}, std::pair{10, 3}, std::pair{80, 6}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    TmuxSession tmux(columns, rows);
    tmux.start(PINDRAVO, {.cwd = dir.path(), .stderr_to_file = true});
    ASSERT_TRUE(tmux.wait_for_text("[ OK ]"));
    if (columns == 80) {
      EXPECT_NE(tmux.screen().find("Runtime error 003 at 0002:0001."), std::string::npos);
      EXPECT_NE(tmux.screen().find("could not open for reading utils\\Tralmok.ini"),
                std::string::npos)
          << tmux.screen();
    }
    tmux.send_keys({"Enter"});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 3);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    std::vector<std::string> err = split_lines(tmux.stderr_text());
    ASSERT_EQ(err.size(), 2u) << tmux.stderr_text();
    EXPECT_EQ(err[0], "Runtime error 003 at 0002:0001.");
    EXPECT_NE(err[1].find("Tralmok.ini"), std::string::npos) << err[1];
  }
}

// A settings line that would retitle the terminal and switch it to the alternate screen: the
// error box and standard error show its control bytes escaped, and the terminal keeps its title.
TEST_F(TerminalFaults, ControlBytesOfAnErrorAreShownEscaped) {
  write_file(dir / "utils/TRALMOK.INI", crlf_lines({"\x1b]2;owned\a\x1b[?1049hdata\\", "1", "3"}));
  TmuxSession tmux(80, 25);
  tmux.start(PINDRAVO, {.cwd = dir.path(), .stderr_to_file = true});
  ASSERT_TRUE(tmux.wait_for_text("<ENTER> - Start"));
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("\\x1B]2;owned\\x07\\x1B[?1049hdata"));
  EXPECT_EQ(tmux.title().find("owned"), std::string::npos) << tmux.title();
  tmux.send_keys({"Enter"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.title().find("owned"), std::string::npos) << tmux.title();
  std::vector<std::string> err = split_lines(tmux.stderr_text());
  ASSERT_EQ(err.size(), 2u) << tmux.stderr_text();
  EXPECT_NE(err[1].find("\\x1B]2;owned\\x07\\x1B[?1049hdata"), std::string::npos) << err[1];
}

// With too little memory for curses to run the terminal, the console runs as the stream on it:
// the terminal keeps its modes and its normal screen, and the run ends as on a stream.
TEST_F(TerminalFaults, TooLittleMemoryForTheTerminalLeavesItToTheStream) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's run time needs more address space than that";
#endif
  long kib = 2048;  // the least (in steps of 64 KiB) that an Esc run on the stream takes
  while (run_program_in(PINDRAVO, dir.path(), {.input = "\033", .address_space_limit = kib * 1024})
             .exit_code != 0) {
    kib += 64;
    ASSERT_LT(kib, 65536) << "no limit up to 64 MiB let the run through";
  }
  TmuxSession tmux(80, 25);
  tmux.start(PINDRAVO, {.cwd = dir.path(), .address_space_kib = kib + 256});
  pid_t pid = tmux.program_pid();
  if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
  ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
  EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
  tmux.send_keys({"Escape"});  // the stream takes the terminal's keys raw
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  EXPECT_NE(tmux.scrollback().find("     <ENTER> - Start"), std::string::npos) << tmux.scrollback();
  EXPECT_TRUE(same_bytes(overview(), earlier_overview));
}

// With TERM unset, empty, "dumb" or a name the terminal database does not know, the console
// runs as the stream on the terminal, after one line on standard error that says why: the
// screen as it stands shows before every wait for a key, keys come raw (Esc alone is Esc, a
// typed path shows as it is typed), rows are written as they leave the screen and at the end,
// and nothing waits after the end.
TEST_F(TerminalFaults, WithoutAUsableTermTheStreamRuns) {
  struct Setting {
    std::vector<std::string> env;
    const char* why;
  };
  const Setting settings[] = {
      {{"-u", "TERM"}, "TERM is not set"},
      {{"TERM="}, "TERM is empty"},
      {{"TERM=dumb"}, "TERM=dumb cannot address the cursor"},
      {{"TERM=no-such-terminal"}, "TERM=no-such-terminal is not in the terminal database"},
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.env.back());
    TmuxSession tmux(80, 25);
    tmux.start(PINDRAVO, {.cwd = dir.path(), .env = setting.env});
    ASSERT_TRUE(tmux.wait_for_text("     <ENTER> - Start"));  // before any key
    const std::string why =
        std::string("pindravo: ") + setting.why + "; the screen is shown as lines";
    EXPECT_EQ(tmux.row(0), why.substr(0, 80));
    tmux.send_keys({"3"});
    tmux.type("dat");
    tmux.send_keys({"BSpace"});
    tmux.type("ta");
    ASSERT_TRUE(tmux.wait_for_text("     3 --- Image-Path : data"));
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("     3 --- Image-Path : data\\"));
    tmux.send_keys({"Escape"});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    EXPECT_TRUE(overview() == earlier_overview);
  }
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.env.back());
    write_file(dir / "data/OVERVIEW.PCD", earlier_overview);
    TmuxSession tmux(80, 25);
    tmux.start(PINDRAVO, {.cwd = dir.path(), .env = setting.env});
    pid_t pid = tmux.program_pid();
    if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
    ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
    tmux.send_keys({"Enter"});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    EXPECT_EQ(tmux.title().find("Inactive"), std::string::npos) << tmux.title();
    std::string normal = tmux.scrollback();
    EXPECT_NE(normal.find("     <ENTER> - Start"), std::string::npos) << normal;
    EXPECT_NE(normal.find("3 files transfered !\n\nClosing all files ... OK !"), std::string::npos)
        << normal;
    EXPECT_TRUE(same_bytes(overview(), expected::sample_overview(3)));
  }
}

// The stream on a terminal shows the bytes of a settings line that a terminal may take as
// controls (127 to 159: 0x9B is CSI to some) escaped, as the error line shows those below 32.
TEST_F(TerminalFaults, ControlBytesOfTheStreamOnATerminalAreShownEscaped) {
  write_file(dir / "utils/TRALMOK.INI", crlf_lines({"\x9b"
                                                    "2J\x85\x7f"
                                                    "data\\",
                                                    "1", "3"}));
  TmuxSession tmux(80, 25);
  tmux.start(PINDRAVO, {.cwd = dir.path(), .env = {"TERM=dumb"}, .stderr_to_file = true});
  ASSERT_TRUE(tmux.wait_for_text("     3 --- Image-Path : \\x9B2J\\x85\\x7Fdata\\"));
  EXPECT_NE(tmux.screen().find("     <ENTER> - Start"), std::string::npos) << tmux.screen();
  tmux.send_keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 0);
  // Standard output to a pipe keeps the bytes as they are, for the programs that read it.
  RunResult piped = run_program_in(PINDRAVO, dir.path(), {.input = "\033"});
  EXPECT_NE(piped.out.find("\x9b"
                           "2J\x85\x7f"
                           "data\\"),
            std::string::npos);
}

// Stopped from outside (SIGTSTP, a shell's Ctrl+Z) the stream on a terminal gives it its modes
// back first, and reads raw again once continued; a resize changes nothing. So while it waits for
// a key, and while it waits to read a file (the disc-info builder's header description, a FIFO
// that nobody writes yet): the wait sleeps on, also after the resize.
TEST_F(TerminalFaults, TheStreamOnATerminalGivesItsModesBackWhileStopped) {
  const fs::path fifo = dir / "utils/HEADER.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  for (bool key_wait : {true, false}) {
    SCOPED_TRACE(key_wait ? "pindravo at its settings screen" : "vostrelk reading a FIFO");
    int writer = -1;  // holds the FIFO open, so that the open does not wait
    if (!key_wait) writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    TmuxSession tmux(80, 25);
    tmux.start(key_wait ? PINDRAVO : VOSTRELK,
               {.cwd = dir.path(), .env = {"TERM=dumb"}, .job_control = true});
    if (key_wait) {
      ASSERT_TRUE(tmux.wait_for_text("     <ENTER> - Start"));
    }
    const pid_t pid = tmux.program_pid();
    if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
    ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
    tmux.resize(60, 20);
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.display("#{pane_width}") == "60"; }, "60"));
    ASSERT_TRUE(signals_handled(pid));
    ASSERT_TRUE(sleeps_in(pid, kSysPpoll)) << "the wait no longer sleeps after a resize";
    const std::string tty = tmux.tty();
    tmux.signal_program(SIGTSTP);
    ASSERT_TRUE(is_stopped(pid));
    EXPECT_EQ(run_program_in("stty", {}, {.arguments = {"-F", tty, "-g"}}).out, tmux.stty_before());
    tmux.continue_job();
    ASSERT_TRUE(is_stopped(pid, false));
    ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
    int code = -1;
    if (key_wait) {
      tmux.send_keys({"Escape"});  // raw again: Esc alone ends it
      ASSERT_TRUE(tmux.wait_for_exit(code));
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(overview() == earlier_overview);
    } else {
      std::string description = sample::header_description(false);
      ASSERT_EQ(write(writer, description.data(), description.size()),
                static_cast<ssize_t>(description.size()));
      close(writer);
      ASSERT_TRUE(tmux.wait_for_exit(code));
      EXPECT_EQ(code, 0);
      EXPECT_EQ(read_file(dir / "data/INFO.PCD").size(), 112u);  // one image
    }
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  }
}

}  // namespace
