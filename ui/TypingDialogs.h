// Messages of a check made while a key is being handled (a cell or an edit checked at every
// keystroke). They are shown once the key's handling is over, from the event loop: a message
// box runs an event loop of its own, and inside a widget's key handler that loop could close
// and delete the very widget whose handler is still running.
#pragma once

#include "model/Dialogs.h"

#include <QObject>

#include <string>
#include <utility>
#include <vector>

namespace telva {

class TypingDialogs : public Dialogs {
public:
  // `shown` shows the messages; it outlives this object.
  explicit TypingDialogs(Dialogs& shown) : m_shown(shown) {}

  void Information(const std::string& text) override;
  void Error(const std::string& text) override;
  // A question needs its answer at once: the waiting messages go first, then it is asked.
  bool AskYesNo(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;
  bool AskYesNoDefaultNo(const std::string& text) override;

  // Shows the waiting messages now, in the order they came.
  void Flush();
  bool HasPending() const { return !m_pending.empty(); }

private:
  void Queue(bool error, const std::string& text);

  Dialogs& m_shown;
  std::vector<std::pair<bool, std::string>> m_pending;
  bool m_scheduled = false;
  // Owns the scheduled showing: it is dropped when this object goes away.
  QObject m_context;
};

}  // namespace telva
