// The main window as the tests drive it: scripted message boxes and file dialogs.
#pragma once

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "ui/Edycja.h"
#include "ui/FileDialogs.h"
#include "ui/GridView.h"

#include <QAction>
#include <QModelIndex>
#include <QPoint>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace telva::test {

// File dialogs answered from a prepared list; records every request.
class ScriptedFiles : public FileChooser {
public:
  std::optional<std::string> Open(const FileDialogRequest& request) override;
  std::optional<std::string> Save(const FileDialogRequest& request) override;

  // The next dialog returns `path`; none cancels it.
  void Prepare(std::optional<std::string> path) { m_answers.push_back(std::move(path)); }

  struct Request {
    bool save;
    FileDialogRequest request;
  };
  const std::vector<Request>& requests() const { return m_requests; }

private:
  std::optional<std::string> Next(bool save, const FileDialogRequest& request);

  std::deque<std::optional<std::string>> m_answers;
  std::vector<Request> m_requests;
};

// A shown main window per test.
class WindowTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  TEd& window() { return *m_window; }
  Document& doc() { return m_window->Doc(); }

  // Opens a data file through "Odczyt danych z pliku (*.tlv)".
  void OpenData(const std::string& path);
  // Clicks a cell of a view (grid coordinates: row 1 is the first data row).
  static void ClickCell(TableView* view, int row, int col);
  // Types text into a cell as the user does: the editor opened, the keys typed one by one,
  // then the messages about them shown.
  static void TypeIntoCell(TableView* view, int row, int col, const QString& text);
  static QPoint CellCentre(TableView* view, int row, int col);
  // A control of the window by its name.
  template <typename T>
  T* Control(const char* name) {
    T* control = m_window->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  ScriptedDialogs dialogs;
  ScriptedFiles files;
  TempDir temp;

private:
  std::unique_ptr<TEd> m_window;
};

// An item of a menu of the window's menu bar, both by their texts (with the "&").
QAction* MenuItem(TEd& window, const char* menuTitle, const char* itemText);

// The bundled example network.
std::string ExampleNetwork();

}  // namespace telva::test
