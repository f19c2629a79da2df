#include "ui/TypingDialogs.h"

#include <QTimer>

namespace telva {

void TypingDialogs::Information(const std::string& text) { Queue(false, text); }

void TypingDialogs::Error(const std::string& text) { Queue(true, text); }

bool TypingDialogs::AskYesNo(const std::string& text) {
  Flush();
  return m_shown.AskYesNo(text);
}

Answer TypingDialogs::AskYesNoCancel(const std::string& text) {
  Flush();
  return m_shown.AskYesNoCancel(text);
}

bool TypingDialogs::AskYesNoDefaultNo(const std::string& text) {
  Flush();
  return m_shown.AskYesNoDefaultNo(text);
}

void TypingDialogs::Queue(bool error, const std::string& text) {
  m_pending.emplace_back(error, text);
  if (m_scheduled) return;
  m_scheduled = true;
  QTimer::singleShot(0, &m_context, [this] { Flush(); });
}

void TypingDialogs::Flush() {
  m_scheduled = false;
  // A message shown may lead to another check; it queues behind the ones taken here.
  std::vector<std::pair<bool, std::string>> pending;
  pending.swap(m_pending);
  for (const auto& [error, text] : pending) {
    if (error) {
      m_shown.Error(text);
    } else {
      m_shown.Information(text);
    }
  }
}

}  // namespace telva
