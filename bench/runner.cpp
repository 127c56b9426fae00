// bench_runner: measures sulkaren, vostrelk and pindravo against their floors, in one run and
// side by side, and writes the table of medians and ratios to a Markdown file.
//
//   bench_runner --work DIR --results FILE [--reps N] [--terminal-reps N] [--idle-seconds S]
//                [--keep]
//
// Every measured command runs twice first, so that program and floor find the page cache alike;
// then the repetitions run interleaved, the commands of a pair in turn, their order rotated every
// repetition. After each run the file system writes back what the run left, so that each run
// starts as the others did. The exit code is 0 when every goal is met, 1 when one is missed, 2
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
  int reps = 21;
  int terminal_reps = 5;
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

Contender in_dir(const char* program, const fs::path& cwd, const fs::path& input = {}) {
  return Contender{Command{{program}, cwd, input}, {}, {}, {}};
}

std::vector<Pair> make_pairs(const WorkDirs& dirs) {
  std::vector<Pair> pairs;
  auto against_floor = [&](std::string name, Contender program, Contender floor,
                           std::vector<std::string> outputs) {
    Pair pair{std::move(name), false, std::move(program), std::move(floor), {}, std::move(outputs)};
    pairs.push_back(std::move(pair));
  };
  auto startup = [&](std::string name, Contender program, std::vector<Contender> beside) {
    Contender minimal = in_dir(kMinimal, program.command.cwd);
    Pair pair{std::move(name), true, std::move(program), std::move(minimal), std::move(beside), {}};
    pairs.push_back(std::move(pair));
  };
  const std::vector<std::string> overview = {"data/OVERVIEW.PCD"};
  const std::vector<std::string> scanned = {"utils/FORMAT.DAT", "utils/TRALMOK.INI"};
  const std::vector<std::string> info = {"data/INFO.PCD"};
  against_floor("pindravo, Enter run, 116 images", in_dir(kPindravo, dirs.packs116, dirs.enter),
                in_dir(kPindravoFloor, dirs.packs116), overview);
  against_floor(kLargeRun, in_dir(kPindravo, dirs.packs5000, dirs.enter),
                in_dir(kPindravoFloor, dirs.packs5000), overview);
  against_floor("sulkaren, 116 packs", in_dir(kSulkaren, dirs.packs116),
                in_dir(kSulkarenFloor, dirs.packs116), scanned);
  against_floor("sulkaren, 116 packs among 100,000 entries", in_dir(kSulkaren, dirs.among100000),
                in_dir(kSulkarenFloor, dirs.among100000), scanned);
  against_floor("vostrelk, 116 images", in_dir(kVostrelk, dirs.packs116),
                in_dir(kVostrelkFloor, dirs.packs116), info);
  startup("sulkaren start-up, no packs", in_dir(kSulkaren, dirs.idle_sulkaren),
          {in_dir(kSulkarenFloor, dirs.idle_sulkaren)});
  startup("vostrelk start-up, no images", in_dir(kVostrelk, dirs.idle_vostrelk),
          {in_dir(kVostrelkFloor, dirs.idle_vostrelk)});
  startup("pindravo start-up, Esc", in_dir(kPindravo, dirs.idle_pindravo, dirs.esc), {});
  return pairs;
}

// --- running ----------------------------------------------------------------------------------

// Runs the command, through the launcher when measured, and ends the runner if it fails; then
// has the file system write back what the run left dirty.
Outcome run_checked(const Command& command, bool measured = false) {
  Outcome outcome = measured ? run_measured(command) : run_command(command);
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
      for (std::size_t turn = 0; turn < all.size(); ++turn) {
        Contender* c = all[(turn + static_cast<std::size_t>(rep)) % all.size()];
        Outcome outcome = run_checked(c->command, true);
        c->seconds.push_back(outcome.seconds);
        c->peak_kib.push_back(outcome.peak_kib);
      }
    }
  }
}

void count_calls(std::vector<Pair>& pairs, const fs::path& logs) {
  fs::create_directories(logs);
  int n = 0;
  for (Pair& pair : pairs) {
    if (pair.startup) continue;
    ++n;
    pair.program.calls =
        count_syscalls(pair.program.command, logs / (std::to_string(n) + "-program.log"));
    pair.reference.calls =
        count_syscalls(pair.reference.command, logs / (std::to_string(n) + "-floor.log"));
  }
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
  input.calls_counted = strace_available();
  if (input.calls_counted) {
    std::cerr << "bench: counting system calls\n";
    count_calls(input.pairs, options.work / "strace");
  }
  std::cerr << "bench: " << input.terminal_reps << " runs on a terminal\n";
  for (int rep = 0; rep < input.terminal_reps; ++rep) {
    input.terminal_seconds.push_back(
        time_on_terminal(kPindravo, dirs.packs5000, "Enter", options.work / "terminal"));
  }
  for (const Pair& pair : input.pairs) {
    if (pair.name == kLargeRun) input.stream = &pair;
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
