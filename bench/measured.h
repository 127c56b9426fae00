// What the runner measures: runs of a program side by side with the programs it is held to.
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

// A program's run against its floor (the same file operations, no console), or, for a
// start-up, against the minimal program, with the floor of the same run beside it where there
// is one.
struct Pair {
  std::string name;
  bool startup = false;
  Contender program;
  Contender reference;               // the floor, or the minimal program for a start-up
  std::vector<Contender> beside;     // a start-up's floor, shown for what its file work costs
  std::vector<std::string> outputs;  // files that program and floor write alike
  // The program's time over the reference's, run by run (the two ran one after the other, so
  // that a change in the machine's load touches both alike).
  std::vector<double> ratios() const {
    std::vector<double> out;
    for (std::size_t i = 0; i < program.seconds.size() && i < reference.seconds.size(); ++i) {
      out.push_back(program.seconds[i] / reference.seconds[i]);
    }
    return out;
  }
  double ratio() const { return median(ratios()); }
};

// The goals.
constexpr double kFloorGoal = 1.10;    // a program's median time over its floor's
constexpr double kStartupGoal = 1.5;   // a start-up over the minimal program's
constexpr long kMemoryGoalKib = 512;   // peak resident memory over the minimal program's
constexpr long kConsolePiece = 4096;   // console output: one write for each piece of this size
constexpr double kTerminalGoal = 2.0;  // the terminal run over the stream run
