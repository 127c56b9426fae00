// SPDX-License-Identifier: MIT
// What a program costs while it waits for the operator on a terminal.
//
// The program is the pane's command itself (exec), so the pane's process is the program. Once it
// waits, nothing touches its pane: the runner only reads /proc/PID/schedstat before and after the
// idle time (time on a CPU in ns, time waiting for one, and the number of times it ran).
#include "idle.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "spawn.h"
#include "support/tmux.h"
#include "terminal_run.h"  // wait_until

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr auto kDeadline = std::chrono::seconds(20);
// After the screen shows, the program may still be finishing its drawing before it sleeps.
constexpr auto kSettle = std::chrono::milliseconds(300);

// Both counters add up from the start of the process, so one reading alone says little; idle_for
// works with the difference of two.
struct SchedStat {
  long long run_ns = 0;
  long long slices = 0;
};

// The numbers must be read in the kernel's order, so the waiting time is read too, to reach the
// run count behind it, and then dropped. A failed read, as when the program has ended and its
// /proc entry is gone, goes to bench_fail.
SchedStat sched_stat(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  SchedStat stat;
  long long waited = 0;
  if (!(in >> stat.run_ns >> waited >> stat.slices)) {
    bench_fail("no /proc/" + std::to_string(pid) + "/schedstat to count the idle program's runs");
  }
  return stat;
}

// tmux ends its answer with a newline, which is cut off so that callers can compare the whole
// answer, as with the "1" of a dead pane.
std::string display(const TmuxServer& server, const std::string& format) {
  std::string out = server.run({"display-message", "-p", "-t", "t", format}).out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// With 50 runs and 1,000,000 ns on a CPU between the two readings, 2 s apart, this gives 25
// wake-ups per s and 1e6 / 2e9 * 100 = 0.05 %.
IdleCost idle_for(pid_t pid, const std::string& wait, double seconds) {
  std::this_thread::sleep_for(kSettle);
  SchedStat before = sched_stat(pid);
  // The real span is measured, since a sleep may last longer than asked, and both rates are
  // divided by it.
  auto started = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  SchedStat after = sched_stat(pid);
  double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  IdleCost cost;
  cost.wait = wait;
  cost.seconds = elapsed;
  cost.wakeups_per_second = static_cast<double>(after.slices - before.slices) / elapsed;
  cost.cpu_percent = static_cast<double>(after.run_ns - before.run_ns) / (elapsed * 1e9) * 100;
  return cost;
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::vector<IdleCost> measure_idle(const std::string& pindravo, const fs::path& cwd,
                                   const fs::path& scratch, double seconds) {
  // Whatever scratch held is lost, so a socket left by an earlier run cannot stand in the way of
  // this server.
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  TmuxServer server(scratch / "sock");
  TmuxServer::Result started = server.start(80, 25, cwd, "exec " + shell_quoted(pindravo));
  if (started.status != 0) bench_fail("tmux did not start: " + started.err);
  // atol gives 0 for an empty or wordy answer, which the check below turns into a failure.
  pid_t pid = static_cast<pid_t>(std::atol(display(server, "#{pane_pid}").c_str()));
  if (pid <= 0) bench_fail("tmux did not tell the idle program's process");

  std::vector<IdleCost> costs;
  wait_until([&] { return server.capture().find("<ENTER> - Start") != std::string::npos; },
             "the settings screen", kPoll, kDeadline);
  costs.push_back(idle_for(pid, "pindravo, settings screen", seconds));
  server.send_keys({"Escape"});
  wait_until([&] { return display(server, "#{pane_title}").find("(Inactive") == 0; },
             "the inactive mark", kPoll, kDeadline);
  costs.push_back(idle_for(pid, "pindravo, inactive wait", seconds));
  server.send_keys({"q"});
  // tmux can answer 1 only while it still keeps the pane of the ended program, so the server is
  // killed after this wait.
  wait_until([&] { return display(server, "#{pane_dead}") == "1"; }, "the program to end", kPoll,
             kDeadline);
  server.kill();
  return costs;
}

std::string idle_section(const std::vector<IdleCost>& costs, bool& met) {
  std::string text =
      "## Idle\n\npindravo waiting for the operator in a tmux pane of 80 x 25, untouched: the "
      "times the kernel put it on a CPU (wake-ups) and its time there, from /proc/PID/schedstat "
      "before and after the idle time.\n\n"
      "| wait | idle s | wake-ups per s | CPU % | goal | |\n|---|---:|---:|---:|---|---|\n";
  // No rows means no measurement, which counts as a miss. The old value of met is overwritten, so
  // the caller joins it with its other verdicts itself.
  met = !costs.empty();
  if (costs.empty()) {
    return text + "| not run: tmux is not installed | | | | | **missed** |\n\n";
  }
  for (const IdleCost& cost : costs) {
    // Both limits are strict and apply to the unrounded figures: 24.996 wake-ups per s meets the
    // goal although the row shows 25.00.
    bool row_met = cost.wakeups_per_second < kIdleWakeupsGoal && cost.cpu_percent < kIdleCpuGoal;
    met = met && row_met;
    text += "| " + cost.wait + " | " + fixed(cost.seconds, 1) + " | " +
            fixed(cost.wakeups_per_second, 2) + " | " + fixed(cost.cpu_percent, 4) + " | < " +
            fixed(kIdleWakeupsGoal, 0) + " per s, < " + fixed(kIdleCpuGoal, 1) + " % | " +
            (row_met ? "met" : "**missed**") + " |\n";
  }
  return text + "\n";
}
