// SPDX-License-Identifier: MIT
// bench_runner: measures sulkaren, vostrelk and pindravo against their floors, in one run and
// side by side, and writes the table of medians and ratios to a Markdown file.
//
//   bench_runner --work DIR --results FILE [--reps N] [--terminal-reps N] [--idle-seconds S]
//                [--keep]
//
// Every measured command runs twice first, so that program and floor find the page cache alike;
// then the repetitions run interleaved, the commands of a pair in turn, their order rotated every
// repetition (a start-up's several times each repetition). After each run the file system writes
// back what the run left, so that each run starts as the others did. The memory is taken in runs
// of its own, interleaved alike, through the launcher that reads it at each run's exit (the
// timed runs are not traced). A goal is held to an upper bound of the median of the pair's
// run-by-run figures, not to the bare median, so that its verdict stays the same from one run of
// the benchmark to the next. The exit code is 0 when every goal is met, 1 when one is missed, 2
// when the benchmark could not be run.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_programs.h"
#include "idle.h"
#include "measured.h"
#include "report.h"
#include "spawn.h"
#include "support/files.h"
#include "syscalls.h"
#include "terminal_run.h"
#include "work_dirs.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path work;
  fs::path results;
  int reps = 31;
  int terminal_reps = 11;
  double idle_seconds = 10;
  bool keep = false;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--work" && has_value) {
      options.work = argv[++i];
    } else if (arg == "--results" && has_value) {
      options.results = argv[++i];
    } else if (arg == "--reps" && has_value) {
      options.reps = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--terminal-reps" && has_value) {
      options.terminal_reps = std::max(0, std::atoi(argv[++i]));
    } else if (arg == "--idle-seconds" && has_value) {
      options.idle_seconds = std::max(1.0, std::atof(argv[++i]));
    } else if (arg == "--keep") {
      options.keep = true;
    } else {
      bench_fail(
          "usage: bench_runner --work DIR --results FILE [--reps N] [--terminal-reps N] "
          "[--idle-seconds S] [--keep]");
    }
  }
  if (options.work.empty() || options.results.empty()) bench_fail("--work and --results, please");
  return options;
}

// The run that is also measured on a terminal.
const char* const kLargeRun = "pindravo, Enter run, 5000 images";

Contender in_dir(const char* program, const fs::path& cwd, const fs::path& input = {},
                 std::vector<std::string> args = {}) {
  Command command{{program}, cwd, input, {}};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  Contender contender;
  contender.command = command;
  return contender;
}

// The same run in a working directory that has no overview file at its start.
Contender first_run(Contender c) {
  c.command.remove_before = {c.command.cwd / "data" / "OVERVIEW.PCD"};
  return c;
}

std::vector<Pair> make_pairs(const WorkDirs& dirs) {
  std::vector<Pair> pairs;
  auto against = [&](std::string name, Contender program, Contender reference,
                     std::vector<std::string> outputs, double goal, unsigned calls) {
    Pair pair;
    pair.name = std::move(name);
    pair.program = std::move(program);
    pair.reference = std::move(reference);
    pair.outputs = std::move(outputs);
    pair.goal = goal;
    pair.calls = calls;
    pairs.push_back(std::move(pair));
    return &pairs.back();
  };
  // A start-up against its floor in the same directory, with the minimal program beside.
  auto startup = [&](std::string name, Contender program, Contender floor) {
    Pair pair;
    pair.name = std::move(name);
    pair.startup = true;
    pair.beside = {in_dir(kMinimal, program.command.cwd)};
    pair.program = std::move(program);
    pair.reference = std::move(floor);
    pair.goal = kShortGoal;
    pair.more_reps = kStartupRepsFactor;
    pairs.push_back(std::move(pair));
    return &pairs.back();
  };
  const std::vector<std::string> overview = {"data/OVERVIEW.PCD"};
  const std::vector<std::string> scanned = {"utils/FORMAT.DAT", "utils/TRALMOK.INI"};
  const std::vector<std::string> format_list = {"utils/FORMAT.DAT"};
  const std::vector<std::string> info = {"data/INFO.PCD"};
  const unsigned per_pack = kPerPack | kConsolePieces;
  against("pindravo, Enter run, 116 images", in_dir(kPindravo, dirs.packs116, dirs.enter),
          in_dir(kPindravoFloor, dirs.packs116), overview, kShortGoal, per_pack)
      ->more_reps = kShortRepsFactor;
  against(kLargeRun, in_dir(kPindravo, dirs.packs5000, dirs.enter),
          in_dir(kPindravoFloor, dirs.packs5000), overview, kFloorGoal, per_pack);
  against("pindravo, first Enter run, 5000 images",
          first_run(in_dir(kPindravo, dirs.first5000, dirs.enter)),
          first_run(in_dir(kPindravoFloor, dirs.first5000)), overview, kFloorGoal,
          per_pack | kEmptiesNothing)
      ->more_reps = 2;  // its median lies near the goal
  // The floor that empties the file it has just made does what pindravo did before: a reference
  // without a goal, since what emptying a file that was just written costs is the file system's
  // price (ext4 writes such a file back at its close), which moves with the host; that a first
  // run empties nothing is the system-call goal of the row above.
  Pair* emptying = against("pindravo, first Enter run, 5000 images, against emptying the new file",
                           first_run(in_dir(kPindravo, dirs.first5000, dirs.enter)),
                           first_run(in_dir(kPindravoFloor, dirs.first5000, {}, {"--empty-new"})),
                           overview, 0, 0);
  emptying->memory = false;  // the row above holds the same run's memory
  emptying->more_reps = 2;   // the emptying's write-back varies from run to run
  against("pindravo, Enter run, 116 packs among 100,000 entries",
          in_dir(kPindravo, dirs.among100000, dirs.enter), in_dir(kPindravoFloor, dirs.among100000),
          overview, kFloorGoal, per_pack | kListsDataOnce)
      ->more_reps = kShortRepsFactor;
  // Against the same run with upper-case names, which lists nothing, and one listing more.
  Pair* lower = against("pindravo, Enter run, 116 lower-case packs among 100,000 entries",
                        in_dir(kPindravo, dirs.lower_among100000, dirs.enter),
                        in_dir(kPindravo, dirs.among100000, dirs.enter), overview, kFloorGoal,
                        kListsDataOnce);
  lower->against = "the same run, upper-case packs";
  lower->compare = Compare::over_reference;
  lower->beside = {in_dir(kListingFloor, dirs.lower_among100000, {}, {"data"})};
  against("sulkaren, 116 packs", in_dir(kSulkaren, dirs.packs116),
          in_dir(kSulkarenFloor, dirs.packs116), scanned, kShortGoal, per_pack)
      ->more_reps = kShortRepsFactor;
  against("sulkaren, 116 packs among 100,000 entries", in_dir(kSulkaren, dirs.among100000),
          in_dir(kSulkarenFloor, dirs.among100000), scanned, kFloorGoal, per_pack | kListsDataOnce);
  against("sulkaren, 116 lower-case packs among 100,000 entries",
          in_dir(kSulkaren, dirs.lower_among100000), in_dir(kSulkaren, dirs.among100000),
          format_list, kFloorGoal, kListsDataOnce)
      ->against = "the same run, upper-case packs";
  against("vostrelk, 116 images", in_dir(kVostrelk, dirs.packs116),
          in_dir(kVostrelkFloor, dirs.packs116), info, kShortGoal, per_pack)
      ->more_reps = kShortRepsFactor;
  startup("sulkaren start-up, no packs", in_dir(kSulkaren, dirs.idle_sulkaren),
          in_dir(kSulkarenFloor, dirs.idle_sulkaren));
  startup("vostrelk start-up, no images", in_dir(kVostrelk, dirs.idle_vostrelk),
          in_dir(kVostrelkFloor, dirs.idle_vostrelk));
  startup("pindravo start-up, Esc", in_dir(kPindravo, dirs.idle_pindravo, dirs.esc),
          in_dir(kPindravoFloor, dirs.idle_pindravo, dirs.esc, {"--esc"}));
  return pairs;
}

// --- running ----------------------------------------------------------------------------------

// Removes what a run must not find at its start.
void prepare(const Command& command) {
  for (const fs::path& file : command.remove_before) {
    std::error_code error;
    fs::remove(file, error);
    if (error) bench_fail("cannot remove " + file.string() + ": " + error.message());
  }
}

// How a command is run: as it is, timed by the launcher, or with its memory read at its exit.
enum class Run { plain, timed, memory };

// Runs the command, through the launcher when measured, and ends the runner if it fails; then
// has the file system write back what the run left dirty.
Outcome run_checked(const Command& command, Run how = Run::plain) {
  prepare(command);
  Outcome outcome = how == Run::timed    ? run_measured(command)
                    : how == Run::memory ? run_memory(command)
                                         : run_command(command);
  int dir = open(command.cwd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    syncfs(dir);
    close(dir);
  }
  if (outcome.exit_code != 0) {
    bench_fail(command.argv[0] + " in " + command.cwd.string() + " ended with " +
               std::to_string(outcome.exit_code) + ": " + outcome.err);
  }
  return outcome;
}

// Program and floor each run once and must leave the same files: the floor does the same work.
void check_floors(const std::vector<Pair>& pairs) {
  for (const Pair& pair : pairs) {
    run_checked(pair.program.command);
    std::vector<std::string> written;
    for (const std::string& file : pair.outputs) {
      written.push_back(read_file(pair.program.command.cwd / file));
    }
    run_checked(pair.reference.command);
    for (const Contender& c : pair.beside) run_checked(c.command);
    for (std::size_t i = 0; i < pair.outputs.size(); ++i) {
      if (read_file(pair.reference.command.cwd / pair.outputs[i]) != written[i]) {
        bench_fail(pair.name + ": the floor writes " + pair.outputs[i] +
                   " otherwise than the program");
      }
    }
  }
}

std::vector<Contender*> contenders(Pair& pair) {
  std::vector<Contender*> all = {&pair.program, &pair.reference};
  for (Contender& c : pair.beside) all.push_back(&c);
  return all;
}

void measure(std::vector<Pair>& pairs, int reps) {
  for (Pair& pair : pairs) {
    for (int warm = 0; warm < 2; ++warm) {
      for (Contender* c : contenders(pair)) run_checked(c->command);
    }
  }
  for (int rep = 0; rep < reps; ++rep) {
    for (Pair& pair : pairs) {
      std::vector<Contender*> all = contenders(pair);
      for (int again = 0; again < pair.more_reps; ++again) {
        int turn_of = rep * pair.more_reps + again;
        for (std::size_t turn = 0; turn < all.size(); ++turn) {
          Contender* c = all[(turn + static_cast<std::size_t>(turn_of)) % all.size()];
          c->seconds.push_back(run_checked(c->command, Run::timed).seconds);
        }
      }
    }
  }
}

// The libraries of a contender's memory runs: always the same ones.
void note_libraries(Contender& c, const std::string& libraries) {
  if (!c.libraries.empty() && c.libraries != libraries) {
    bench_fail(c.command.argv[0] + " mapped " + libraries + " once and " + c.libraries +
               " another time");
  }
  c.libraries = libraries;
}

// A floor, and the minimal program, must load what the program loads: the same libraries,
// linked the same way.
void check_libraries(const std::string& name, const Contender& program, const Contender& other) {
  if (program.libraries != other.libraries) {
    bench_fail(name + ": " + other.command.argv[0] + " maps " + other.libraries + ", not " +
               program.libraries + " as its program does");
  }
}

// The memory runs, interleaved as the timed runs are: each contender's anonymous memory and
// exact peak at its exit.
void measure_memory(std::vector<Pair>& pairs) {
  for (int rep = 0; rep < kMemoryReps; ++rep) {
    for (Pair& pair : pairs) {
      if (!pair.memory) continue;
      std::vector<Contender*> all = {&pair.program, &pair.reference};
      if (pair.startup) all.push_back(&pair.beside[0]);  // the minimal program, a reference
      for (std::size_t turn = 0; turn < all.size(); ++turn) {
        Contender* c = all[(turn + static_cast<std::size_t>(rep)) % all.size()];
        Outcome outcome = run_checked(c->command, Run::memory);
        c->anon_kib.push_back(outcome.anon_kib);
        c->peak_kib.push_back(outcome.peak_kib);
        note_libraries(*c, outcome.libraries);
      }
    }
  }
  for (const Pair& pair : pairs) {
    if (!pair.memory) continue;
    check_libraries(pair.name, pair.program, pair.reference);
    if (pair.startup) check_libraries(pair.name, pair.program, pair.beside[0]);
  }
}

void count_calls(std::vector<Pair>& pairs, const fs::path& logs) {
  fs::create_directories(logs);
  int n = 0;
  for (Pair& pair : pairs) {
    if (pair.calls == 0) continue;
    ++n;
    prepare(pair.program.command);
    pair.program.calls =
        count_syscalls(pair.program.command, logs / (std::to_string(n) + "-program.log"));
    prepare(pair.reference.command);
    pair.reference.calls =
        count_syscalls(pair.reference.command, logs / (std::to_string(n) + "-reference.log"));
  }
}

// The terminal runs, each paired with the same run in stream mode right after it, and the
// terminal floor after them.
void measure_terminal(ReportInput& input, const Pair& stream, int reps, const fs::path& scratch) {
  const Command& command = stream.program.command;
  input.terminal.command = command;
  input.terminal_floor.command = Command{{kTerminalFloor}, command.cwd, {}, {}};
  auto note = [](Contender& c, const TerminalRun& run) {
    c.seconds.push_back(run.seconds);
    c.anon_kib.push_back(run.anon_kib);
    c.peak_kib.push_back(run.peak_kib);
    note_libraries(c, run.libraries);
  };
  for (int rep = 0; rep < reps; ++rep) {
    note(input.terminal, run_on_terminal(command.argv[0], command.cwd, "Enter", scratch));
    input.terminal_stream.seconds.push_back(run_checked(command, Run::timed).seconds);
    note(input.terminal_floor, run_on_terminal(kTerminalFloor, command.cwd, "", scratch));
  }
  if (reps > 0) check_libraries("the terminal run", input.terminal, input.terminal_floor);
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  fs::create_directories(options.work);
  options.work = fs::canonical(options.work);
  auto started = std::chrono::steady_clock::now();

  std::cerr << "bench: making the working directories in " << options.work.string() << "\n";
  WorkDirs dirs = make_work_dirs(options.work);
  ReportInput input;
  input.pairs = make_pairs(dirs);
  input.reps = options.reps;
  input.terminal_reps = terminal_available() ? options.terminal_reps : 0;
  std::cerr << "bench: checking that each floor writes what its program writes\n";
  check_floors(input.pairs);
  std::cerr << "bench: " << options.reps << " interleaved runs of each program and floor\n";
  measure(input.pairs, options.reps);
  std::cerr << "bench: " << kMemoryReps << " runs of each for their memory\n";
  measure_memory(input.pairs);
  input.calls_counted = strace_available();
  if (input.calls_counted) {
    std::cerr << "bench: counting system calls\n";
    count_calls(input.pairs, options.work / "strace");
  }
  std::cerr << "bench: " << input.terminal_reps << " runs on a terminal\n";
  for (const Pair& pair : input.pairs) {
    if (pair.name == kLargeRun) input.stream = &pair;
  }
  if (input.stream && input.terminal_reps > 0) {
    measure_terminal(input, *input.stream, input.terminal_reps, options.work / "terminal");
  }
  if (terminal_available()) {
    std::cerr << "bench: pindravo idle on a terminal, " << options.idle_seconds << " s twice\n";
    input.idle =
        measure_idle(kPindravo, dirs.idle_pindravo, options.work / "idle", options.idle_seconds);
  }
  input.run_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  Report report = make_report(input);
  std::ofstream out(options.results);
  out << report.text;
  if (!out) bench_fail("cannot write " + options.results.string());
  std::cout << report.text;
  if (!options.keep) fs::remove_all(options.work);
  return report.all_met ? 0 : 1;
}
