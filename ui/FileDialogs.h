// The open and save dialogs of the main window's file commands, behind an interface so that
// tests answer them. One open and one save dialog serve every command; both start in the
// program's folder and then in the folder of the last file chosen.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;
class QLocale;

namespace telva {

// Positions in the filter list (1-based, as the commands give them).
enum FileFilter {
  kFilterPipes = 1,
  kFilterPumps = 2,
  kFilterData = 3,
  kFilterGradex = 4,  // open dialog only
  kFilterEpanetOpen = 5,
  kFilterEpanetSave = 4,  // the save dialog lists no GRADEX files
};

struct FileDialogRequest {
  std::string title;
  int filterIndex = kFilterData;
  std::string fileName;          // offered name (the last one used by this kind of command)
  std::string defaultExtension;  // without the dot; empty for none
  // A filter list of its own instead of the commands' one: "name|pattern|name|pattern...",
  // filterIndex then counting in it.
  std::string filter = {};
};

// The filter list "name|pattern|..." as Qt's name filters "name (pattern)".
std::vector<std::string> NameFilters(const std::string& filter);

// The locale of the program's texts and of Qt's dialogs, whatever the environment's: Polish.
QLocale PolishLocale();

class FileChooser {
public:
  virtual ~FileChooser() = default;
  // The chosen path, or none when the user cancelled.
  virtual std::optional<std::string> Open(const FileDialogRequest& request) = 0;
  // The save dialog asks before overwriting an existing file.
  virtual std::optional<std::string> Save(const FileDialogRequest& request) = 0;
};

// The folder a dialog starts in: that of the offered file when it names one that exists,
// otherwise the folder of the last file chosen (at first the program's folder).
std::string DialogFolder(const FileDialogRequest& request, const std::string& lastFolder);

class QtFileChooser : public FileChooser {
public:
  // `startFolder`: the program's folder.
  QtFileChooser(QWidget* parent, std::string startFolder);
  void SetParent(QWidget* parent) { m_parent = parent; }

  std::optional<std::string> Open(const FileDialogRequest& request) override;
  std::optional<std::string> Save(const FileDialogRequest& request) override;

private:
  std::optional<std::string> Run(const FileDialogRequest& request, bool save);

  QWidget* m_parent;
  std::string m_folder;  // initial folder of both dialogs
};

}  // namespace telva
