// SPDX-License-Identifier: MIT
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

// The star takes the number of decimals from the argument, so fixed(1.1, 2) gives "1.10". snprintf
// cuts a text that would not fit the buffer instead of writing past it.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The value of the first line of file that starts with key ("key: value", "key=\"value\"").
std::string value_of(const char* file, const std::string& key) {
  // A file that cannot be opened fails the first getline, and so gives "unknown" just like a file
  // without the key.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 tries the start of the line and no other place, so a key in the middle
    // of a line does not match.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    // The separators and the opening quote go in one step: the rest of PRETTY_NAME="Some Linux" is
    // ="Some Linux" and becomes Some Linux. At the end, blanks and quotes are stripped but colons
    // and equals signs stay. A key with nothing behind it but separators gives an empty value, not
    // "unknown".
    std::size_t start = value.find_first_not_of(" \t:=\"");
    std::size_t end = value.find_last_not_of(" \t\"");
    return start == std::string::npos ? "" : value.substr(start, end - start + 1);
  }
  return "unknown";
}

// The memory is pages times page size over 2^30: 4,194,304 pages of 4096 bytes give 16.0 GiB. The
// factors become doubles before they are multiplied, so the product cannot overflow a long. The
// processor's name is that of the first entry in cpuinfo.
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

// The time is local, not UTC. localtime returns a pointer to storage that later calls share, so
// the text is made from it at once.
std::string today() {
  std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&now));
  return text;
}

// Whether the host lets this process write a file that has no write bit (the superuser): then
// the programs look at the bits of every file they open to write, to refuse a read-only one.
bool may_override_bits() {
  // Version 3 of this interface spreads the capabilities over several 32-bit words, hence the
  // array; the macros in the last line pick the word and the bit. The pid 0 in the header means
  // the caller itself.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  // When the host does not tell, the answer is yes, as in floor_io::may_override_bits. Both must
  // answer alike: here it decides whether calls_met expects a stat on the packs, there whether a
  // floor makes one on a file it opens to write.
  if (syscall(SYS_capget, &header, data) != 0) return true;
  return (data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective & CAP_TO_MASK(CAP_DAC_OVERRIDE)) != 0;
}

std::string name_of(const Command& command) {
  return std::filesystem::path(command.argv[0]).filename().string();
}

// A run without packs shows a dash, which also keeps the division from a zero divisor. 232 opens
// over 116 packs show as 2.00.
std::string per_pack(long calls, int packs) {
  return packs == 0 ? "-" : fixed(static_cast<double>(calls) / packs, 2);
}

// Collects the report's text and, on the way, its overall verdict: goal_row writes into the Report
// that the writer refers to, so that Report must outlive it. The text stays in the writer until
// the caller fetches it with text().
class Writer {
 public:
  explicit Writer(Report& report) : report_(report) {}
  Writer& operator<<(const std::string& text) {
    out_ << text;
    return *this;
  }
  // A table row that ends with the goal's mark.
  void goal_row(const std::string& row, bool met) {
    // The row comes without its closing bar, since the cell with the mark is added here.
    out_ << row << " | " << (met ? "met" : "**missed**") << " |\n";
    // A miss sticks: no later row can set the flag back to true. It must therefore be true before
    // the first row, and rows written with << leave it alone.
    report_.all_met = report_.all_met && met;
  }
  std::string text() const { return out_.str(); }

 private:
  Report& report_;
  std::ostringstream out_;
};

// Three decimals are for the reader, while verdicts use the full value: a bound of 1.1004 shows as
// 1.100 and still misses a goal of 1.10.
std::string figure(double value) {
  return fixed(value, 3);
}

// The median of run-by-run figures and its upper bound.
std::string median_and_bound(const std::vector<double>& values) {
  return figure(median(values)) + " | " + figure(median_bound(values));
}

// Without words of its own, a pair shows its reference's command, with the directory cut from the
// program's path but its arguments kept whole, such as "pindravo_floor --esc". The text is empty
// just at the first word, which tells the path from the arguments.
std::string against_text(const Pair& pair) {
  if (!pair.against.empty()) return pair.against;
  std::string text;
  for (const std::string& word : pair.reference.command.argv) {
    text += (text.empty() ? std::filesystem::path(word).filename().string() : " " + word);
  }
  return text;
}

// The method and the confidence are stated here in words, not taken from median_bound, so a change
// of the one needs a change of the other.
const char* const kBoundNote =
    "Each figure is taken run by run, from contenders that ran one after the other (so that a "
    "change in the machine's load touches them alike); the table gives the median of those "
    "figures and an upper bound of that median at 97.5% confidence (the order statistic that "
    "the median lies below), and a goal is met when the bound is within it: a run of the "
    "benchmark and the next give the same verdicts unless a median lies within its bound's "
    "distance of the goal.";

const char* const kFloorNote =
    "Each floor makes the file operations of its program's run and nothing else, and pays what "
    "every run must: it is built and linked as the programs are (the same options, the same "
    "shared libraries, curses too, which every program loads), and it installs the same "
    "handlers of the ending signals first; the runner checks that each floor maps the same "
    "shared objects as its program.";

// Walks the pairs twice, once for the ordinary runs and once for the start-ups, since the two
// tables have different columns. In the long statements + binds tighter than <<, so each piece is
// joined into one string before it reaches the writer.
void time_tables(Writer& w, const ReportInput& input) {
  w << "## Time\n\nMedian wall time of " + std::to_string(input.reps) + " interleaved runs each (" +
           std::to_string(input.reps * kShortRepsFactor) +
           " for the runs over 116 packs or images), from fork to exit; standard output is a pipe "
           "that the runner reads. " +
           std::string(kFloorNote) +
           " The ratio is the program's time over the reference's. The goal is " +
           fixed(kFloorGoal, 2) + " from 1000 images or entries up and " + fixed(kShortGoal, 2) +
           " over 116 and at the start-up. " + std::string(kBoundNote) +
           " The lower-case run of pindravo is held to its upper-case run, which lists nothing, "
           "plus one listing of data/: its figure is how much longer it ran than the upper-case "
           "run, over the time of one listing (the row below it). A first run finds no "
           "overview file; beside it, as a reference, the floor that empties the file it has "
           "just made, as pindravo did before: what that costs more is the file system's price "
           "for writing back a file emptied and written anew, and that a first run empties "
           "nothing is a goal of the system calls.\n\n"
    << "| run | program ms | reference ms | reference | median | bound | goal | |\n"
    << "|---|---:|---:|---|---:|---:|---:|---|\n";
  for (const Pair& pair : input.pairs) {
    if (pair.startup) continue;
    // For such a pair the figure is a share of a listing: a program at 30 ms, a reference at 10 ms
    // and a listing at 18 ms give (30 - 10) / 18 = 1.111.
    bool over = pair.compare == Compare::over_reference;
    std::string row = "| " + pair.name + " | " + fixed(pair.program.median_ms(), 2) + " | " +
                      fixed(pair.reference.median_ms(), 2) + " | " + against_text(pair) + " | " +
                      median_and_bound(pair.compared()) + " | ";
    // A goal of 0 marks a row for comparison. It goes through << and not goal_row, so that it
    // cannot spoil the overall verdict.
    if (pair.goal == 0) {
      w << row + "- | a reference |\n";
    } else {
      w.goal_row(row + fixed(pair.goal, 2) + (over ? " of a listing" : ""), pair.met());
    }
    // The listing's time is the divisor of the row above, so it is shown right below it. The empty
    // cells keep the row at the table's eight columns.
    if (over && !pair.beside.empty()) {
      w << "| one listing of data/, " + std::to_string(kListedEntries) + " entries | " +
               fixed(pair.beside[0].median_ms(), 2) + " | | " + name_of(pair.beside[0].command) +
               " | | | | |\n";
    }
  }
  w << "\n### Start-up\n\nEach program in a working directory where it has nothing to do, against "
       "its floor in the same directory (pindravo's reads the settings and the Esc key), run " +
           std::to_string(input.reps * kStartupRepsFactor) +
           " times. Beside them, as a reference without a goal, the minimal C++ program (`int "
           "main() { return 0; }`, built and linked as the programs are), which shows what a "
           "process of this build costs at all, and each program's time over it.\n\n"
    << "| run | program ms | floor ms | median | bound | goal | minimal ms | over minimal, median "
       "| |\n"
    << "|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
  // Points into input, so nothing is copied. The start-up pairs share one closing row, which shows
  // the minimal program as measured beside the last of them.
  const Contender* minimal = nullptr;
  for (const Pair& pair : input.pairs) {
    if (!pair.startup) continue;
    // A start-up pair must bring the minimal program as its first contender beside; it is used
    // here without a check.
    minimal = &pair.beside[0];
    // The verdict rests on the ratio to the floor alone; the time over the minimal program is
    // shown for information. A goal of 0 has no special meaning in this table, so a start-up pair
    // needs a real one.
    w.goal_row("| " + pair.name + " | " + fixed(pair.program.median_ms(), 2) + " | " +
                   fixed(pair.reference.median_ms(), 2) + " | " +
                   median_and_bound(pair.compared()) + " | " + fixed(pair.goal, 2) + " | " +
                   fixed(pair.beside[0].median_ms(), 2) + " | " +
                   figure(median(pair.over_beside())),
               pair.met());
  }
  if (minimal) {
    w << "| the minimal program, a reference | " + fixed(minimal->median_ms(), 2) +
             " | | | | | | | |\n";
  }
  w << "\n";
}

std::string kib(const std::vector<long>& values) {
  return std::to_string(median_of(values));
}

// The verdict is worked out here and not by Pair::met, because that one judges times against the
// pair's own goal, while memory has one goal for all pairs.
void memory_table(Writer& w, const ReportInput& input) {
  w << "## Memory\n\nRead at each run's exit, before the host takes the memory back (the "
       "launcher stops the program there): the anonymous memory it holds (the pages it "
       "allocated or wrote: heap, stack, written data, the relocated tables of the libraries; "
       "none of the code or the data it only reads from its files, which the host shares with "
       "every process that maps them), and its exact peak of resident memory (VmHWM), code "
       "pages included. Medians of " +
           std::to_string(kMemoryReps) +
           " runs of each, interleaved. The goal: the anonymous memory within " +
           std::to_string(kMemoryGoalKib) +
           " KiB of the reference's, held to the bound of the run-by-run difference's median as "
           "for the times.\n\n"
    << "| run | program anon KiB | reference anon KiB | reference | over, median | bound | goal "
       "KiB | program peak KiB | reference peak KiB | |\n"
    << "|---|---:|---:|---|---:|---:|---:|---:|---:|---|\n";
  const Contender* minimal = nullptr;
  for (const Pair& pair : input.pairs) {
    // A pair not held to the memory goal is left out before its start-up flag is looked at, so it
    // does not supply the minimal program's row either.
    if (!pair.memory) continue;
    if (pair.startup) minimal = &pair.beside[0];
    // The median of the differences need not be the difference of the medians shown beside it.
    // With 100, 200, 300 against 100, 90, 290 the differences are 0, 110, 10 with median 10, while
    // the medians 200 and 100 lie 100 apart.
    std::vector<double> over = pair.memory_over();
    double bound = median_bound(over);
    w.goal_row("| " + pair.name + " | " + kib(pair.program.anon_kib) + " | " +
                   kib(pair.reference.anon_kib) + " | " + against_text(pair) + " | " +
                   fixed(median(over), 0) + " | " + fixed(bound, 0) + " | " +
                   std::to_string(kMemoryGoalKib) + " | " + kib(pair.program.peak_kib) + " | " +
                   kib(pair.reference.peak_kib),
               bound <= static_cast<double>(kMemoryGoalKib));
  }
  if (minimal) {
    w << "| the minimal program, a reference | " + kib(minimal->anon_kib) + " | | | | | | " +
             kib(minimal->peak_kib) + " | | |\n";
  }
  w << "\n";
}

// Fills the first fourteen of the table's sixteen columns and leaves the bar after the last cell
// open, so that the caller can add the goals and the mark, or two empty cells.
std::string syscall_row(const std::string& name, const std::string& who, const SyscallCount& c) {
  return "| " + name + " | " + who + " | " + std::to_string(c.total) + " | " +
         std::to_string(c.packs) + " | " + per_pack(c.pack_opens, c.packs) + " | " +
         per_pack(c.pack_stats, c.packs) + " | " + per_pack(c.pack_seeks, c.packs) + " | " +
         per_pack(c.pack_reads, c.packs) + " | " + per_pack(c.pack_closes, c.packs) + " | " +
         per_pack(c.pack_other, c.packs) + " | " + std::to_string(c.console_writes) + " | " +
         std::to_string(c.console_bytes) + " | " + std::to_string(c.data_listings) + " | " +
         std::to_string(c.truncates);
}

// Whether the program's calls meet the goals of its pair, and which they are, in words.
bool calls_met(const Pair& pair, bool checks_bits) {
  // A pair may carry several goals, and one that fails is enough for a miss. Goals whose bit is
  // not set are not looked at.
  const SyscallCount& c = pair.program.calls;
  bool met = true;
  if (pair.calls & kPerPack) {
    // The number of packs expected comes from the reference's run, so a program that skips a pack
    // misses too. For 116 packs it needs 116 opens, positionings, reads and closes, no other call,
    // and 116 stats or none, depending on checks_bits. A run that opens its packs twice cannot
    // meet this goal, so its pair must not carry the bit.
    int packs = pair.reference.calls.packs;
    met = met && c.packs == packs && c.pack_opens == packs && c.pack_seeks == packs &&
          c.pack_reads == packs && c.pack_closes == packs &&
          c.pack_stats == (checks_bits ? packs : 0) && c.pack_other == 0;
  }
  if (pair.calls & kConsolePieces) {
    // The division drops the remainder, and the 2 allows for the write before a wait for a key and
    // the one at the end: 10,000 bytes give 10000 / 4096 + 2 = 4 writes at most.
    met = met && c.console_writes <= c.console_bytes / kConsolePiece + 2;
  }
  // At most once, so a run that finds its files without listing data/ passes as well.
  if (pair.calls & kListsDataOnce) met = met && c.data_listings <= 1;
  if (pair.calls & kEmptiesNothing) met = met && c.truncates == 0;
  return met;
}

std::string call_goals(unsigned calls) {
  std::string text;
  // The comma depends on the text gathered so far, so the goals can be added in any order and
  // number: kPerPack with kEmptiesNothing gives "per pack, nothing emptied". A new bit needs a
  // line here and a check in calls_met.
  auto add = [&](unsigned bit, const char* words) {
    if (calls & bit) text += (text.empty() ? "" : ", ") + std::string(words);
  };
  add(kPerPack, "per pack");
  add(kConsolePieces, "console");
  add(kListsDataOnce, "data/ listed once at most");
  add(kEmptiesNothing, "nothing emptied");
  return text;
}

void syscall_table(Writer& w, const ReportInput& input) {
  // Asked once, so that the explanation above the table and the verdicts in it rest on the same
  // answer. It describes this process, so it fits the counted runs only if they had the same
  // rights.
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
           " bytes, one before a wait for a key, one at the end). Listed: the openings of data/ "
           "as a directory (goal, where it is named: once at most, however many names are looked "
           "up there). Emptied: the files emptied (goal, where it is named: none, in a run that "
           "makes its output file). A lower-case pack is first looked for in upper case, the "
           "name that the program forms, so such a run opens each pack twice.\n\n"
    << "| run | | calls | packs | open | stat | position | read | close | other | console "
       "writes | console bytes | listed | emptied | goals | |\n"
    << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---|\n";
  // Without counts the section still gets a row, and that row is a miss, so a run on a host
  // without strace cannot end with all goals met.
  if (!input.calls_counted) {
    w.goal_row("| not counted: strace is not installed | | | | | | | | | | | | | |", false);
    w << "\n";
    return;
  }
  for (const Pair& pair : input.pairs) {
    if (pair.calls == 0) continue;
    w.goal_row(
        syscall_row(pair.name, "program", pair.program.calls) + " | " + call_goals(pair.calls),
        calls_met(pair, checks_bits));
    // The reference's counts follow for comparison, with an empty name and no mark. They go
    // through << because a reference is not held to these goals.
    w << syscall_row("", against_text(pair), pair.reference.calls) + " | | |\n";
  }
  w << "\n";
}

// Writes two tables, the times against the stream run and the memory against the terminal floor.
// They need different references, so each gets a Pair of its own.
void terminal_table(Writer& w, const ReportInput& input) {
  w << "## Terminal\n\npindravo's Enter run of 5000 images in a tmux pane of 80 x 25, from the "
       "program's start to the inactive mark of its window, " +
           std::to_string(input.terminal_reps) +
           " runs, each followed by the same run in stream mode: the ratio is taken run by run, "
           "and its median and the median's bound given as above.\n\n"
    << "| run | terminal ms | stream ms | median | bound | goal | |\n"
    << "|---|---:|---:|---:|---:|---:|---|\n";
  // Either gap ends the section with a miss, before the memory table. The stream pair may be a
  // null pointer, which is why the row's name falls back to a dash and the code below may use it
  // freely.
  if (input.terminal.seconds.empty() || !input.stream) {
    w.goal_row("| " + (input.stream ? input.stream->name : std::string("-")) +
                   " | not run: tmux is not installed | | | | ",
               false);
    w << "\n";
    return;
  }
  // Put together here to reuse compared() and met(). The default comparison is the plain ratio, so
  // 300 ms on the terminal against 160 ms in stream mode give 1.875.
  Pair paired;
  paired.program = input.terminal;
  paired.reference = input.terminal_stream;
  paired.goal = kTerminalGoal;
  w.goal_row("| " + input.stream->name + " | " + fixed(input.terminal.median_ms(), 2) + " | " +
                 fixed(input.terminal_stream.median_ms(), 2) + " | " +
                 median_and_bound(paired.compared()) + " | " + fixed(kTerminalGoal, 2),
             paired.met());
  // Serves memory_over alone, so its goal keeps the default and met() must not be asked of it.
  Pair against_floor;
  against_floor.program = input.terminal;
  against_floor.reference = input.terminal_floor;
  std::vector<double> over = against_floor.memory_over();
  double bound = median_bound(over);
  w << "\nIts memory on the terminal, read at its exit as above, against the terminal floor's "
       "(`terminal_floor`: the handlers of the ending signals, and the terminal library started "
       "as the console starts it, in the operator's locale, with the pad drawn, then one key "
       "waited for, nothing else): what the terminal floor holds is the terminal library's own, "
       "its character set and its copies of the screen; the goal holds what the program holds "
       "beyond that. The stream run's figures are those of the memory table.\n\n"
    << "| run | terminal anon KiB | terminal floor anon KiB | over, median | bound | goal KiB | "
       "terminal peak KiB | terminal floor peak KiB | stream anon KiB | |\n"
    << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
  // The last figure comes from the stream pair's own program, which the memory table shows too,
  // and not from terminal_stream, which served for the times above.
  w.goal_row("| " + input.stream->name + " | " + kib(input.terminal.anon_kib) + " | " +
                 kib(input.terminal_floor.anon_kib) + " | " + fixed(median(over), 0) + " | " +
                 fixed(bound, 0) + " | " + std::to_string(kMemoryGoalKib) + " | " +
                 kib(input.terminal.peak_kib) + " | " + kib(input.terminal_floor.peak_kib) + " | " +
                 kib(input.stream->program.anon_kib),
             bound <= static_cast<double>(kMemoryGoalKib));
  w << "\n";
}

}  // namespace

Report make_report(const ReportInput& input) {
  // The report must be declared before the writer, which keeps a reference to it and updates its
  // verdict while the sections are written.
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
  // idle_section writes its marks into its own text and not through goal_row, so its verdict has
  // to be joined to the overall one by hand.
  bool idle_met = true;
  w << idle_section(input.idle, idle_met);
  report.all_met = report.all_met && idle_met;
  // This line must come after all the sections, because the verdict is not final until the last of
  // them has been joined in.
  w << std::string("Goals: ") + (report.all_met ? "all met." : "**not all met**.") + "\n";
  // The text is fetched last; anything written to the writer after this would be missing from the
  // report.
  report.text = w.text();
  return report;
}
