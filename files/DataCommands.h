// The three data-file commands of the "&Plik" menu as document operations: "Odczyt danych z
// pliku (*.tlv)", "Dołączanie danych z pliku (*.tlv)" and "Zapis &danych do pliku". The file
// dialogs belong to the window: it asks the first step of a command, shows its dialog with
// the texts below, then runs the second step with the chosen path and applies the result.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Settings.h"

#include <optional>
#include <string>

namespace telva {

inline constexpr const char* kDataLossQuestion =
    "Odczyt danych spowoduje zniknięcie aktualnych danych. Czy mogą zniknąć?";
inline constexpr const char* kBadDataFileError = "Podany plik nie zawiera poprawnych danych";
inline constexpr const char* kSourceErrorsNotSaved =
    "Błędy w tabeli źródeł. Dane nie zostały zapisane!";
inline constexpr const char* kNetworkErrorsNotSaved =
    "Błędy w Tabeli Opisu Sieci. Dane nie zostały zapisane!";
inline constexpr const char* kSaveFailedError =
    "Błąd zapisu. Zmiana dokonana w danych nie została zapisana.";
inline constexpr const char* kSavedNoticePrefix = "Dane zostały poprawnie zapisane w pliku ";

// Texts of the file dialogs (the data filter is the third of the filter list).
inline constexpr const char* kOpenDataTitle = "Odczyt nowych danych z pliku .tlv";
inline constexpr const char* kAppendDataTitle = "Dołączanie danych z pliku .tlv";
inline constexpr const char* kOpenDataFilter = "Dane do obliczeń (*.tlv)";
inline constexpr const char* kSaveDataTitle = "Zapis danych do pliku";
inline constexpr const char* kSaveDataFilter = "Dane do obliczeń (*.tlv,*.dan)";
inline constexpr const char* kDataFileExtension = "tlv";

// What the window does after a command's second step.
struct DataFileResult {
  bool done = false;    // the file was read or written whole
  std::string caption;  // new window caption when done ("TELVA 14.1 - <path>")
  std::string notice;   // text for the notice panel (7 s) after a save
  // After a read: the page to make current ("Dane cz.I", with focus on the object edit and
  // the menus "&Edycja", "&Narzędzia" and "Szukaj" hidden); none when the "Obliczenia" page
  // stays current and the window must recompute the schematic extent and run the
  // preliminary analysis instead (refreshCalculation). In both cases the results are hidden:
  // report labels cleared, "Rozkłady", "Rzędne linii ciśnień" and "Wydruk tabeli
  // wyników..." disabled.
  std::optional<Page> page;
  bool refreshCalculation = false;
  SettingsView settingsView;  // what the settings page shows after a read
};

// First step of "Odczyt danych z pliku (*.tlv)": with unsaved changes asks whether they may
// be lost. False cancels the command (no file dialog).
bool ConfirmDataLoss(const Document& doc, Dialogs& dialogs);

// Second step of "Odczyt danych z pliku (*.tlv)": replaces the data by the file's.
DataFileResult OpenDataFile(Document& doc, const std::string& path, Page currentPage,
                            Dialogs& dialogs);

// "Dołączanie danych z pliku (*.tlv)" (no first step): appends the file's sources, rows and
// route nodes; its header replaces the settings.
DataFileResult AppendDataFile(Document& doc, const std::string& path, Page currentPage,
                              Dialogs& dialogs);

// First step of "Zapis &danych do pliku": validates the sources and the network table. False
// (with its message) when either has errors: nothing is saved and no dialog is shown.
bool ValidateForSave(Document& doc, Dialogs& dialogs);

// Second step of "Zapis &danych do pliku": writes the file. On failure the old file stays,
// the error box is shown and DataModified stays as it was.
DataFileResult SaveDataFile(Document& doc, const std::string& path, Dialogs& dialogs);

}  // namespace telva
