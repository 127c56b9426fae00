// SPDX-License-Identifier: MIT
// discset's run: its arguments, the host it starts in, the verb, and its output.
#include "discset.h"

#include <fcntl.h>
#include <signal.h>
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

// Scripts rely on these values, which the help text promises. ExitFound also covers a directory
// that cannot be entered, and ExitUnfinished covers the caught exceptions as well as too few
// descriptors.
constexpr int ExitClean = 0;
constexpr int ExitFound = 1;
constexpr int ExitUsage = 2;
constexpr int ExitUnfinished = 3;

// Descriptors that a run may hold at once: the directory search, the listing of data/, the
// overview file and a pack, and a look-up's own listing, with one to spare.
constexpr int DescriptorsNeeded = 6;

constexpr const char* Help =
    "Usage: discset check [--ready] [--json] [DIR]\n"
    "       discset show [--json] [DIR] [FILE...]\n"
    "       discset --help | --version\n"
    "\n"
    "Looks at a working directory of the picture-disc programs sulkaren, vostrelk\n"
    "and pindravo and changes nothing in it: it never writes, creates, empties or\n"
    "renames a file. It finds the files by the programs' own name rules (case\n"
    "ignored), so it sees what they will see.\n"
    "\n"
    "  check  checks the folders utils/ and data/, the templates, the header\n"
    "         description, the image packs and whatever the programs have written,\n"
    "         against what the programs need and write. One line per finding,\n"
    "         \"LEVEL  FILE: what is wrong, and what to do\", LEVEL error (a run will\n"
    "         stop or write wrong files) or warning (legal but probably not meant),\n"
    "         then a summary line. With --ready, an error also for each output that\n"
    "         is not there, not complete or not consistent with its inputs: exit 0\n"
    "         means the set can be mastered.\n"
    "  show   prints utils/FORMAT.DAT, utils/TRALMOK.INI, data/INFO.PCD and\n"
    "         data/OVERVIEW.PCD (those present, or the FILEs named) by their named\n"
    "         fields.\n"
    "\n"
    "DIR is the working directory, the current one when none is given. A FILE is\n"
    "FORMAT.DAT, TRALMOK.INI, INFO.PCD or OVERVIEW.PCD, with or without its folder;\n"
    "a DIR of one of these names is given as ./NAME.\n"
    "\n"
    "  --ready    (check) every output present, complete and consistent, or an error\n"
    "  --json     one JSON document instead of text (every text byte as the code\n"
    "             point of its value, 0 to 255; the fields and the finding codes are\n"
    "             in discset(1))\n"
    "  -h, --help this text\n"
    "  --version  the program's name and version\n"
    "\n"
    "Exit status: 0 check found no error, or show showed every file; 1 check found\n"
    "an error, or a FILE is not there or could not be read; 2 a usage error; 3\n"
    "discset could not finish (no memory, too few file descriptors, its output could\n"
    "not be written or was closed).\n";

// What parse makes of the command line. When usage_error is set the other fields may be only
// partly filled, so run_arguments looks at help, version and usage_error before it hands the rest
// to run.
struct Arguments {
  bool help = false;
  bool version = false;
  bool json = false;
  bool ready = false;
  std::string verb;
  std::string directory;           // empty: the current directory
  std::vector<std::string> files;  // the programs' names of the files to show
  std::string usage_error;
};

// Whether the run can hold the descriptors it needs: with too few, a look-up would take a
// listing it could not open for a name that is not there.
bool enough_descriptors() {
  // Counts by taking: each turn duplicates descriptor 0 until six copies are held or fcntl fails.
  // Descriptor 0 must therefore be open, or the first call fails and the answer is false.
  int held[DescriptorsNeeded];
  int got = 0;
  while (got < DescriptorsNeeded && (held[got] = fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0) ++got;
  // Only the first got entries are real descriptors; a failed call leaves -1 in held[got]. All
  // copies are given back here, so the look-ups that follow can have them.
  for (int i = 0; i < got; ++i) close(held[i]);
  return got == DescriptorsNeeded;
}

// Sorts options from operands in one pass, so options may stand before or after the verb, then
// reads the operands in order: verb, directory, files. The first problem found ends up in
// usage_error.
Arguments parse(int argc, char** argv) {
  Arguments args;
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // After the first "--" every argument is an operand, even one such as "--json" or a second
    // "--".
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      args.help = true;
    } else if (options && arg == "--version") {
      args.version = true;
    } else if (options && arg == "--json") {
      args.json = true;
    } else if (options && arg == "--ready") {
      args.ready = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // Only the first unknown option is kept for the message. A lone "-" has size 1 and so falls
      // through to the operands.
      if (args.usage_error.empty()) args.usage_error = "unknown option " + escaped(arg);
    } else {
      operands.push_back(arg);
    }
  }
  // Must come before the verb is asked for, or "discset --help" would fail for want of a command.
  if (!args.usage_error.empty() || args.help || args.version) return args;
  if (operands.empty()) {
    args.usage_error = "a command is wanted: check or show";
    return args;
  }
  args.verb = operands[0];
  operands.erase(operands.begin());
  if (args.verb != "check" && args.verb != "show") {
    args.usage_error =
        "unknown command " + escaped(args.verb) + "; the commands are check and show";
    return args;
  }
  // For show, the first operand is a directory unless shown_file_of knows it as a file. "show work
  // INFO.PCD" gives directory "work" and one file; "show INFO.PCD" leaves directory empty and
  // keeps the operand for the loop below.
  if (!operands.empty() && (args.verb == "check" || !shown_file_of(operands[0]))) {
    args.directory = operands[0];
    operands.erase(operands.begin());
  }
  // In "check a b", a has been taken as the directory and b is left over, which ends here.
  if (args.verb == "check" && !operands.empty()) {
    args.usage_error = "check takes one directory at most";
    return args;
  }
  if (args.verb == "show" && args.ready) {
    args.usage_error = "--ready is an option of check";
    return args;
  }
  for (const std::string& operand : operands) {
    std::optional<std::string> file = shown_file_of(operand);
    if (!file) {
      args.usage_error =
          "show knows FORMAT.DAT, TRALMOK.INI, INFO.PCD and OVERVIEW.PCD, not " + escaped(operand);
      return args;
    }
    // Compares the names that shown_file_of returned, not the operands as typed, so spellings that
    // give the same name are shown once, at the place of the first.
    bool again = false;
    for (const std::string& f : args.files) again = again || f == *file;
    if (!again) args.files.push_back(*file);
  }
  return args;
}

// Shared by the whole process and set by RunDiscsetOn before anything can call say.
int message_fd = STDERR_FILENO;  // where discset's own messages go

void say(const std::string& message) {
  write_standard(message_fd, "discset: " + message + "\n");
}

void write_check(const Arguments& args, const CheckReport& report, Output& out) {
  if (args.json) {
    write_check_json(report, out);
  } else {
    write_check_text(report, out);
  }
}

// Enters the directory and runs the verb there, returning the exit status. The process stays in
// that directory afterwards; nothing here changes back.
int run(const Arguments& args, Output& out) {
  // Used for messages and reports only; chdir gets args.directory itself, and is skipped when that
  // is empty.
  std::string shown_dir = args.directory.empty() ? "." : args.directory;
  if (!enough_descriptors()) {
    say("too few free file descriptors to look at " + escaped(shown_dir) + " (" +
        std::to_string(DescriptorsNeeded) + " are needed)");
    return ExitUnfinished;
  }
  if (!args.directory.empty() && chdir(args.directory.c_str()) != 0) {
    // Read at once, before another library call can change errno.
    std::string why = std::strerror(errno);
    if (args.verb == "show") {
      say(escaped(shown_dir) + ": " + why);
      return ExitFound;
    }
    // For check the failure becomes a report with a single finding, so --json still yields a
    // document; show writes only a message.
    CheckReport report;
    report.directory = shown_dir;
    report.ready_mode = args.ready;
    report.findings.push_back({Code::directory_not_entered, shown_dir,
                               "cannot be entered (" + why + "); name a working directory"});
    write_check(args, report, out);
    return ExitFound;
  }
  if (args.verb == "check") {
    CheckReport report = check_working_dir(shown_dir, args.ready);
    write_check(args, report, out);
    // Warnings alone still give 0.
    return count_of(report, Level::error) > 0 ? ExitFound : ExitClean;
  }
  // search_packs is given no directory, so it has to come after the chdir above.
  PackSearch packs = search_packs();
  ShowReport report = show_working_dir(shown_dir, args.files, packs);
  if (args.json) {
    write_show_json(report, out);
  } else {
    write_show_text(report, out);
  }
  return report.absent.empty() && report.failed.empty() ? ExitClean : ExitFound;
}

// Help wins over version, and both win over a usage error: "discset --bogus --help" prints the
// help and returns 0.
int run_arguments(int argc, char** argv, Output& out) {
  Arguments args = parse(argc, argv);
  if (args.help) {
    out.put(Help);
    return ExitClean;
  }
  if (args.version) {
    out.put(std::string("discset (") + ProjectName + ") " + ProjectVersion + "\n");
    return ExitClean;
  }
  if (!args.usage_error.empty()) {
    say(args.usage_error + " (see discset --help)");
    return ExitUsage;
  }
  return run(args, out);
}

}  // namespace

int RunDiscset(int argc, char** argv) {
  open_standard_descriptors();
  return RunDiscsetOn(argc, argv, STDOUT_FILENO, STDERR_FILENO);
}

// Runs discset on the given descriptors and turns exceptions from the run into a message and
// ExitUnfinished.
int RunDiscsetOn(int argc, char** argv, int out_fd, int err_fd) {
  message_fd = err_fd;
  // A reader that goes away (discset show | head) is an output that could not be written.
  struct sigaction ignore {};
  // With SIGPIPE ignored, a write to a closed pipe fails with EPIPE instead of killing the
  // process, so the run can still report it and return 3.
  ignore.sa_handler = SIG_IGN;
  struct sigaction was {};
  sigaction(SIGPIPE, &ignore, &was);
  int code = ExitUnfinished;
  try {
    Output out(out_fd);
    try {
      code = run_arguments(argc, argv, out);
      // Flushed inside the inner try so that a late write failure counts: a check that returned 0
      // still ends with 3 if its text cannot be written.
      out.flush();
    } catch (const OutputFailed& failed) {
      say(std::string("could not write the output: ") + std::strerror(failed.error));
      code = ExitUnfinished;
    }
  } catch (const std::bad_alloc&) {
    // Written directly because say joins strings, which may itself need memory.
    write_standard(err_fd, "discset: out of memory\n");
    code = ExitUnfinished;
  } catch (const RunErrorStop& stop) {
    say(escaped(stop.reason));
    code = ExitUnfinished;
  } catch (...) {
    say("stopped by an unexpected failure");
    code = ExitUnfinished;
  }
  // Put back only after the handlers, whose messages could meet a closed pipe too.
  sigaction(SIGPIPE, &was, nullptr);
  return code;
}
