// telva-calc: the calculation of a network without a display. It does what a user does in
// the window: reads the files, turns to the calculation page, presses the calculation
// buttons, and writes the reports asked for. It links no Qt: a run that asks for a PDF
// printout is handed over, arguments unchanged, to telva-calc-print beside it.
#include "app/BatchRun.h"
#ifdef TELVA_PRINTING_TOOL
#include "app/PrintingTool.h"
#endif

#include <cstdio>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // One heap for every thread: the calculation's threads allocate little, and a heap of their
  // own would keep what they free apart from the rest, raising the peak by a megabyte.
  mallopt(M_ARENA_MAX, 1);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef TELVA_PRINTING_TOOL
  if (telva::BatchRunPrints(args)) return telva::ExecSiblingTool(TELVA_PRINTING_TOOL, argv, stderr);
#endif
  telva::RunBatchToExit(args, stdout, stderr);
}
