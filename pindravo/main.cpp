// SPDX-License-Identifier: MIT
// The entry of pindravo, the overview builder.
#include "pindravo.h"
#include "program/program.h"

namespace {

// Gives the program's name, its help text and RunPindravo to program_main, whose result becomes
// the exit code. The text is fixed wording, not built from constants: the keys 1, 2 and 3 and the
// bound 58255 repeat what the run itself applies, so a change to FirstImageWithoutPlace, for
// example, must be made here by hand too.
const ProgramAbout About = {
    "pindravo",
    "Usage: pindravo\n"
    "       pindravo --help | --version\n"
    "\n"
    "The overview builder. Run it after sulkaren, in the working directory of an\n"
    "image set: it shows the settings of utils/TRALMOK.INI (start image, stop image,\n"
    "image path) for the operator to change with the keys 1, 2 and 3; Enter writes\n"
    "the overview file data/OVERVIEW.PCD from utils/HDR.DAT and one thumbnail block\n"
    "of each image pack of the range, Esc leaves it as it was. On a terminal it\n"
    "shows an 80 x 25 window and waits for a key at its end; otherwise it reads its\n"
    "keys from standard input and writes its screen to standard output as text.\n"
    "\n"
    "Exit codes: 0 done (Enter or Esc); 2 file not found; 3 path not found; 4 too\n"
    "many open files; 5 access denied; 100 short read; 101 short write; 106 a typed\n"
    "number that is not a number; 201 an image number 0 or from 58255 on; 203 out of\n"
    "memory; 255 window closed, input ended, Ctrl+C, hang-up or SIGTERM; 64 an\n"
    "argument. A failure also writes \"Runtime error NNN at XXXX:YYYY.\" and what\n"
    "failed to standard error. See pindravo(1) and picturedisc(5).\n"};

}  // namespace

int main(int argc, char** argv) {
  // RunPindravo is passed uncalled, so the arguments reach program_main before a run begins.
  return program_main(argc, argv, About, RunPindravo);
}
