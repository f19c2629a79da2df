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

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef TELVA_PRINTING_TOOL
  if (telva::BatchRunPrints(args)) return telva::ExecSiblingTool(TELVA_PRINTING_TOOL, argv, stderr);
#endif
  telva::RunBatchToExit(args, stdout, stderr);
}
