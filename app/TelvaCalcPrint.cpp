// telva-calc-print: telva-calc with the PDF printouts, painted by the Qt half of the reports
// without a display. telva-calc runs it for the runs that print; its options, messages and
// exit statuses are those of telva-calc.
#include "app/BatchPrint.h"
#include "app/BatchRun.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return telva::RunBatch(args, stdout, stderr, telva::WriteBatchSchematic, telva::WriteBatchPiezo,
                         telva::WriteBatchReport);
}
