// telva-calc-print: telva-calc with the PDF printouts, painted by the Qt half of the reports
// without a display. telva-calc runs it for the runs that print; its options, messages and
// exit statuses are those of telva-calc.
#include "app/BatchPrint.h"
#include "app/BatchRun.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The toolkit's own notes (a missing runtime folder, fonts, the offscreen platform) are no
// lines of the tool: its errors are its own messages. Only a fatal one still ends the run.
void DropToolkitMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) return;
  std::fputs(message.toLocal8Bit().constData(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(DropToolkitMessages);
  std::vector<std::string> args(argv + 1, argv + argc);
  return telva::RunBatch(args, stdout, stderr, telva::WriteBatchSchematic, telva::WriteBatchPiezo,
                         telva::WriteBatchReport);
}
