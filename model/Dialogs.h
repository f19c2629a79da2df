// How the program tells the user something or asks a question. Every routine that must
// inform or ask takes a Dialogs&; the desktop program shows message boxes, tests use a
// scripted fake.
#pragma once

#include <string>

namespace telva {

enum class Answer { Yes, No, Cancel };

class Dialogs {
public:
  virtual ~Dialogs() = default;

  // Information box with one OK button (input errors, notices).
  virtual void Information(const std::string& text) = 0;
  // Error box (failed file operations).
  virtual void Error(const std::string& text) = 0;
  // Yes/No question with a question icon and an empty caption; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // Yes/No/Cancel question with a question icon and an empty caption.
  virtual Answer AskYesNoCancel(const std::string& text) = 0;
  // A Yes/No question whose Yes gives up unsaved work: No, which keeps it, is the default
  // answer, so that Enter never discards anything. True for Yes.
  virtual bool AskYesNoDefaultNo(const std::string& text) { return AskYesNo(text); }
};

// Shows nothing and answers No: for routines called where no one is asked (a lookup
// without messages, the fuzz targets).
class SilentDialogs : public Dialogs {
public:
  void Information(const std::string&) override {}
  void Error(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  Answer AskYesNoCancel(const std::string&) override { return Answer::No; }
};

}  // namespace telva
