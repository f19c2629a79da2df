/*
 * Shows the piezometric chart of one route at a time beside a list of routes, steps through them
 * and prints the selected ones. List rows and m_routes are filled together by CollectRoutes and
 * share their indices, so a row number is also a route number. Redraw only marks the kept drawing
 * as stale and asks for a repaint; the paint event then calls Drawing, which rebuilds the
 * primitives if needed and returns them. Messages raised while drawing are stored and shown later
 * from a timer. Hiding the window empties the list and the routes, so CollectRoutes has to run
 * before each showing, as Open does.
 */
#include "ui/Upiezo.h"

#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"
#include "reports/PiezoChart.h"
#include "reports/PiezoPages.h"
#include "reports/PiezoPrint.h"
#include "reports/SchematicPrint.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace telva {

using qtdraw::Q;

namespace {

constexpr int kHelpContext = 140;
constexpr int kItemHeight = 17;

// Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press one
// of them; hence the switch-off here.
QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(Q(caption), parent);
  button->setObjectName(Q(name));
  button->setAutoDefault(false);
  return button;
}

// Keeps the messages of a drawing for later: a paint event shows no message box.
class KeptDialogs : public Dialogs {
public:
  // Holds only a reference, so the vector given must outlive this object; Drawing passes a member
  // of the window.
  explicit KeptDialogs(std::vector<std::string>& kept) : m_kept(kept) {}
  void Information(const std::string& text) override { m_kept.push_back(text); }
  void Error(const std::string& text) override { m_kept.push_back(text); }
  // Nobody can be asked during a paint, so both questions are answered at once with the refusing
  // answer.
  bool AskYesNo(const std::string&) override { return false; }
  Answer AskYesNoCancel(const std::string&) override { return Answer::Cancel; }

private:
  std::vector<std::string>& m_kept;
};

// The up-down's number is only stepped, never typed.
class ReadOnlyUpDown : public QSpinBox {
public:
  // A subclass is needed because lineEdit() is protected in the spin box. The arrows still step
  // the value within its range.
  explicit ReadOnlyUpDown(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

}  // namespace

ChartBox::ChartBox(TFormPiezo& window, QWidget* parent) : QWidget(parent), m_window(window) {
  setObjectName(QStringLiteral("PaintBox"));
  // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
  // exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(400, 250);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartBox::paintEvent(QPaintEvent* event) {
  // Fetched before the painter is opened, because this call may rebuild the chart, and the rebuild
  // uses a measurer made on this same widget.
  const draw::DrawList& drawing = m_window.Drawing();
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  qtdraw::PaintPrimitives(painter, drawing);
}

void ChartBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The chart is laid out for the exact pixel size of the box, so a drawing kept from another size
  // cannot be reused.
  m_window.Redraw();
}

TFormPiezo::TFormPiezo(Document& doc, Dialogs& dialogs, std::function<void(int)> openHelp,
                       std::function<std::array<int, 3>()> lineColours, QWidget* parent)
    : QDialog(parent),
      m_doc(doc),
      m_dialogs(dialogs),
      m_openHelp(std::move(openHelp)),
      m_lineColours(std::move(lineColours)) {
  setObjectName(QStringLiteral("FormPiezo"));
  setWindowTitle(Q("Wykresy piezometryczne"));
  // Modal to the main window only, so that the help opened by "Objaśnienia" can be read.
  setWindowModality(Qt::WindowModal);
  // The default chooser; SetPrinterChooser replaces it. Returning false means that the user
  // cancelled, and PrintCharts then stops without printing.
  m_choosePrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  BuildControls();
  resize(1000, 680);
}

void TFormPiezo::BuildControls() {
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("ListBoxTras"));
  m_list->setSelectionMode(QAbstractItemView::MultiSelection);
  m_list->setUniformItemSizes(true);
  m_list->setFixedWidth(280);
  // A mouse click both updates the count and shows the clicked route, while a mere change of
  // selection, connected below, updates only the count.
  connect(m_list, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListClick(m_list->row(item)); });
  // The keyboard selects too.
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedCount(); });

  m_box = new ChartBox(*this, this);

  auto* next = Button("Następna trasa", "BuNastepna", this);
  auto* previous = Button("Poprzednia trasa", "BuPoprzednia", this);
  auto* nextSelected = Button("Następna z zaznaczonych", "BuNastepnaZazn", this);
  auto* previousSelected = Button("Poprzednia z zaznaczonych", "BuPoprzedniaZazn", this);
  auto* selectAll = Button("Zaznacz wszystkie", "BuZaznaczWszystkie", this);
  auto* unselectAll = Button("Cofnij zaznaczenia", "BuCofnijZaznaczenia", this);
  auto* print = Button("Drukuj zaznaczone trasy...", "BuDrukuj", this);
  auto* help = Button("Objaśnienia", "BuObjasnienia", this);
  auto* quit = Button("Wyjście", "BuWyjscie", this);
  connect(next, &QPushButton::clicked, this, &TFormPiezo::NextRouteClick);
  connect(previous, &QPushButton::clicked, this, &TFormPiezo::PreviousRouteClick);
  connect(nextSelected, &QPushButton::clicked, this, &TFormPiezo::NextSelectedClick);
  connect(previousSelected, &QPushButton::clicked, this, &TFormPiezo::PreviousSelectedClick);
  connect(selectAll, &QPushButton::clicked, this, &TFormPiezo::SelectAllClick);
  connect(unselectAll, &QPushButton::clicked, this, &TFormPiezo::UnselectAllClick);
  connect(print, &QPushButton::clicked, this, &TFormPiezo::PrintCharts);
  // The help callback may be empty; the button then does nothing.
  connect(help, &QPushButton::clicked, this, [this] {
    if (m_openHelp) m_openHelp(kHelpContext);
  });
  connect(quit, &QPushButton::clicked, this, &QDialog::accept);

  auto* countCaption = new QLabel(Q("Liczba zaznaczonych:"), this);
  m_selectedCount = new QLabel(QStringLiteral("0"), this);
  m_selectedCount->setObjectName(QStringLiteral("LaLiczbaZaznaczonych"));
  // On two lines, so that the window fits a screen 1024 pixels wide beside the route list.
  auto* perPageCaption = new QLabel(Q("Ile tras umieścić\nna 1 stronie wydruku?"), this);
  m_perPage = new ReadOnlyUpDown(this);
  m_perPage->setObjectName(QStringLiteral("UpDownIleTras"));
  // Zero is allowed as the starting value and means that no number has been chosen yet;
  // PrintCharts refuses to print until it is raised.
  m_perPage->setRange(0, kMaxChartsPerPage);
  m_perPage->setValue(0);

  auto* left = new QVBoxLayout;
  left->addWidget(m_list, 1);
  auto* count = new QHBoxLayout;
  count->addWidget(countCaption);
  count->addWidget(m_selectedCount);
  count->addStretch();
  left->addLayout(count);

  auto* buttons = new QGridLayout;
  buttons->addWidget(previous, 0, 0);
  buttons->addWidget(next, 0, 1);
  buttons->addWidget(previousSelected, 1, 0);
  buttons->addWidget(nextSelected, 1, 1);
  buttons->addWidget(selectAll, 0, 2);
  buttons->addWidget(unselectAll, 1, 2);
  auto* perPage = new QHBoxLayout;
  perPage->addWidget(perPageCaption);
  perPage->addWidget(m_perPage);
  buttons->addLayout(perPage, 0, 3);
  buttons->addWidget(print, 1, 3);
  buttons->addWidget(help, 0, 4);
  buttons->addWidget(quit, 1, 4);

  auto* right = new QVBoxLayout;
  right->addWidget(m_box, 1);
  right->addLayout(buttons);

  auto* top = new QHBoxLayout(this);
  top->addLayout(left);
  top->addLayout(right, 1);
}

// The shown messages are forgotten here, so that a message already seen in an earlier opening can
// appear once more in this one. The result is the code from exec.
int TFormPiezo::Open() {
  m_shownMessages.clear();
  CollectRoutes();
  return exec();
}

void TFormPiezo::CollectRoutes() {
  // The qualified name calls the free function; without telva:: this method would call itself.
  m_routes = telva::CollectRoutes(m_doc);
  m_list->clear();
  for (const std::string& text : m_routes.texts) {
    auto* item = new QListWidgetItem(Q(text), m_list);
    item->setSizeHint(QSize(0, kItemHeight));
  }
  // Selecting the first route gives the selected-route buttons and the printout something to work
  // on from the start.
  if (m_list->count() > 0) m_list->item(0)->setSelected(true);
  ShowSelectedCount();
  Redraw();
}

// m_currentRoute is left alone, so the next opening starts at the same index when the new list is
// long enough; otherwise Drawing picks another.
void TFormPiezo::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Rebuilt on the next opening.
  m_list->clear();
  m_routes = RouteList{};
  // The kept drawing was made from the routes just dropped and must not be painted for the next
  // set.
  m_drawingValid = false;
}

// The indices come out in ascending order. StepSelected relies on that for its binary searches.
std::vector<std::size_t> TFormPiezo::SelectedRoutes() const {
  std::vector<std::size_t> selected;
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->isSelected()) selected.push_back(static_cast<std::size_t>(i));
  }
  return selected;
}

void TFormPiezo::ShowSelectedCount() {
  m_selectedCount->setText(QString::number(SelectedRoutes().size()));
}

std::array<draw::Rgb, 3> TFormPiezo::Colours() const {
  // Without a callback the items 0, 4 and 2 are used for the three variants.
  return VariantLineColours(m_lineColours ? m_lineColours() : std::array<int, 3>{0, 4, 2});
}

// Nothing is drawn here. Several calls before the next paint cost only one rebuild, made by
// Drawing.
void TFormPiezo::Redraw() {
  m_drawingValid = false;
  // The route shown is the list's current item; the selection stays as it is.
  if (m_currentRoute < m_list->count() && m_list->currentRow() != m_currentRoute)
    m_list->setCurrentRow(m_currentRoute, QItemSelectionModel::NoUpdate);
  m_box->update();
}

// Returns a reference to the kept primitives, valid until the next rebuild clears and refills
// them. Building them also settles which route is shown, so this call can change m_currentRoute.
const draw::DrawList& TFormPiezo::Drawing() {
  if (m_drawingValid) return m_drawing;
  const int count = m_list->count();
  // The index may be past the end after the list became shorter: with 3 routes and index 5, the
  // first selected route is taken, or route 0 if none is selected.
  if (m_currentRoute >= count) {
    const std::vector<std::size_t> selected = SelectedRoutes();
    m_currentRoute = selected.empty() ? 0 : static_cast<int>(selected.front());
  }
  m_drawing.items.clear();
  // Set even if DrawChart only reports a message, so later paints reuse the result until Redraw,
  // or hiding the window, resets the flag.
  m_drawingValid = true;
  const std::int64_t width = m_box->width();
  const std::int64_t height = m_box->height();
  qtdraw::DeviceMeasurer measurer(m_box);
  draw::Canvas canvas(m_drawing, measurer, {0, 0, width, height});
  canvas.FillRectangle({0, 0, width, height}, draw::kWhite);
  ChartStyle style;
  style.colours = Colours();
  style.showLegend = true;
  // Messages still waiting mean that a timer is already set. Two rebuilds before it fires
  // therefore add to one list and are served by one timer.
  const bool hadMessages = !m_pendingMessages.empty();
  KeptDialogs kept(m_pendingMessages);
  DrawChart(canvas, m_doc, m_routes, static_cast<std::size_t>(std::max(m_currentRoute, 0)), 0, 0,
            width, height, true, style, kept);
  if (!hadMessages && !m_pendingMessages.empty()) {
    QTimer::singleShot(0, this, [this] {
      // The messages are moved to a local list first, because showing one may let the window
      // repaint, and a new drawing would then add to m_pendingMessages during the loop.
      const std::vector<std::string> messages = std::move(m_pendingMessages);
      m_pendingMessages.clear();
      // Each message once while the window is open: a resize or a repaint draws the chart
      // again, and with it the same message.
      for (const std::string& text : messages) {
        if (std::find(m_shownMessages.begin(), m_shownMessages.end(), text) !=
            m_shownMessages.end())
          continue;
        // Recorded before it is shown, so that a repaint while the message is open cannot bring
        // the same text up again.
        m_shownMessages.push_back(text);
        m_dialogs.Information(text);
      }
    });
  }
  return m_drawing;
}

void TFormPiezo::NextRouteClick() {
  const int count = m_list->count();
  if (count == 0) return;
  // Wraps round the list: with 5 routes, 4 is followed by (4 + 1) % 5 = 0.
  m_currentRoute = (m_currentRoute + 1) % count;
  Redraw();
}

void TFormPiezo::PreviousRouteClick() {
  const int count = m_list->count();
  if (count == 0) return;
  // Adding count keeps the left side from going negative: with 5 routes, route 0 gives (0 - 1 + 5)
  // % 5 = 4, the last one.
  m_currentRoute = (m_currentRoute - 1 + count) % count;
  Redraw();
}

void TFormPiezo::NextSelectedClick() { StepSelected(true); }

void TFormPiezo::PreviousSelectedClick() { StepSelected(false); }

// The route shown need not be selected itself. With 1, 4 and 6 selected and route 3 shown, forward
// gives 4 and back gives 1; from 6, forward wraps to 1.
void TFormPiezo::StepSelected(bool forward) {
  const std::vector<std::size_t> selected = SelectedRoutes();
  if (selected.empty()) {
    m_currentRoute = 0;
  } else if (selected.size() == 1 && static_cast<int>(selected.front()) == m_currentRoute) {
    // The only selected route is already on the screen, so nothing needs redrawing.
    return;
  } else {
    const auto current = static_cast<std::size_t>(std::max(m_currentRoute, 0));
    if (forward) {
      // upper_bound skips the current route itself: with 1, 4 and 6 selected, 4 leads to 6.
      const auto after = std::upper_bound(selected.begin(), selected.end(), current);
      m_currentRoute = static_cast<int>(after == selected.end() ? selected.front() : *after);
    } else {
      // lower_bound stops at the current route or the first one after it, so the element before it
      // is the previous one: from 4 it is 1, and from 1 it wraps to 6.
      const auto before = std::lower_bound(selected.begin(), selected.end(), current);
      m_currentRoute =
          static_cast<int>(before == selected.begin() ? selected.back() : *std::prev(before));
    }
  }
  Redraw();
}

void TFormPiezo::SelectAllClick() {
  m_list->selectAll();
  ShowSelectedCount();
}

void TFormPiezo::UnselectAllClick() {
  m_list->clearSelection();
  ShowSelectedCount();
}

// A click that removes the selection mark still shows the route. Clicking the route already shown
// changes only the count.
void TFormPiezo::ListClick(int row) {
  ShowSelectedCount();
  if (row >= 0 && row < m_list->count() && row != m_currentRoute) {
    m_currentRoute = row;
    Redraw();
  }
}

// Both conditions are checked before the printer is asked for, since PrintOn does not check them
// again.
void TFormPiezo::PrintCharts() {
  if (SelectedRoutes().empty()) {
    m_dialogs.Information("Proszę zaznaczyć na liście tras te trasy, które mają być drukowane.");
    return;
  }
  if (m_perPage->value() == 0) {
    m_dialogs.Information("Proszę podać liczbę tras, które mają być rozmieszczone na 1 stronie.");
    return;
  }
  // The orientation chosen for the last printout is offered again.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(m_orientation);
  if (!m_choosePrinter(printer)) return;
  // Read back only after the choice was accepted, so a cancelled dialog leaves the remembered
  // orientation unchanged.
  m_orientation = printer.pageLayout().orientation();
  PrintOn(printer);
}

bool TFormPiezo::PrintOn(QPrinter& printer) {
  const int perPage = m_perPage->value();
  printer.setDocName(Q(kPiezoJobTitle));
  // Some numbers of charts a page force landscape. The user's own orientation is kept here and put
  // back after the pages are painted, whether or not printing succeeded.
  const QPageLayout::Orientation before = printer.pageLayout().orientation();
  if (ChartsLandscape(perPage)) printer.setPageOrientation(QPageLayout::Landscape);
  const bool printed = qtdraw::PaintChartPages(printer, m_doc, m_routes, SelectedRoutes(), perPage,
                                               Colours(), qtdraw::TodayText(), m_dialogs);
  if (ChartsLandscape(perPage)) printer.setPageOrientation(before);
  if (!printed) m_dialogs.Error("Nie można drukować na wybranej drukarce.");
  Redraw();
  return printed;
}

}  // namespace telva
