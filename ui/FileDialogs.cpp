/*
 * Runs the open and save dialogs and carries the folder from one to the next. Open and Save both
 * end in Run, which takes its start folder from DialogFolder and its file types from Filters or,
 * when the request brings a list of its own, from NameFilters. An accepted choice updates
 * m_folder, so the next dialog of either kind starts there; a cancelled one leaves it alone.
 */
#include "ui/FileDialogs.h"

#include "files/Catalogues.h"
#include "files/DataCommands.h"
#include "files/EpanetInp.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>

namespace telva {

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Qt reads the patterns between the parentheses, separated by blanks; the save filter's name
// lists them with a comma.
QStringList Filters(bool save) {
  QStringList filters;
  // The order must follow the FileFilter positions: EPANET is fifth when opening but fourth when
  // saving, where GRADEX is left out.
  filters << Q(kPipeCatalogueFilter) << Q(kPumpCatalogueFilter);
  if (save) {
    filters << Q(kSaveDataFilter).replace("(*.tlv,*.dan)", "(*.tlv *.dan)");
  } else {
    filters << Q(kOpenDataFilter) << Q("Import z GRADEX (*.grx)");
  }
  filters << Q(kEpanetFilter);
  filters << Q("Wszystkie pliki (*.*)");
  return filters;
}

// The dialog's list of files with the dates of their last change in Polish: the list itself
// takes them from the environment's locale, which may be none (LANG unset or C).
class PolishDates : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    // QFileSystemModel's columns are name, size, type and date, counted from 0.
    constexpr int kDateColumn = 3;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && index.column() == kDateColumn && files != nullptr) {
      // The index belongs to this proxy; the file model only understands its own, hence the
      // mapping.
      const QDateTime changed = files->lastModified(mapToSource(index));
      if (changed.isValid()) return PolishLocale().toString(changed, QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

QLocale PolishLocale() { return QLocale(QLocale::Polish, QLocale::Poland); }

// Splits at the bars, then joins the parts in pairs: "A|*.x;*.y|B|*.*" gives "A (*.x *.y)" and "B
// (*.*)".
std::vector<std::string> NameFilters(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // With <= a list ending in a bar still yields its empty last part.
  while (from <= filter.size()) {
    const std::size_t bar = filter.find('|', from);
    parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  std::vector<std::string> filters;
  // A name left without a pattern is dropped, so an empty text gives no filters.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns = parts[i + 1];
    for (char& ch : patterns) {
      if (ch == ';') ch = ' ';
    }
    filters.push_back(parts[i] + " (" + patterns + ")");
  }
  return filters;
}

std::string DialogFolder(const FileDialogRequest& request, const std::string& lastFolder) {
  if (!request.fileName.empty()) {
    const QFileInfo offered(QString::fromStdString(request.fileName));
    // A relative name says nothing about a folder, so it is passed over; the file itself need not
    // exist.
    if (offered.isAbsolute() && offered.absoluteDir().exists()) {
      return offered.absolutePath().toStdString();
    }
  }
  return lastFolder;
}

QtFileChooser::QtFileChooser(QWidget* parent, std::string startFolder)
    : m_parent(parent), m_folder(std::move(startFolder)) {}

std::optional<std::string> QtFileChooser::Open(const FileDialogRequest& request) {
  return Run(request, false);
}

std::optional<std::string> QtFileChooser::Save(const FileDialogRequest& request) {
  return Run(request, true);
}

std::optional<std::string> QtFileChooser::Run(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(m_parent, QString::fromStdString(request.title),
                     QString::fromStdString(DialogFolder(request, m_folder)));
  // Qt's own dialog, whose list can show Polish dates; the names of the file types are Polish
  // by the program's locale (PolishLocale, set at start-up).
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The proxy is a child of the dialog and is deleted with it when Run returns.
  dialog.setProxyModel(new PolishDates(&dialog));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The option is a negative one: false for saving, so that Qt asks before overwriting.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
  QStringList filters = Filters(save);
  if (!request.filter.empty()) {
    filters.clear();
    for (const std::string& f : NameFilters(request.filter)) filters << QString::fromStdString(f);
  }
  dialog.setNameFilters(filters);
  // From 1-based to 0-based: kFilterData (3) selects filters[2]. A position outside the list
  // leaves Qt's own choice.
  const int index = request.filterIndex - 1;
  if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
  if (!request.defaultExtension.empty()) {
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  }
  if (!request.fileName.empty()) {
    // Only the bare name is offered, since DialogFolder has already settled the folder.
    dialog.selectFile(QFileInfo(QString::fromStdString(request.fileName)).fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().front();
  m_folder = QFileInfo(path).absolutePath().toStdString();
  return path.toStdString();
}

}  // namespace telva
