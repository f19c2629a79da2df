// telva-calc: the calculation of a network without a display. It does what a user does in
// the window: reads the files, turns to the calculation page, presses the calculation
// buttons, and writes the reports asked for.
#include "app/BatchRun.h"
#ifdef TELVA_BATCH_PRINTING
#include "app/BatchPrint.h"
#endif

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef TELVA_BATCH_PRINTING
  return telva::RunBatch(args, stdout, stderr, telva::WriteBatchSchematic, telva::WriteBatchPiezo,
                         telva::WriteBatchReport);
#else
  return telva::RunBatch(args, stdout, stderr);
#endif
}
