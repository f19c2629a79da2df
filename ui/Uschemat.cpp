/*
 * Draws the network schematic at the size of the scroll area times a zoom factor, either plain or
 * coloured by classes of a chosen quantity, and prints the part in view. The shown fragment, the
 * colour mode and the class bounds live in the document, while the drawing and its transform are
 * kept here and rebuilt together. Controls change that state and call Redraw, which fits the
 * image, rebuilds the drawing at once and may show a message; a paint event goes through the same
 * Drawing call but shows none. Dragging with the mouse maps a rectangle back through the transform
 * to choose a new fragment.
 */
#include "ui/Uschemat.h"

#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"
#include "reports/SchematicPrint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace telva {

using qtdraw::Q;

namespace {

constexpr int kMaxZoom = 3;
constexpr int kHelpContext = 130;

QString ColourStyle(draw::Rgb rgb) {
  return QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid black;")
      .arg(rgb.r)
      .arg(rgb.g)
      .arg(rgb.b);
}

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(Q(caption), parent);
  button->setObjectName(Q(name));
  // Enter typed in one of the bound edits would otherwise press an auto-default button of the
  // dialog.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

SchematicImage::SchematicImage(TSchemat& window, QWidget* parent)
    : QWidget(parent), m_window(window) {
  setObjectName(QStringLiteral("Image"));
  setCursor(Qt::CrossCursor);
  // Qt leaves the background uncleared, so paintEvent fills the exposed part in white before
  // painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SchematicImage::paintEvent(QPaintEvent* event) {
  // False keeps a message box from opening inside a paint event; Redraw or DrawShown reports a
  // fragment that is too small.
  const draw::DrawList& drawing = m_window.Drawing(false);
  QPainter painter(this);
  const QRect exposed = event->rect();
  painter.fillRect(exposed, Qt::white);
  qtdraw::PaintPrimitives(painter, drawing, nullptr, &exposed);
}

void SchematicImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_window.BandStart(event->position().toPoint());
}

// Passed on for every move; BandMove ignores it unless a drag was started with the left button.
void SchematicImage::mouseMoveEvent(QMouseEvent* event) {
  m_window.BandMove(event->position().toPoint());
}

void SchematicImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_window.BandEnd(event->position().toPoint());
}

TSchemat::TSchemat(Document& doc, Dialogs& dialogs, std::function<void(int)> openHelp,
                   QWidget* parent)
    : QDialog(parent), m_doc(doc), m_dialogs(dialogs), m_openHelp(std::move(openHelp)) {
  setObjectName(QStringLiteral("Schemat"));
  setWindowTitle(Q("Schemat sieci"));
  // Modal to the main window only, so that the help opened by "Objaśnienia" can be read.
  setWindowModality(Qt::WindowModal);
  // The default chooser asks the user; false means cancelled, and PrintClick then returns without
  // printing.
  m_choosePrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  BuildControls();
  resize(1000, 700);
}

void TSchemat::BuildControls() {
  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("ScrollBox"));
  // FitImage alone sets the image size. Automatic resizing by the scroll area would undo the zoom.
  m_scroll->setWidgetResizable(false);
  m_scroll->setBackgroundRole(QPalette::Base);
  m_image = new SchematicImage(*this, m_scroll);
  m_scroll->setWidget(m_image);
  // Resizing of the viewport is watched rather than that of the window, as scroll bars coming or
  // going also change the space the image is fitted to.
  m_scroll->viewport()->installEventFilter(this);
  // Made on the image, because its geometry is set from mouse positions in image coordinates.
  m_band = qtdraw::NewFocusRectangle(m_image);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("PanelPrawy"));
  panel->setFixedWidth(200);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 4, 4, 4);

  m_speedButtons = new QWidget(panel);
  auto* speedLayout = new QVBoxLayout(m_speedButtons);
  speedLayout->setContentsMargins(0, 0, 0, 0);
  speedLayout->setSpacing(2);
  auto* speedGroup = new QButtonGroup(this);
  speedGroup->setExclusive(true);
  const char* speedCaptions[] = {"Ciśnienia nad terenem", "Prędkości ", "Strumienie"};
  const char* speedNames[] = {"SBCisnienia", "SBPredkosci", "SBStrumienie"};
  // The position in m_speed carries meaning: SpeedButtonClick reads it as pressures, velocities,
  // flows, and ShowDistribution uses the kind's number less one as the index.
  for (std::size_t i = 0; i < m_speed.size(); ++i) {
    auto* button = new QToolButton(m_speedButtons);
    button->setText(Q(speedCaptions[i]));
    button->setObjectName(Q(speedNames[i]));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    speedGroup->addButton(button);
    speedLayout->addWidget(button);
    m_speed[i] = button;
  }
  // buttonClicked comes from the user's click and not from setChecked, so ShowDistribution can set
  // a button without starting this handler again.
  connect(speedGroup, &QButtonGroup::buttonClicked, this, [this] { SpeedButtonClick(); });
  layout->addWidget(m_speedButtons);

  m_cbRozbiory = new QCheckBox(Q("Nanieś rozbiory"), panel);
  m_cbRozbiory->setObjectName(QStringLiteral("CBRozbiory"));
  m_cbOdcinki = new QCheckBox(Q("Opisz odcinki"), panel);
  m_cbOdcinki->setObjectName(QStringLiteral("CBOdcinki"));
  m_cbWezly = new QCheckBox(Q("Opisz węzły"), panel);
  m_cbWezly->setObjectName(QStringLiteral("CBWezly"));
  for (QCheckBox* box : {m_cbRozbiory, m_cbOdcinki, m_cbWezly}) {
    layout->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this] { Redraw(); });
  }

  auto* names = new QGroupBox(panel);
  names->setObjectName(QStringLiteral("RGNazwy"));
  auto* namesLayout = new QVBoxLayout(names);
  m_rbAll = new QRadioButton(Q("wszystkie"), names);
  m_rbAll->setObjectName(QStringLiteral("RBWszystkie"));
  m_rbShort = new QRadioButton(Q("tylko krótkie nazwy"), names);
  m_rbShort->setObjectName(QStringLiteral("RBKrotkie"));
  m_rbAll->setChecked(true);
  namesLayout->addWidget(m_rbAll);
  namesLayout->addWidget(m_rbShort);
  names->setEnabled(false);
  layout->addWidget(names);
  // The choice between all and short names can be changed only while nodes are described; the
  // group starts disabled because that box starts unchecked.
  connect(m_cbWezly, &QCheckBox::toggled, names, &QWidget::setEnabled);
  // Switching between the two radio buttons toggles both, so listening to one of them gives a
  // single redraw for each change.
  connect(m_rbShort, &QRadioButton::toggled, this, [this] { Redraw(); });

  auto* zoomRow = new QHBoxLayout;
  auto* zoomLabel = new QLabel(Q("Skala x,y"), panel);
  m_udSkala = new QSpinBox(panel);
  m_udSkala->setObjectName(QStringLiteral("UDSkala"));
  m_udSkala->setToolTip(Q("Powiększanie"));
  m_udSkala->setRange(1, kMaxZoom);
  m_udSkala->setValue(1);
  // The factor is shown, not typed: only the arrows change it.
  if (auto* edit = m_udSkala->findChild<QLineEdit*>()) {
    edit->setReadOnly(true);
    edit->setObjectName(QStringLiteral("EdSkala"));
  }
  zoomRow->addWidget(zoomLabel);
  zoomRow->addWidget(m_udSkala);
  layout->addLayout(zoomRow);
  connect(m_udSkala, &QSpinBox::valueChanged, this, &TSchemat::ZoomChanged);

  auto* restore = Button("Przywróć pierwotną skalę", "BuPrzywroc", panel);
  layout->addWidget(restore);
  connect(restore, &QPushButton::clicked, this, &TSchemat::RestoreScaleClick);

  m_legend = new QFrame(panel);
  m_legend->setObjectName(QStringLiteral("PanelLegendy"));
  m_legend->setFrameShape(QFrame::StyledPanel);
  // Five boxes one under the other, each bound's edit centred on the edge between two boxes.
  auto* scale = new QWidget(m_legend);
  constexpr int kBox = 26;
  constexpr int kEditHeight = 22;
  scale->setFixedSize(150, 5 * kBox + 2);
  // From top to bottom the classes run from 5 down to 1, so the highest class stands on top.
  const int boxClasses[] = {5, 4, 3, 2, 1};
  for (std::size_t i = 0; i < m_boxes.size(); ++i) {
    auto* box = new QLabel(scale);
    box->setObjectName(QStringLiteral("Kolor%1").arg(boxClasses[i]));
    box->setGeometry(4, 1 + static_cast<int>(i) * kBox, 24, kBox);
    box->setStyleSheet(ColourStyle(ClassColour(boxClasses[i])));
    m_boxes[i] = box;
  }
  for (std::size_t i = 0; i < m_bounds.size(); ++i) {
    auto* edit = new QLineEdit(scale);
    edit->setObjectName(QStringLiteral("EdGranica%1").arg(4 - static_cast<int>(i)));
    // For i = 0 the top is 1 + 26 - 11 = 16; with a height of 22 the middle lies at 27, exactly
    // where the second box begins.
    edit->setGeometry(40, 1 + static_cast<int>(i + 1) * kBox - kEditHeight / 2, 90, kEditHeight);
    const int index = static_cast<int>(i);
    // textEdited fires for typing only. The setText calls in ShowDistribution and BoundEdited
    // therefore do not lead back into BoundEdited.
    connect(edit, &QLineEdit::textEdited, this,
            [this, index](const QString& text) { BoundEdited(index, text); });
    m_bounds[i] = edit;
  }
  auto* legendLayout = new QGridLayout(m_legend);
  legendLayout->addWidget(scale, 0, 0, 10, 2);
  m_unit = new QLabel(m_legend);
  m_unit->setObjectName(QStringLiteral("LaJednostka"));
  legendLayout->addWidget(m_unit, 10, 0, 1, 2);
  auto* apply = Button("Zastosuj", "BuZastosuj", m_legend);
  legendLayout->addWidget(apply, 11, 0, 1, 2);
  connect(apply, &QPushButton::clicked, this, &TSchemat::ApplyClick);
  layout->addWidget(m_legend);
  layout->addStretch();

  auto* help = Button("Objaśnienia", "BuObjasnienia", panel);
  auto* print = Button("Drukuj...", "BuDrukuj", panel);
  auto* quit = Button("Wyjście", "BuWyjscie", panel);
  layout->addWidget(help);
  layout->addWidget(print);
  layout->addWidget(quit);
  connect(help, &QPushButton::clicked, this, [this] {
    if (m_openHelp) m_openHelp(kHelpContext);
  });
  connect(print, &QPushButton::clicked, this, &TSchemat::PrintClick);
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(m_scroll, 1);
  top->addWidget(panel);
}

int TSchemat::Open(bool colourMode) {
  // Must be set before exec, because the show event calls ShowDistribution, which arranges the
  // panel by this mode.
  m_doc.schematic.ColourMode = colourMode;
  m_legend->setVisible(colourMode);
  return exec();
}

// Collects what DrawNetwork and the printout need from the controls, so that screen and paper
// follow the same choices. The kind is the one last set by ShowDistribution.
SchematicOptions TSchemat::Options() const {
  SchematicOptions o;
  o.colour = m_doc.schematic.ColourMode;
  o.kind = m_kind;
  o.nodeDemands = m_cbRozbiory->isChecked();
  o.describeSegments = m_cbOdcinki->isChecked();
  o.describeNodes = m_cbWezly->isChecked();
  o.shortNamesOnly = m_rbShort->isChecked();
  return o;
}

// Brings the title, the buttons and the legend in line with the document's state. It does not
// invalidate the drawing; callers that change the kind must do that themselves.
void TSchemat::ShowDistribution() {
  m_kindChosen = true;
  const SchematicState& state = m_doc.schematic;
  if (!state.ColourMode) {
    m_kind = DistributionKind::Pressures;
    setWindowTitle(Q("Schemat sieci"));
    m_legend->hide();
    m_speedButtons->hide();
    return;
  }
  m_legend->show();
  m_speedButtons->show();
  m_kind = ShownDistribution(state);
  // The kinds are numbered from 1 and the buttons from 0, hence the subtraction.
  m_speed[static_cast<std::size_t>(static_cast<int>(m_kind) - 1)]->setChecked(true);
  setWindowTitle(Q(DistributionCaption(m_kind)));
  m_unit->setText(
      Q(DistributionUnitLabel(m_kind, m_doc.settings.FlowUnit, LiquidColumn(m_doc.settings))));
  const ClassBoundRow& bounds = BoundsOf(state, m_kind);
  for (std::size_t i = 0; i < m_bounds.size(); ++i) {
    // The bounds are shown in reverse of their stored order: the top edit, i = 0, gets bounds[3]
    // and the bottom one bounds[0].
    m_bounds[i]->setText(Q(FormatGeneral(bounds[m_bounds.size() - 1 - i], 5)));
  }
  const int boxClasses[] = {5, 4, 3, 2, 1};
  for (std::size_t i = 0; i < m_boxes.size(); ++i) {
    m_boxes[i]->setStyleSheet(ColourStyle(ClassColour(boxClasses[i])));
  }
}

// Each edit is parsed straight into the document's bounds of the current kind, but the picture is
// not redrawn here; that waits for ApplyClick or another redraw.
void TSchemat::BoundEdited(int index, const QString& text) {
  QLineEdit* edit = m_bounds[static_cast<std::size_t>(index)];
  QString typed = text;
  if (typed.contains(QLatin1Char(','))) {
    // setText moves the cursor to the end, so its place is saved first. One character replaces
    // one, so the position still fits: in "1,5" the cursor stays just behind the separator.
    const int cursor = edit->cursorPosition();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    edit->setText(typed);
    edit->setCursorPosition(cursor);
  }
  ClassBoundRow& bounds =
      m_doc.schematic.ClassBounds[static_cast<std::size_t>(static_cast<int>(m_kind) - 1)];
  // Mirrors the reversed order of ShowDistribution: the edit with index 0 writes bounds[3], index
  // 3 writes bounds[0]. Both places must change together.
  ParseReal(typed.toStdString(), bounds[static_cast<std::size_t>(3 - index)], m_dialogs);
}

void TSchemat::SpeedButtonClick() {
  SchematicState& state = m_doc.schematic;
  // The button group is exclusive, so at most one of the three flags is true. They are written
  // first because ShowDistribution works out the kind from them.
  state.ShowPressures = m_speed[0]->isChecked();
  state.ShowVelocities = m_speed[1]->isChecked();
  state.ShowFlows = m_speed[2]->isChecked();
  ShowDistribution();
  Redraw();
}

// The bounds were already stored while they were typed, so only the drawing has to be made again.
void TSchemat::ApplyClick() { Redraw(); }

// A viewport of 700 by 600 at zoom 2 gives an image of 1400 by 1200. The lower limit of 1 avoids
// an image without width or height, and an unchanged size leaves the kept drawing valid.
void TSchemat::FitImage() {
  const QSize client = m_scroll->viewport()->size();
  const QSize size(std::max(1, client.width()) * m_zoom, std::max(1, client.height()) * m_zoom);
  if (m_image->size() != size) {
    m_image->resize(size);
    m_drawingValid = false;
  }
}

void TSchemat::ZoomChanged(int factor) {
  if (factor == m_zoom) return;
  m_zoom = factor;
  FitImage();
  // A new factor always starts at the upper left corner, since the old scroll position belonged to
  // an image of another size.
  m_scroll->horizontalScrollBar()->setValue(0);
  m_scroll->verticalScrollBar()->setValue(0);
  Redraw();
}

void TSchemat::RestoreScaleClick() {
  m_udSkala->setValue(1);
  ResetSchematicView(m_doc);
  // The setValue above redraws only if the zoom really changed, and does so before the view is
  // reset, so this call is needed in both cases.
  Redraw();
}

// With report set, a fragment too small to draw is announced, but only by the call that rebuilds.
// A drawing still valid is returned at once, without a message.
const draw::DrawList& TSchemat::Drawing(bool report) {
  // Covers a call made before the window was first shown, when the kind of distribution has not
  // been taken from the document yet.
  if (!m_kindChosen) ShowDistribution();
  if (m_drawingValid) return m_drawing;
  qtdraw::WaitCursor wait;
  m_drawing.items.clear();
  const draw::DeviceRect rect{0, 0, m_image->width(), m_image->height()};
  qtdraw::DeviceMeasurer measurer(m_image);
  draw::Canvas canvas(m_drawing, measurer, draw::Widened(rect, 16));
  // The transform belongs to this very drawing. It is empty when the fragment is too small, and
  // BandEnd then has nothing to map the mouse positions with.
  m_transform = DrawNetwork(canvas, m_doc, rect, m_doc.schematic.View, Options(), false, 0);
  m_drawingValid = true;
  if (!m_transform && report) m_dialogs.Information(kTooSmallFragment);
  return m_drawing;
}

void TSchemat::Redraw() {
  m_drawingValid = false;
  // Comes before Drawing, which takes its rectangle from the image size.
  FitImage();
  Drawing(true);
  m_image->update();
}

void TSchemat::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowDistribution();
  FitImage();
  // The document may have changed while the window was hidden, so a drawing from an earlier
  // showing is not trusted.
  m_drawingValid = false;
  // The drawing (and a message about it) once the window is on the screen.
  QMetaObject::invokeMethod(
      this, [this] { DrawShown(); }, Qt::QueuedConnection);
}

void TSchemat::DrawShown() {
  // The layout may have given the viewport its final size since the show event. A changed size
  // invalidates the drawing and so leads to the full Redraw below.
  FitImage();
  if (!m_drawingValid) {
    Redraw();
    return;
  }
  // Painted before at this size: the drawing stands, only the message about it is left.
  if (!m_transform) m_dialogs.Information(kTooSmallFragment);
}

// Only observes: the event is passed on to the base class, so the viewport still handles its own
// resize.
bool TSchemat::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) FitImage();
  return QDialog::eventFilter(watched, event);
}

void TSchemat::BandStart(QPoint at) {
  // A fragment can be chosen only at zoom 1. At 2 or 3 no drag starts, and the later move and
  // release are ignored through m_dragging.
  if (m_zoom != 1) return;
  m_dragging = true;
  m_dragStart = at;
  m_band->setGeometry(QRect(at, QSize()));
  m_band->show();
}

void TSchemat::BandMove(QPoint at) {
  if (!m_dragging) return;
  // Normalised so that dragging up or left works too: from (300, 200) to (100, 50) the band starts
  // at (100, 50) and measures about 200 by 150.
  m_band->setGeometry(QRect(m_dragStart, at).normalized());
}

void TSchemat::BandEnd(QPoint at) {
  if (!m_dragging) return;
  // The drag is ended and the band hidden before the early returns below, so a rejected rectangle
  // leaves neither behind.
  m_dragging = false;
  m_band->hide();
  if (!m_transform) return;
  // Both corners are pixels of the image; ZoomWindow turns them into an extent of the network.
  // Without a result the view stays as it was.
  const std::optional<NetworkExtent> window =
      ZoomWindow(*m_transform, {m_dragStart.x(), m_dragStart.y()}, {at.x(), at.y()});
  if (!window) return;
  m_doc.schematic.View = *window;
  Redraw();
}

void TSchemat::PrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(Q(kSchematicJobTitle));
  if (!m_choosePrinter(printer)) return;
  PrintSchematic(printer);
}

bool TSchemat::PrintSchematic(QPrinter& printer) {
  const QSize client = m_scroll->viewport()->size();
  // The scroll positions and the zoom go in together with the view, so the page gets the part seen
  // in the scroll area and not the whole zoomed image.
  const NetworkExtent window =
      PrintWindow(m_doc.schematic.View, m_zoom, client.width(), client.height(),
                  m_scroll->horizontalScrollBar()->value(), m_scroll->verticalScrollBar()->value());
  // Set again although PrintClick did so, because the print dialog may have changed it and this
  // method can also be called with another printer.
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(Q(kSchematicJobTitle));
  std::string error;
  qtdraw::WaitCursor wait;
  const bool printed =
      qtdraw::PaintSchematicPage(printer, m_doc, window, Options(), qtdraw::TodayText(), error);
  printer.setPageOrientation(QPageLayout::Portrait);
  if (!printed) {
    // An empty text means that printing could not be started. Otherwise the text gives the reason
    // why the page was not printed and is shown as it is.
    if (error.empty()) {
      m_dialogs.Error("Nie można rozpocząć wydruku.");
    } else {
      m_dialogs.Information(error);
    }
  }
  return printed;
}

}  // namespace telva
