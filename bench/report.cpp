// The runner's report.
#include "report.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The value of the first line of file that starts with key ("key: value", "key=\"value\"").
std::string value_of(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    std::size_t start = value.find_first_not_of(" \t:=\"");
    std::size_t end = value.find_last_not_of(" \t\"");
    return start == std::string::npos ? "" : value.substr(start, end - start + 1);
  }
  return "unknown";
}

std::string machine() {
  utsname host{};
  uname(&host);
  double memory = static_cast<double>(sysconf(_SC_PHYS_PAGES)) *
                  static_cast<double>(sysconf(_SC_PAGE_SIZE)) / (1 << 30);
  return value_of("/proc/cpuinfo", "model name") + ", " +
         std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs, " + fixed(memory, 1) +
         " GiB memory; " + host.sysname + " " + host.release + " " + host.machine + "; " +
         value_of("/etc/os-release", "PRETTY_NAME") + "; " + BENCH_COMPILER;
}

std::string today() {
  std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&now));
  return text;
}

// Whether the host lets this process write a file that has no write bit (the superuser): then
// the programs look at the bits of every file they open to write, to refuse a read-only one.
bool may_override_bits() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return true;
  return (data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective & CAP_TO_MASK(CAP_DAC_OVERRIDE)) != 0;
}

std::string name_of(const Command& command) {
  return std::filesystem::path(command.argv[0]).filename().string();
}

std::string per_pack(long calls, int packs) {
  return packs == 0 ? "-" : fixed(static_cast<double>(calls) / packs, 2);
}

class Writer {
 public:
  explicit Writer(Report& report) : report_(report) {}
  Writer& operator<<(const std::string& text) {
    out_ << text;
    return *this;
  }
  // A table row that ends with the goal's mark.
  void goal_row(const std::string& row, bool met) {
    out_ << row << " | " << (met ? "met" : "**missed**") << " |\n";
    report_.all_met = report_.all_met && met;
  }
  std::string text() const { return out_.str(); }

 private:
  Report& report_;
  std::ostringstream out_;
};

// The median ratio, and its quartiles in brackets.
std::string ratio_text(const Pair& pair) {
  std::vector<double> ratios = pair.ratios();
  return fixed(pair.ratio(), 3) + " (" + fixed(quantile(ratios, 0.25), 2) + "-" +
         fixed(quantile(ratios, 0.75), 2) + ")";
}

void time_tables(Writer& w, const ReportInput& input) {
  w << "## Time\n\nMedian wall time of " + std::to_string(input.reps) +
           " interleaved runs each, from fork to exit; standard output is a pipe that the runner "
           "reads. Each floor makes the file operations of its program's run and nothing else. "
           "The ratio is the median of the runs' ratios (program over floor, run one after the "
           "other), its quartiles in brackets.\n\n"
    << "| run | program ms | floor ms | floor | ratio | goal | |\n"
    << "|---|---:|---:|---|---:|---:|---|\n";
  for (const Pair& pair : input.pairs) {
    if (pair.startup) continue;
    w.goal_row("| " + pair.name + " | " + fixed(pair.program.median_ms(), 2) + " | " +
                   fixed(pair.reference.median_ms(), 2) + " | " + name_of(pair.reference.command) +
                   " | " + ratio_text(pair) + " | " + fixed(kFloorGoal, 2),
               pair.ratio() <= kFloorGoal);
  }
  w << "\n### Start-up\n\nEach program in a working directory where it has nothing to do, against "
       "the minimal C++ program (`int main() { return 0; }`, built and linked as the programs "
       "are). Beside it, where there is one, the floor in the same directory: what the file "
       "operations that even this run must make cost without a console.\n\n"
    << "| run | program ms | minimal ms | ratio | goal | floor ms | over floor | |\n"
    << "|---|---:|---:|---:|---:|---:|---:|---|\n";
  for (const Pair& pair : input.pairs) {
    if (!pair.startup) continue;
    std::string beside = "- | -";
    for (const Contender& c : pair.beside) {
      Pair against_floor{pair.name, false, pair.program, c, {}, {}};
      beside = fixed(c.median_ms(), 2) + " | " + ratio_text(against_floor);
    }
    w.goal_row("| " + pair.name + " | " + fixed(pair.program.median_ms(), 2) + " | " +
                   fixed(pair.reference.median_ms(), 2) + " | " + ratio_text(pair) + " | " +
                   fixed(kStartupGoal, 2) + " | " + beside,
               pair.ratio() <= kStartupGoal);
  }
  w << "\n";
}

void memory_table(Writer& w, const ReportInput& input) {
  long minimal = 0;
  for (const Pair& pair : input.pairs) {
    if (pair.startup) minimal = std::max(minimal, median_of(pair.reference.peak_kib));
  }
  w << "## Peak resident memory\n\nThe median of the runs' peaks in stream mode (the largest in "
       "brackets), against the minimal program's " +
           std::to_string(minimal) + " KiB.\n\n"
    << "| run | program KiB | floor KiB | over minimal KiB | goal KiB | |\n"
    << "|---|---:|---:|---:|---:|---|\n";
  auto kib = [](const Contender& c) {
    return std::to_string(median_of(c.peak_kib)) + " (" + std::to_string(largest(c.peak_kib)) + ")";
  };
  for (const Pair& pair : input.pairs) {
    long over = median_of(pair.program.peak_kib) - minimal;
    std::string floor =
        pair.startup ? (pair.beside.empty() ? "-" : kib(pair.beside[0])) : kib(pair.reference);
    w.goal_row("| " + pair.name + " | " + kib(pair.program) + " | " + floor + " | " +
                   std::to_string(over) + " | " + std::to_string(kMemoryGoalKib),
               over <= kMemoryGoalKib);
  }
  w << "\n";
}

std::string syscall_row(const std::string& name, const std::string& who, const SyscallCount& c) {
  return "| " + name + " | " + who + " | " + std::to_string(c.total) + " | " +
         std::to_string(c.packs) + " | " + per_pack(c.pack_opens, c.packs) + " | " +
         per_pack(c.pack_stats, c.packs) + " | " + per_pack(c.pack_seeks, c.packs) + " | " +
         per_pack(c.pack_reads, c.packs) + " | " + per_pack(c.pack_closes, c.packs) + " | " +
         per_pack(c.pack_other, c.packs) + " | " + std::to_string(c.console_writes) + " | " +
         std::to_string(c.console_bytes);
}

void syscall_table(Writer& w, const ReportInput& input) {
  const bool checks_bits = may_override_bits();
  w << "## System calls\n\nCounted with `strace -f`. Per pack: the calls on each image pack "
       "(goal: one open, one positioning, one read, one close and nothing else" +
           std::string(checks_bits
                           ? "; this run may override file bits, as the superuser may, so the "
                             "programs stat each pack once to refuse a read-only one, which for "
                             "anyone else the open itself refuses"
                           : "") +
           "). Console: the writes to standard output (goal: one for each " +
           std::to_string(kConsolePiece) +
           " bytes, one before a wait for a key, one at the end).\n\n"
    << "| run | | calls | packs | open | stat | position | read | close | other | console "
       "writes | console bytes | |\n"
    << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
  if (!input.calls_counted) {
    w.goal_row("| not counted: strace is not installed | | | | | | | | | | | |", false);
    w << "\n";
    return;
  }
  for (const Pair& pair : input.pairs) {
    if (pair.startup) continue;
    const SyscallCount& c = pair.program.calls;
    int packs = pair.reference.calls.packs;
    bool per_pack_met = c.packs == packs && c.pack_opens == packs && c.pack_seeks == packs &&
                        c.pack_reads == packs && c.pack_closes == packs &&
                        c.pack_stats == (checks_bits ? packs : 0) && c.pack_other == 0;
    bool console_met = c.console_writes <= c.console_bytes / kConsolePiece + 2;
    w.goal_row(syscall_row(pair.name, "program", c), per_pack_met && console_met);
    w << syscall_row("", name_of(pair.reference.command), pair.reference.calls) + " | |\n";
  }
  w << "\n";
}

void terminal_table(Writer& w, const ReportInput& input) {
  w << "## Terminal\n\npindravo's Enter run of 5000 images in a tmux pane of 80 x 25, from the "
       "program's start to the inactive mark of its window, median of " +
           std::to_string(input.terminal_reps) + " runs, against the same run in stream mode.\n\n"
    << "| run | terminal ms | stream ms | ratio | goal | |\n"
    << "|---|---:|---:|---:|---:|---|\n";
  if (input.terminal_seconds.empty() || !input.stream) {
    w.goal_row("| " + (input.stream ? input.stream->name : std::string("-")) +
                   " | not run: tmux is not installed | | | ",
               false);
    w << "\n";
    return;
  }
  double terminal = median(input.terminal_seconds) * 1000;
  double ratio = terminal / input.stream->program.median_ms();
  w.goal_row("| " + input.stream->name + " | " + fixed(terminal, 2) + " | " +
                 fixed(input.stream->program.median_ms(), 2) + " | " + fixed(ratio, 3) + " | " +
                 fixed(kTerminalGoal, 2),
             ratio <= kTerminalGoal);
  w << "\n";
}

}  // namespace

Report make_report(const ReportInput& input) {
  Report report;
  Writer w(report);
  w << "# Benchmark results\n\n"
    << "- Machine: " + machine() + "\n"
    << "- Command: `bench/run` (the release build; " + std::to_string(input.reps) +
           " repetitions, " + std::to_string(input.terminal_reps) + " on the terminal)\n"
    << "- Run: " + today() + ", " + fixed(input.run_seconds, 0) + " s, as " +
           (geteuid() == 0 ? std::string("the superuser")
                           : std::string("user ") + std::to_string(geteuid())) +
           "\n\n";
  time_tables(w, input);
  memory_table(w, input);
  syscall_table(w, input);
  terminal_table(w, input);
  bool idle_met = true;
  w << idle_section(input.idle, idle_met);
  report.all_met = report.all_met && idle_met;
  w << std::string("Goals: ") + (report.all_met ? "all met." : "**not all met**.") + "\n";
  report.text = w.text();
  return report;
}
