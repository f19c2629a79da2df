/*
 * Shows the program's messages and questions as modal Qt message boxes; each call blocks in exec()
 * until the user closes the box. Both Yes/No questions go through Ask and differ only in the
 * default button. The answer buttons get their Polish texts here, so they do not depend on Qt's
 * translation files.
 */
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace telva {

namespace {

// Message boxes carry the program's title, questions an empty caption.
constexpr const char* kBoxTitle = "TELVA";

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A box raised over an open modal dialog must belong to that dialog, or it could end up behind it.
QWidget* Owner(QWidget* parent) {
  QWidget* active = QApplication::activeModalWidget();
  return active != nullptr ? active : parent;
}

}  // namespace

void QtDialogs::Information(const std::string& text) {
  QMessageBox box(QMessageBox::Information, kBoxTitle, Text(text), QMessageBox::Ok,
                  Owner(m_parent));
  box.exec();
}

void QtDialogs::Error(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, kBoxTitle, Text(text), QMessageBox::Ok, Owner(m_parent));
  box.exec();
}

bool QtDialogs::AskYesNo(const std::string& text) { return Ask(text, false); }

bool QtDialogs::AskYesNoDefaultNo(const std::string& text) { return Ask(text, true); }

bool QtDialogs::Ask(const std::string& text, bool defaultNo) {
  QMessageBox box(QMessageBox::Question, QString(), Text(text), QMessageBox::Yes | QMessageBox::No,
                  Owner(m_parent));
  box.button(QMessageBox::Yes)->setText("&Tak");
  box.button(QMessageBox::No)->setText("&Nie");
  if (defaultNo) box.setDefaultButton(QMessageBox::No);
  // Escape counts as No here, the only button with a No role, so a dismissed question gives false.
  return box.exec() == QMessageBox::Yes;
}

Answer QtDialogs::AskYesNoCancel(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QString(), Text(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Owner(m_parent));
  box.button(QMessageBox::Yes)->setText("&Tak");
  box.button(QMessageBox::No)->setText("&Nie");
  box.button(QMessageBox::Cancel)->setText("Anuluj");
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Escape and closing the box arrive here as Cancel, so dismissing the question is not taken
    // for a No.
    default: return Answer::Cancel;
  }
}

}  // namespace telva
