// SPDX-License-Identifier: MIT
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
  std::vector<double> seconds;  // the timed runs
  std::vector<long> anon_kib;   // the memory runs: the anonymous memory held at the exit
  std::vector<long> peak_kib;   // and the exact peak (VmHWM)
  std::string libraries;        // the shared objects that its memory runs mapped
  SyscallCount calls;
  double median_ms() const { return median(seconds) * 1000; }
};

// What a pair's goal is of, run by run.
enum class Compare {
  reference,      // the program's time over the reference's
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
// run of its own, with, beside it, a listing of a directory or, for a start-up, the minimal
// program.
struct Pair {
  std::string name;
  std::string against;  // the reference in words; empty: its command
  bool startup = false;
  Contender program;
  Contender reference;               // the floor, or another run of the program
  std::vector<Contender> beside;     // measured in the same turn: a listing, the minimal program
  std::vector<std::string> outputs;  // files that program and reference write alike
  Compare compare = Compare::reference;
  double goal = 0;     // the upper bound of compared()'s median is at most this; 0: a reference
                       // row, shown without a verdict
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
      out.push_back(compare == Compare::reference ? p / r : (p - r) / b);
    }
    return out;
  }
  // The program's time over that of the first contender beside (the minimal program), run by run.
  std::vector<double> over_beside() const {
    std::vector<double> out;
    for (std::size_t i = 0; i < program.seconds.size(); ++i) {
      if (beside.empty() || i >= beside[0].seconds.size()) break;
      out.push_back(program.seconds[i] / beside[0].seconds[i]);
    }
    return out;
  }
  // The anonymous memory that the program holds more than the reference, run by run.
  std::vector<double> memory_over() const {
    std::vector<double> out;
    for (std::size_t i = 0; i < program.anon_kib.size() && i < reference.anon_kib.size(); ++i) {
      out.push_back(static_cast<double>(program.anon_kib[i] - reference.anon_kib[i]));
    }
    return out;
  }
  bool met() const { return median_bound(compared()) <= goal; }
};

// The goals.
constexpr double kFloorGoal = 1.10;     // a program's time over its floor's, from 1000 images or
                                        // entries up (and a lower-case run over its upper-case
                                        // run, among 100,000 entries)
constexpr double kShortGoal = 1.15;     // over 116 images or packs, and at the start-up
constexpr long kMemoryGoalKib = 128;    // anonymous memory held over the floor's
constexpr long kConsolePiece = 4096;    // console output: one write for each piece of this size
constexpr double kTerminalGoal = 2.0;   // the terminal run over the stream run
constexpr int kListedEntries = 100116;  // in the data/ of the listing's row
// A short run's figures spread the more: a run of a few milliseconds runs four times the
// repetitions, a start-up sixteen times.
constexpr int kShortRepsFactor = 4;
constexpr int kStartupRepsFactor = 16;
// The memory runs of each contender: what they hold moves little from run to run.
constexpr int kMemoryReps = 9;
