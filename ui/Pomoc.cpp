#include "ui/Pomoc.h"

#include "ui/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>

// The pages are compiled into the window library; a static library must register them.
static void InitHelpResources() { Q_INIT_RESOURCE(help); }

namespace telva {

namespace {

struct Topic {
  int context;
  const char* title;
  const char* popup;
};

constexpr std::array<Topic, kHelpContexts.size()> kTopics = {{
    {10, "Spis treści", "Spis treści pomocy programu TELVA."},
    {40, "Strona tytułowa", "Strona tytułowa: przewodnik po zakładkach i koniec pracy."},
    {50, "Katalog rur", "Katalog rur: średnice nominalne, średnice zewnętrzne i grubości ścian."},
    {60, "Katalog pomp", "Katalog pomp: charakterystyki pomp podane punktami."},
    {70, "Dane cz.I",
     "Dane cz.I: ustawienia sieci, rodzaj cieczy, kryterium doboru średnic i tabela źródeł."},
    {80, "Tabela opisu sieci", "Tabela opisu sieci: jeden wiersz na każdy odcinek rury."},
    {82, "Moja trasa", "Moja trasa: kolejne węzły trasy, wzdłuż której rysuje się linię ciśnień."},
    {83, "Obliczenia", "Obliczenia: analiza danych, trzy warianty obliczeń i raporty."},
    {85, "Menu programu",
     "Menu programu: pliki, cofanie zmian, edycja tabeli, szukanie węzłów, narzędzia i pomoc."},
    {110, "Edytor oporów miejscowych", "Opory miejscowe odcinka: kształtki i urządzenia."},
    {120, "Edytor przyłączy",
     "Przyłącza: rozbiór odcinka lub węzła złożony z przyłączy, odgałęzień i wodomierzy."},
    {130, "Schemat sieci",
     "Schemat sieci: rysunek odcinków i węzłów, po obliczeniach w kolorach wyników."},
    {140, "Wykresy piezometryczne", "Wykresy piezometryczne: linie ciśnień i terenu wzdłuż tras."},
}};

// Returns a pointer into the static table, or null for an unknown number; HasHelpPage and
// HelpPopupText both rest on this null.
const Topic* FindTopic(int context) {
  const auto* topic = std::find_if(kTopics.begin(), kTopics.end(),
                                   [context](const Topic& t) { return t.context == context; });
  return topic == kTopics.end() ? nullptr : topic;
}

// The context of a page address (qrc:/help/kontekst-<n>.html), 0 when it is none.
int ContextOf(const QUrl& url) {
  QString name = url.fileName();
  if (!name.startsWith("kontekst-") || !name.endsWith(".html")) return 0;
  // Cuts the 9 characters of the prefix and the 5 of the suffix: "kontekst-110.html" has 17, so 3
  // are left, "110". The two checks above guarantee at least 14 characters, so the length is not
  // negative.
  name = name.mid(9, name.size() - 9 - 5);
  bool ok = false;
  const int context = name.toInt(&ok);
  return ok ? context : 0;
}

}  // namespace

QUrl HelpPageUrl(int context) {
  return QUrl(QStringLiteral("qrc:/help/kontekst-%1.html").arg(context));
}

bool HasHelpPage(int context) { return FindTopic(context) != nullptr; }

QString HelpPopupText(int context) {
  const Topic* topic = FindTopic(context);
  return topic == nullptr ? QString() : QString::fromUtf8(topic->popup);
}

void BindHelpKey(QWidget* window, std::function<void()> open) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, window, std::move(open));
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_home(parent),
      m_topics(new QListWidget),
      m_browser(new QTextBrowser) {
  InitHelpResources();
  setObjectName("Pomoc");
  setWindowTitle(QString::fromUtf8("TELVA – pomoc"));
  for (const Topic& topic : kTopics) {
    auto* item = new QListWidgetItem(QString::fromUtf8(topic.title), m_topics);
    item->setData(Qt::UserRole, topic.context);
  }
  m_browser->setObjectName("HelpBrowser");
  m_browser->setOpenLinks(true);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(m_topics);
  splitter->addWidget(m_browser);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
  connect(m_topics, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowContext(item->data(Qt::UserRole).toInt()); });
  connect(m_topics, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowContext(item->data(Qt::UserRole).toInt()); });
  // Links between the pages keep the list in step.
  connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    const int context = ContextOf(url);
    if (context == 0) return;
    m_context = context;
    for (int i = 0; i < m_topics->count(); ++i) {
      if (m_topics->item(i)->data(Qt::UserRole).toInt() == context) {
        const QSignalBlocker block(m_topics);
        m_topics->setCurrentRow(i);
      }
    }
  });
  // Escape closes the help, wherever the keyboard is in it.
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  close->setContext(Qt::WindowShortcut);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  resize(760, 520);
}

void HelpWindow::Reparent(QWidget* owner) {
  if (owner == parentWidget()) return;
  if (parentWidget() != nullptr && parentWidget() != m_home)
    parentWidget()->removeEventFilter(this);
  const bool visible = isVisible();
  const QRect place = geometry();
  setParent(owner, Qt::Window);
  if (owner != m_home && owner != nullptr) owner->installEventFilter(this);
  if (visible) {
    setGeometry(place);
    show();
  }
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // The modal window it was opened over closed: the help stays open, back with the window
  // it was made for.
  if (watched == parentWidget() && parentWidget() != m_home && event->type() == QEvent::Hide) {
    Reparent(m_home);
    // Under it there may be another modal window, which blocks the window it was made for.
    QTimer::singleShot(0, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (isVisible() && modal != nullptr && modal != this) Reparent(modal);
    });
  }
  return QWidget::eventFilter(watched, event);
}

// Escape that reaches the window itself (its shortcut waits for the window to be active).
void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HelpWindow::ShowContext(int context) {
  if (!HasHelpPage(context)) context = kHelpContexts.front();
  m_context = context;
  m_browser->setSource(HelpPageUrl(context));
  // A modal window blocks every window but its own: the help opened from one is its window.
  QWidget* modal = QApplication::activeModalWidget();
  Reparent(modal != nullptr && modal != this ? modal : m_home);
  // Opened over the window it is asked from, and never partly off the screen.
  if (!isVisible())
    PlaceWindow(this, parentWidget() != nullptr ? parentWidget()->window() : nullptr);
  show();
  raise();
  activateWindow();
}

}  // namespace telva
