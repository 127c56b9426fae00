// The entry of vostrelk, the disc-info builder.
#include "vostrelk.h"

int main() {
  return RunVostrelk();
}
