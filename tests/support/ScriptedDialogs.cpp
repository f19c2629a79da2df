/*
 * Appends the kind and text of a call to one list before an answer is looked up, so a question is
 * on record even when none was prepared. Both question methods take from the same queue, oldest
 * first, so answers must be prepared in the order of the questions.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace telva::test {

void ScriptedDialogs::Information(const std::string& text) {
  m_shown.push_back({Kind::Information, text});
}

void ScriptedDialogs::Error(const std::string& text) { m_shown.push_back({Kind::Error, text}); }

bool ScriptedDialogs::AskYesNo(const std::string& text) {
  m_shown.push_back({Kind::YesNo, text});
  // Any answer other than Yes comes back as false.
  return NextAnswer(text) == Answer::Yes;
}

Answer ScriptedDialogs::AskYesNoCancel(const std::string& text) {
  m_shown.push_back({Kind::YesNoCancel, text});
  return NextAnswer(text);
}

std::vector<std::string> ScriptedDialogs::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(m_shown.size());
  for (const Shown& s : m_shown) texts.push_back(s.text);
  return texts;
}

Answer ScriptedDialogs::NextAnswer(const std::string& question) {
  if (m_answers.empty()) {
    ADD_FAILURE() << "Pytanie bez przygotowanej odpowiedzi: " << question;
    return Answer::No;
  }
  Answer a = m_answers.front();
  m_answers.pop_front();
  return a;
}

}  // namespace telva::test
