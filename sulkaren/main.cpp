// SPDX-License-Identifier: MIT
// The entry of sulkaren, the image-pack scanner.
#include "program/program.h"
#include "sulkaren.h"

namespace {

// Passes the command line, the program's name and usage text, and the scanner's run to
// program_main, and returns its result as the exit code.
const ProgramAbout About = {
    "sulkaren",
    "Usage: sulkaren\n"
    "       sulkaren --help | --version\n"
    "\n"
    "The image-pack scanner. Run it first, in the working directory of an image set:\n"
    "it reads byte 3586 of every image pack data/IMG????.PCD, lists each pack with\n"
    "its format code, and writes the format list utils/FORMAT.DAT and the overview\n"
    "settings file utils/TRALMOK.INI. On a terminal it shows an 80 x 25 window and\n"
    "waits for a key at its end; otherwise it writes its screen to standard output\n"
    "as text.\n"
    "\n"
    "Exit codes: 0 done, also when no pack is found; 2 file not found; 3 path not\n"
    "found; 4 too many open files; 5 access denied; 100 short read; 101 short write;\n"
    "201 more than 116 image packs; 203 out of memory; 255 window closed, Ctrl+C,\n"
    "hang-up or SIGTERM; 64 an argument. A failure also writes \"Runtime error NNN at\n"
    "XXXX:YYYY.\" and what failed to standard error. See sulkaren(1) and\n"
    "picturedisc(5).\n"};

}  // namespace

// RunSulkaren is handed over uncalled, since program_main decides from the arguments whether it
// runs: --help, -h and --version are answered and other arguments are refused with 64, before a
// file is touched.
int main(int argc, char** argv) {
  return program_main(argc, argv, About, RunSulkaren);
}
