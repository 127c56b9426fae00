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
    "The disc-info builder. Run it after sulkaren, in the working directory of an\n"
    "image set: it creates the disc information file data/INFO.PCD anew from the\n"
    "header template utils/HEADER.ORG, the header description utils/HEADER.DAT, the\n"
    "format list utils/FORMAT.DAT and the entry template utils/FILES116.ORG. On a\n"
    "terminal it shows an 80 x 25 window and waits for a key at its end; otherwise\n"
    "it writes its screen to standard output as text.\n"
    "\n"
    "Exit codes: 0 done; 2 file not found; 3 path not found; 4 too many open files;\n"
    "5 access denied; 100 short read (a template too short); 101 short write; 201\n"
    "more than 116 images in the format list; 203 out of memory; 255 window closed,\n"
    "Ctrl+C, hang-up or SIGTERM; 64 an argument. A failure also writes \"Runtime\n"
    "error NNN at XXXX:YYYY.\" and what failed to standard error. See vostrelk(1) and\n"
    "picturedisc(5).\n"};

}  // namespace

int main(int argc, char** argv) {
  return program_main(argc, argv, About, RunVostrelk);
}
