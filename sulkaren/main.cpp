// SPDX-License-Identifier: MIT
// The entry of sulkaren, the image-pack scanner.
#include "program/program.h"
#include "sulkaren.h"

namespace {

const ProgramAbout About = {
    "sulkaren",
    "Usage: sulkaren\n"
    "       sulkaren --help | --version\n"
    "\n"
    "The image-pack scanner. Run it first, in the working directory of an image set: it\n"
    "reads byte 3586 of every image pack data/IMG????.PCD, lists each pack with its format\n"
    "code, and writes the format list utils/FORMAT.DAT and the overview settings file\n"
    "utils/TRALMOK.INI. On a terminal it shows an 80 x 25 window and waits for a key at its\n"
    "end; otherwise it writes its screen to standard output as text.\n"
    "\n"
    "Exit codes: 0 done, also when no pack is found; 2 file not found; 3 path not found;\n"
    "4 too many open files; 5 access denied; 100 short read; 101 short write; 201 more than\n"
    "116 image packs; 203 out of memory; 255 window closed, Ctrl+C, hang-up or SIGTERM;\n"
    "64 an argument. A failure also writes \"Runtime error NNN at XXXX:YYYY.\" and what\n"
    "failed to standard error. See sulkaren(1) and picturedisc(5).\n"};

}  // namespace

int main(int argc, char** argv) {
  return program_main(argc, argv, About, RunSulkaren);
}
