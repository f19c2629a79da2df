// A Dialogs for tests: records every text shown and answers questions from a prepared
// script. A question with no prepared answer fails the test and is answered No.
#pragma once

#include "model/Dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace telva::test {

class ScriptedDialogs : public Dialogs {
public:
  enum class Kind { Information, Error, YesNo, YesNoCancel };
  struct Shown {
    Kind kind;
    std::string text;
  };

  void Information(const std::string& text) override;
  void Error(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;

  // Prepares the answer to the next question.
  void Prepare(Answer answer) { m_answers.push_back(answer); }

  const std::vector<Shown>& shown() const { return m_shown; }
  // Texts of everything shown, in order.
  std::vector<std::string> Texts() const;
  void Clear() { m_shown.clear(); }
  bool AnswersLeft() const { return !m_answers.empty(); }

private:
  Answer NextAnswer(const std::string& question);

  std::vector<Shown> m_shown;
  std::deque<Answer> m_answers;
};

}  // namespace telva::test
