// The help of the program: our HTML pages, one per help context number, compiled in as
// resources and shown in the help window; a short popup text per context.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>

class QListWidget;
class QTextBrowser;

namespace telva {

// Every context number a page of the help exists for: 10 the contents, the seven pages of the
// main window, 85 the menus, then the sub-editors and the drawings.
inline constexpr std::array<int, 13> kHelpContexts = {10, 40, 50,  60,  70,  80, 82,
                                                      83, 85, 110, 120, 130, 140};

// qrc:/help/kontekst-<context>.html
QUrl HelpPageUrl(int context);
// True when the help has a page for the context.
bool HasHelpPage(int context);
// The popup text of a context; empty for an unknown context.
QString HelpPopupText(int context);

// F1 in `window` (one of the program's dialogs) calls `open`.
void BindHelpKey(QWidget* window, std::function<void()> open);

// The help window: the list of topics beside the page of the context opened last. Asked
// from a modal window it opens over that window and takes clicks and keys while the modal
// window stays open; when the modal window closes it goes back to the window it was made for.
class HelpWindow : public QWidget {
  Q_OBJECT

public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the page of the context and brings the window to the front. An unknown context
  // shows the contents.
  void ShowContext(int context);

  int CurrentContext() const { return m_context; }
  QTextBrowser* Browser() const { return m_browser; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // Makes `owner` the window the help belongs to, keeping its place and visibility.
  void Reparent(QWidget* owner);

  QWidget* m_home;
  QListWidget* m_topics;
  QTextBrowser* m_browser;
  int m_context = 0;
};

}  // namespace telva
