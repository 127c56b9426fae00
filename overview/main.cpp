// The entry of pindravo, the overview builder.
#include "pindravo.h"

int main() {
  return RunPindravo();
}
