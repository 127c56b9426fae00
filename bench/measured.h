// What the runner measures: runs of a program side by side with the programs it is held to, and
// the goals they are held to.
#pragma once

#include <string>
#include <vector>

#include "spawn.h"
#include "stats.h"
#include "syscalls.h"

// One command and what its measured runs gave.
struct Contender {
  Command command;
  std::vector<double> seconds;
  std::vector<long> peak_kib;
  SyscallCount calls;
  double median_ms() const { return median(seconds) * 1000; }
};

// What a pair's goal is of, run by run.
enum class Compare {
  reference,      // the program's time over the reference's
  beside,         // the program's time over the first contender beside (a start-up's floor)
  over_reference  // how much longer the program ran than the reference, over the time of the
                  // first contender beside (one listing of a directory)
};

// What the system calls of a pair's program are held to (any of these, or none).
enum CallGoal : unsigned {
  kPerPack = 1,         // on each image pack one open, positioning, read and close
  kListsDataOnce = 2,   // data/ is opened as a directory once in the whole run
  kEmptiesNothing = 4,  // no file is emptied (ftruncate)
  kConsolePieces = 8,   // the console writes in pieces of 4 KiB
};

// A program's run against its floor (the same file operations, no console) or against another
// run of its own, or, for a start-up, against the minimal program, with the floor of the same
// run beside it where there is one.
struct Pair {
  std::string name;
  std::string against;  // the reference in words; empty: its command
  bool startup = false;
  Contender program;
  Contender reference;               // the floor, another run, or the minimal program
  std::vector<Contender> beside;     // measured in the same turn: a floor, a listing
  std::vector<std::string> outputs;  // files that program and reference write alike
  Compare compare = Compare::reference;
  double goal = 0;     // the upper bound of compared()'s median is at most this
  int more_reps = 1;   // runs this many times the repetitions (a short run's noise is larger)
  unsigned calls = 0;  // CallGoal bits; none: system calls not counted
  bool memory = true;  // held to the memory goal

  // The compared figure, run by run: the contenders of a turn ran one after the other, so that a
  // change in the machine's load touches them alike.
  std::vector<double> compared() const {
    std::vector<double> out;
    for (std::size_t i = 0; i < program.seconds.size() && i < reference.seconds.size(); ++i) {
      double p = program.seconds[i], r = reference.seconds[i];
      double b = beside.empty() || i >= beside[0].seconds.size() ? 0 : beside[0].seconds[i];
      switch (compare) {
        case Compare::reference:
          out.push_back(p / r);
          break;
        case Compare::beside:
          out.push_back(p / b);
          break;
        case Compare::over_reference:
          out.push_back((p - r) / b);
          break;
      }
    }
    return out;
  }
  // The program's time over the reference's, run by run.
  std::vector<double> ratios() const {
    std::vector<double> out;
    for (std::size_t i = 0; i < program.seconds.size() && i < reference.seconds.size(); ++i) {
      out.push_back(program.seconds[i] / reference.seconds[i]);
    }
    return out;
  }
  bool met() const { return median_bound(compared()) <= goal; }
};

// The goals.
constexpr double kFloorGoal = 1.10;         // a program's time over its floor's
constexpr double kStartupGoal = 1.30;       // a start-up over the minimal program's
constexpr double kStartupFloorGoal = 1.10;  // a start-up over its own floor's, where that floor
                                            // costs more than the minimal program's goal allows
constexpr double kFirstRunGoal = 0.70;      // a first Enter run over the same run that empties
                                            // the overview file it has just made
constexpr long kMemoryGoalKib = 512;        // peak resident memory over the minimal program's
constexpr long kConsolePiece = 4096;        // console output: one write for each piece of this size
constexpr double kTerminalGoal = 2.0;       // the terminal run over the stream run
constexpr int kListedEntries = 100116;      // in the data/ of the listing's row
// A short run's figures spread the more: a run of a few milliseconds runs four times the
// repetitions, a start-up sixteen times.
constexpr int kShortRepsFactor = 4;
constexpr int kStartupRepsFactor = 16;
