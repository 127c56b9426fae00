// SPDX-License-Identifier: MIT
// The entry of discset.
#include "discset.h"

int main(int argc, char** argv) {
  return RunDiscset(argc, argv);
}
