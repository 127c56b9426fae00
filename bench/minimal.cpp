// SPDX-License-Identifier: MIT
// The least a program of this build costs: start, end, nothing between.
int main() {
  return 0;
}
