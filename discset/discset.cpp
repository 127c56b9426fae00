// SPDX-License-Identifier: MIT
// discset's run: its arguments, the host it starts in, the verb, and its output.
#include "discset.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "check.h"
#include "program/standard_descriptors.h"
#include "program/version.h"
#include "report.h"
#include "runtime/run_end.h"
#include "runtime/waiting.h"
#include "show.h"

namespace {

constexpr int ExitClean = 0;
constexpr int ExitFound = 1;
constexpr int ExitUsage = 2;
constexpr int ExitUnfinished = 3;

// Descriptors that a run may hold at once: the directory search, the listing of data/, the
// overview file and a pack, and a look-up's own listing, with one to spare.
constexpr int DescriptorsNeeded = 6;

constexpr const char* Help =
    "Usage: discset check [--json] [DIR]\n"
    "       discset show [--json] [DIR] [FILE...]\n"
    "       discset --help | --version\n"
    "\n"
    "Looks at a working directory of the picture-disc programs sulkaren, vostrelk and pindravo\n"
    "and changes nothing in it: it never writes, creates, empties or renames a file. It finds\n"
    "the files by the programs' own name rules (case ignored), so it sees what they will see.\n"
    "\n"
    "  check  checks the folders utils/ and data/, the templates, the header description, the\n"
    "         image packs and whatever the programs have written, against what the programs\n"
    "         need and write. One line per finding, \"LEVEL  FILE: what is wrong, and what to\n"
    "         do\", LEVEL error (a run will stop or write wrong files) or warning (legal but\n"
    "         probably not meant), then a summary line.\n"
    "  show   prints utils/FORMAT.DAT, utils/TRALMOK.INI, data/INFO.PCD and data/OVERVIEW.PCD\n"
    "         (those present, or the FILEs named) by their named fields.\n"
    "\n"
    "DIR is the working directory, the current one when none is given. A FILE is FORMAT.DAT,\n"
    "TRALMOK.INI, INFO.PCD or OVERVIEW.PCD, with or without its folder; a DIR of one of these\n"
    "names is given as ./NAME.\n"
    "\n"
    "  --json     one JSON document instead of text (every text byte as the code point of its\n"
    "             value, 0 to 255)\n"
    "  --help     this text\n"
    "  --version  the program's name and version\n"
    "\n"
    "Exit status: 0 check found no error, or show showed every file; 1 check found an error,\n"
    "or a FILE is not there or could not be read; 2 a usage error; 3 discset could not finish\n"
    "(no memory, too few file descriptors, its output could not be written).\n";

struct Arguments {
  bool help = false;
  bool version = false;
  bool json = false;
  std::string verb;
  std::string directory;           // empty: the current directory
  std::vector<std::string> files;  // the programs' names of the files to show
  std::string usage_error;
};

// Whether the run can hold the descriptors it needs: with too few, a look-up would take a
// listing it could not open for a name that is not there.
bool enough_descriptors() {
  int held[DescriptorsNeeded];
  int got = 0;
  while (got < DescriptorsNeeded && (held[got] = fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0) ++got;
  for (int i = 0; i < got; ++i) close(held[i]);
  return got == DescriptorsNeeded;
}

Arguments parse(int argc, char** argv) {
  Arguments args;
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      args.help = true;
    } else if (options && arg == "--version") {
      args.version = true;
    } else if (options && arg == "--json") {
      args.json = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      if (args.usage_error.empty()) args.usage_error = "unknown option " + shown(arg);
    } else {
      operands.push_back(arg);
    }
  }
  if (!args.usage_error.empty() || args.help || args.version) return args;
  if (operands.empty()) {
    args.usage_error = "a command is wanted: check or show";
    return args;
  }
  args.verb = operands[0];
  operands.erase(operands.begin());
  if (args.verb != "check" && args.verb != "show") {
    args.usage_error = "unknown command " + shown(args.verb) + "; the commands are check and show";
    return args;
  }
  if (!operands.empty() && (args.verb == "check" || !shown_file_of(operands[0]))) {
    args.directory = operands[0];
    operands.erase(operands.begin());
  }
  if (args.verb == "check" && !operands.empty()) {
    args.usage_error = "check takes one directory at most";
    return args;
  }
  for (const std::string& operand : operands) {
    std::optional<std::string> file = shown_file_of(operand);
    if (!file) {
      args.usage_error =
          "show knows FORMAT.DAT, TRALMOK.INI, INFO.PCD and OVERVIEW.PCD, not " + shown(operand);
      return args;
    }
    bool again = false;
    for (const std::string& f : args.files) again = again || f == *file;
    if (!again) args.files.push_back(*file);
  }
  return args;
}

void say(const std::string& message) {
  write_standard(2, "discset: " + message + "\n");
}

int finish(const std::string& output, int code) {
  // An output left non-blocking by another program is waited on until it takes more.
  if (int e = write_standard(1, output); e != 0) {
    say(std::string("could not write the output: ") + std::strerror(e));
    return ExitUnfinished;
  }
  return code;
}

int run(const Arguments& args) {
  std::string shown_dir = args.directory.empty() ? "." : args.directory;
  if (!enough_descriptors()) {
    say("too few free file descriptors to look at " + shown(shown_dir) + " (" +
        std::to_string(DescriptorsNeeded) + " are needed)");
    return ExitUnfinished;
  }
  if (!args.directory.empty() && chdir(args.directory.c_str()) != 0) {
    std::string why = std::strerror(errno);
    if (args.verb == "show") {
      say(shown(shown_dir) + ": " + why);
      return ExitFound;
    }
    CheckReport report;
    report.directory = shown_dir;
    report.findings.push_back(
        {Level::error, shown_dir, "cannot be entered (" + why + "); name a working directory"});
    return finish(args.json ? check_json(report) : check_text(report), ExitFound);
  }
  if (args.verb == "check") {
    CheckReport report = check_working_dir(shown_dir);
    int code = count_of(report, Level::error) > 0 ? ExitFound : ExitClean;
    return finish(args.json ? check_json(report) : check_text(report), code);
  }
  ShowReport report = show_working_dir(shown_dir, args.files);
  int code = report.absent.empty() && report.failed.empty() ? ExitClean : ExitFound;
  return finish(args.json ? show_json(report) : show_text(report), code);
}

}  // namespace

int RunDiscset(int argc, char** argv) {
  open_standard_descriptors();
  try {
    Arguments args = parse(argc, argv);
    if (args.help) return finish(Help, ExitClean);
    if (args.version) {
      return finish(std::string("discset (") + ProjectName + ") " + ProjectVersion + "\n",
                    ExitClean);
    }
    if (!args.usage_error.empty()) {
      say(args.usage_error + " (see discset --help)");
      return ExitUsage;
    }
    return run(args);
  } catch (const std::bad_alloc&) {
    write_standard(2, "discset: out of memory\n");
  } catch (const RunErrorStop& stop) {
    say(shown(stop.reason));
  } catch (...) {
    say("stopped by an unexpected failure");
  }
  return ExitUnfinished;
}
