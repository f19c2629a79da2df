/*
 * Drives a real main window from the tests with nobody at the keyboard: file dialogs are answered
 * from a queue, and clicks and keys are sent to the widgets. SetUp builds a fresh window over the
 * fixture's scripted dialogs and files, TearDown destroys it. Answers have to be queued before the
 * action that asks for them, and they are used first in, first out. A file dialog with no answer
 * left fails the test and then counts as cancelled.
 */
#include "tests/ui/UiTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace telva::test {

std::optional<std::string> ScriptedFiles::Open(const FileDialogRequest& request) {
  return Next(false, request);
}

std::optional<std::string> ScriptedFiles::Save(const FileDialogRequest& request) {
  return Next(true, request);
}

std::optional<std::string> ScriptedFiles::Next(bool save, const FileDialogRequest& request) {
  // Recorded before the answer is looked up, so a test sees the request even when nothing was
  // prepared for it.
  m_requests.push_back({save, request});
  if (m_answers.empty()) {
    ADD_FAILURE() << "Okno pliku bez przygotowanej odpowiedzi: " << request.title;
    return std::nullopt;
  }
  std::optional<std::string> answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

void WindowTest::SetUp() {
  m_window = std::make_unique<TEd>(dialogs, files);
  m_window->show();
  m_window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

void WindowTest::TearDown() {
  // Closing questions are the closing tests' business.
  m_window->Doc().flags = StateFlags{};
  m_window.reset();
}

void WindowTest::OpenData(const std::string& path) {
  // The question comes only for modified data; an answer prepared without need would stay queued
  // for a later question.
  if (doc().flags.DataModified) dialogs.Prepare(Answer::Yes);
  files.Prepare(path);
  window().OpenDataClick();
}

QPoint WindowTest::CellCentre(TableView* view, int row, int col) {
  // Grid row 1 is model row 0. Without the scroll a cell out of view would give a point outside
  // the viewport.
  const QModelIndex index = view->model()->index(row - 1, col);
  view->scrollTo(index);
  return view->visualRect(index).center();
}

void WindowTest::ClickCell(TableView* view, int row, int col) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(view, row, col));
}

void WindowTest::TypeIntoCell(TableView* view, int row, int col, const QString& text) {
  ClickCell(view, row, col);
  view->edit(view->model()->index(row - 1, col));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // With no line edit in focus the open editor is looked up among the viewport's children.
  if (editor == nullptr) editor = view->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, text);
  // Messages about the typed text come once the keys have been handled.
  QCoreApplication::processEvents();
}

QAction* MenuItem(TEd& window, const char* menuTitle, const char* itemText) {
  for (QAction* menu : window.menuBar()->actions()) {
    if (menu->text() != QString::fromUtf8(menuTitle)) continue;
    for (QAction* item : menu->menu()->actions()) {
      if (item->text() == QString::fromUtf8(itemText)) return item;
    }
  }
  ADD_FAILURE() << menuTitle << " / " << itemText;
  return nullptr;
}

std::string ExampleNetwork() { return std::string(TELVA_EXAMPLES) + "/siec-przykladowa.tlv"; }

}  // namespace telva::test
