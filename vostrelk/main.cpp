// SPDX-License-Identifier: MIT
// The entry of vostrelk, the disc-info builder.
#include "program/program.h"
#include "vostrelk.h"

namespace {

const ProgramAbout About = {
    "vostrelk",
    "Usage: vostrelk\n"
    "       vostrelk --help | --version\n"
    "\n"
    "The disc-info builder. Run it after sulkaren, in the working directory of an image\n"
    "set: it creates the disc information file data/INFO.PCD anew from the header\n"
    "template utils/HEADER.ORG, the header description utils/HEADER.DAT, the format list\n"
    "utils/FORMAT.DAT and the entry template utils/FILES116.ORG. On a terminal it shows an\n"
    "80 x 25 window and waits for a key at its end; otherwise it writes its screen to\n"
    "standard output as text.\n"
    "\n"
    "Exit codes: 0 done; 2 file not found; 3 path not found; 4 too many open files;\n"
    "5 access denied; 100 short read (a template too short); 101 short write; 201 more than\n"
    "116 images in the format list; 203 out of memory; 255 window closed, Ctrl+C, hang-up\n"
    "or SIGTERM; 64 an argument. A failure also writes \"Runtime error NNN at XXXX:YYYY.\"\n"
    "and what failed to standard error. See vostrelk(1) and picturedisc(5).\n"};

}  // namespace

int main(int argc, char** argv) {
  return program_main(argc, argv, About, RunVostrelk);
}
