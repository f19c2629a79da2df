// The message boxes the program shows: icons, captions and buttons, answered by a timer.
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

// Shows each message box for real and answers it from a timer. The call under test blocks while
// its box is open, so Answer queues a callback first; the box's own event loop then runs it. The
// callback copies what the box shows into a BoxSeen and clicks a button, which ends the call and
// lets the test compare both the look and the returned value.
struct BoxSeen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  QString text;
  QStringList buttons;
};

// Runs `show` and, once its box is up, records it and presses the button with `press`.
BoxSeen Answer(const std::function<void()>& show, QMessageBox::StandardButton press) {
  BoxSeen seen;
  QTimer::singleShot(0, [&seen, press] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.icon = box->icon();
    seen.caption = box->windowTitle();
    seen.text = box->text();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    // The pressed button must be one the box has, since button() gives null for a standard button
    // that was not added.
    box->button(press)->click();
  });
  show();
  return seen;
}

TEST(QtDialogsTest, QuestionsHaveAQuestionIconAndAnEmptyCaption) {
  QtDialogs dialogs;
  bool yes = false;
  const BoxSeen question =
      Answer([&] { yes = dialogs.AskYesNo("Czy może zniknąć?"); }, QMessageBox::Yes);
  EXPECT_TRUE(yes);
  EXPECT_EQ(question.icon, QMessageBox::Question);
  EXPECT_TRUE(question.caption.isEmpty());
  EXPECT_EQ(question.text, QString::fromUtf8("Czy może zniknąć?"));
  EXPECT_EQ(question.buttons.size(), 2);
  // The variable is still true from the first answer, so No has to overwrite it.
  Answer([&] { yes = dialogs.AskYesNo("Czy może zniknąć?"); }, QMessageBox::No);
  EXPECT_FALSE(yes);

  // Plain Answer means the helper function in this namespace, so the enum needs its qualifier.
  // Starting from Yes makes sure Cancel comes from the call.
  telva::Answer answer = telva::Answer::Yes;
  const BoxSeen three =
      Answer([&] { answer = dialogs.AskYesNoCancel("Suma?"); }, QMessageBox::Cancel);
  EXPECT_EQ(answer, telva::Answer::Cancel);
  EXPECT_EQ(three.icon, QMessageBox::Question);
  EXPECT_EQ(three.buttons.size(), 3);
}

TEST(QtDialogsTest, InformationHasOneOkButtonAndErrorsAnErrorIcon) {
  QtDialogs dialogs;
  const BoxSeen info =
      Answer([&] { dialogs.Information("Błąd w zapisie liczby: 1x"); }, QMessageBox::Ok);
  EXPECT_EQ(info.icon, QMessageBox::Information);
  EXPECT_EQ(info.buttons.size(), 1);
  const BoxSeen error = Answer([&] { dialogs.Error("Błąd zapisu."); }, QMessageBox::Ok);
  EXPECT_EQ(error.icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace telva::test
