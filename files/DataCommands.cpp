/*
 * Carries out the document side of reading, appending and saving a data file, and returns what the
 * window must show. Opening and appending share one routine and differ only in the replace flag.
 * Saving takes two calls, validation and then writing; the writing step does not validate again,
 * so the caller has to keep that order.
 */
#include "files/DataCommands.h"

#include "files/NetworkFile.h"
#include "model/Validation.h"

namespace telva {

namespace {

DataFileResult ReadDataFile(Document& doc, const std::string& path, bool replace, Page currentPage,
                            Dialogs& dialogs) {
  DataFileResult result;
  if (!ReadNetworkFile(doc, path, replace, dialogs)) {
    // Part of the file may be in the tables: they match no file and no analysis.
    doc.flags.DataModified = true;
    InvalidateResults(doc);
    dialogs.Error(kBadDataFileError);
    return result;
  }
  result.done = true;
  result.caption = DataFileCaption(path);
  result.settingsView = ApplySettings(doc.settings);
  doc.flags.DataModified = false;
  doc.flags.AnalysisStale = true;
  doc.resultsReport.clear();
  doc.analysisReport.clear();
  ShowResultColumns(doc, false);
  if (currentPage == Page::Calculation) {
    result.refreshCalculation = true;
  } else {
    result.page = Page::DataI;
  }
  return result;
}

}  // namespace

bool ConfirmDataLoss(const Document& doc, Dialogs& dialogs) {
  // The question is asked only when DataModified is set; unmodified data give true without a box.
  return !doc.flags.DataModified || dialogs.AskYesNo(kDataLossQuestion);
}

DataFileResult OpenDataFile(Document& doc, const std::string& path, Page currentPage,
                            Dialogs& dialogs) {
  return ReadDataFile(doc, path, true, currentPage, dialogs);
}

DataFileResult AppendDataFile(Document& doc, const std::string& path, Page currentPage,
                              Dialogs& dialogs) {
  return ReadDataFile(doc, path, false, currentPage, dialogs);
}

bool ValidateForSave(Document& doc, Dialogs& dialogs) {
  const TableValidation sources = ValidateTable(doc, TableKind::Sources, dialogs);
  // Both tables are validated before either result is looked at, so errors in the sources do not
  // keep the network table from being checked. When both have errors, only the message about the
  // sources is shown.
  const TableValidation network = ValidateTable(doc, TableKind::Network, dialogs);
  if (sources.hasErrors) {
    dialogs.Information(kSourceErrorsNotSaved);
    return false;
  }
  if (network.hasErrors) {
    dialogs.Information(kNetworkErrorsNotSaved);
    return false;
  }
  return true;
}

DataFileResult SaveDataFile(Document& doc, const std::string& path, Dialogs& dialogs) {
  DataFileResult result;
  if (!WriteNetworkFile(doc, path, dialogs)) {
    dialogs.Error(kSaveFailedError);
    return result;
  }
  result.done = true;
  result.caption = DataFileCaption(path);
  result.notice = kSavedNoticePrefix + path;
  // Cleared only once the write has succeeded, so that after a failed save ConfirmDataLoss still
  // asks about the unsaved changes.
  doc.flags.DataModified = false;
  return result;
}

}  // namespace telva
