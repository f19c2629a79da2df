// telva-calc: the calculation of a network without a display. It does what a user does in
// the window: reads the files, turns to the calculation page, presses the calculation
// buttons, and writes the reports asked for.
#include "app/BatchRun.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return telva::RunBatch(args, stdout, stderr);
}
