/*
 * Edits the local losses of one grid row in a scrolled column of panels, working on a list of its
 * own until the dialog ends. Open takes that list for a row, and Fill writes its records to the
 * inputs, elbow tables, tee pictures and unit lists. After that a user edit goes from its widget
 * through a handler into m_list; Changed then marks the document and ShowPanel refreshes the
 * colour and coefficients of the panel concerned. A record's key is its index in m_list.Items and
 * equals its panel number, except that the elbow panels 10 to 12 share keys 10 to 16. done writes
 * the list back to the row, so Open has to come before the dialog is run.
 */
#include "ui/Opory.h"

#include "hydraulics/LocalLossEditing.h"
#include "model/Settings.h"
#include "ui/FittingPictures.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace telva {
namespace {

// The size is passed along because a string_view need not end in a null character; the bytes are
// read as UTF-8, which the Polish letters in the captions need.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr int kPanelWidth = 600;
const QSize kPictureSize(120, 60);
const QSize kElbowPictureSize(90, 70);

// The panel showing a record of the list.
int PanelOfKey(int key) {
  if (key >= 10 && key <= 12) return 10;
  if (key == 13 || key == 14) return 11;
  if (key == 15 || key == 16) return 12;
  return key;
}

// The frame a tee's picture shows: its pattern as the calculation reads it, none undeclared.
int FramedPattern(const TMOpor& tee) {
  if (tee.Count <= 0) return 0;
  if (tee.Param2 <= 1.0) return 1;
  if (tee.Param2 == 2.0 || tee.Param2 > 3.0) return 2;
  return 3;
}

QLabel* Caption(std::string_view text, QWidget* parent) {
  auto* label = new QLabel(Q(text), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

TOporyForm::TOporyForm(Document& doc, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_dialogs(dialogs), m_typing(dialogs) {
  setObjectName("OporyForm");
  setModal(true);
  m_list = NewLocalLossList();

  auto* column = new QWidget;
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(2, 2, 2, 2);
  columnLayout->setSpacing(3);
  // The order of kLossPanels is the order of the panels from top to bottom and also the order in
  // which their inputs enter m_inputs, whose first entry gets the focus in Open.
  for (int panel : kLossPanels) {
    QWidget* content = nullptr;
    if (panel >= 10 && panel <= 12) {
      content = BuildElbowPanel(panel);
    } else if (panel == 6 || panel == 7) {
      content = BuildTeePanel(panel);
    } else if (panel == 20) {
      content = BuildDevicePanel();
    } else {
      auto* box = new QWidget;
      auto* layout = new QHBoxLayout(box);
      layout->setContentsMargins(4, 4, 4, 4);
      // Indexed by panel number, so the order is fixed. Entries 6 and 7 only fill the gap, since
      // the tee panels are built by BuildTeePanel and do not reach this branch.
      static constexpr std::array<Fitting, 10> kPictures = {
          Fitting::ConeAtStart,   Fitting::ConeAtEnd,      Fitting::ContractionAtStart,
          Fitting::DiffuserAtEnd, Fitting::ExpansionAtEnd, Fitting::ExpansionAtStart,
          Fitting::ConeAtStart,   Fitting::ConeAtStart,    Fitting::BlindTee,
          Fitting::Orifice};
      // Panel 8 takes kPictures[8], the blind tee. Panels from 17 up lie outside the array and are
      // chosen by number, so the test for less than 10 must come first.
      const Fitting fitting = panel < 10    ? kPictures[static_cast<std::size_t>(panel)]
                              : panel == 17 ? Fitting::GateValve
                              : panel == 18 ? Fitting::GlobeValve
                                            : Fitting::OtherLoss;
      layout->addWidget(new FittingPicture(fitting, kPictureSize, box));
      auto* texts = new QVBoxLayout;
      texts->addWidget(Caption(LossPanelCaption(panel), box));
      auto* inputs = new QGridLayout;
      switch (panel) {
        case 0:
          ParamEdit(0, 1, 8, "D[mm]=", box, inputs, 0);
          ParamEdit(0, 2, 8, "L[mm]=", box, inputs, 1);
          texts->addLayout(inputs);
          texts->addWidget(new QLabel(Q("D-średnica poprzedniego odcinka"), box));
          break;
        case 1:
          ParamEdit(1, 1, 8, "d[mm]=", box, inputs, 0);
          ParamEdit(1, 2, 8, "L[mm]=", box, inputs, 1);
          texts->addLayout(inputs);
          texts->addWidget(new QLabel(Q("d-średnica następnego odcinka"), box));
          break;
        case 3:
          ParamEdit(3, 1, 8, "D[mm]=", box, inputs, 0);
          ParamEdit(3, 2, 8, "α [stopnie]=", box, inputs, 1);
          texts->addLayout(inputs);
          break;
        case 2:
        case 4: ParamEdit(panel, 1, 8, "D[mm]=", box, inputs, 0); break;
        case 5:
        case 9: ParamEdit(panel, 1, 8, "d[mm]=", box, inputs, 0); break;
        case 8: {
          CountEdit(8, "ile sztuk=", box, inputs, 0);
          inputs->addWidget(new QLabel(Q("Z [1szt]= 1.3"), box), 1, 0, 1, 2);
          break;
        }
        case 17:
          ParamEdit(17, 1, 4, "H/d =", box, inputs, 0);
          CountEdit(17, "ile =", box, inputs, 1);
          break;
        case 18: CountEdit(18, "ile =", box, inputs, 0); break;
        case 19: ParamEdit(19, 1, 4, "Z =", box, inputs, 0); break;
        default: break;
      }
      // Panels 0, 1 and 3 have added the grid inside the switch, two of them because a note
      // follows under it. A layout can have one parent only, so it must not be added again here.
      if (panel != 0 && panel != 1 && panel != 3) texts->addLayout(inputs);
      texts->addStretch();
      layout->addLayout(texts, 1);
      auto* zeta = new QLabel(box);
      zeta->setObjectName(QStringLiteral("LaZ%1").arg(panel));
      zeta->setMinimumWidth(110);
      // ShowPanel finds the label by record key; in this branch the key is the panel number.
      m_zeta[panel] = zeta;
      layout->addWidget(zeta, 0, Qt::AlignTop);
      content = box;
    }
    columnLayout->addWidget(AddPanel(panel, content));
  }

  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName("ScrollBox1");
  m_scroll->setWidget(column);
  m_scroll->setWidgetResizable(true);
  // With no horizontal bar, content wider than the viewport could not be reached, so the minimum
  // width set below has to hold a whole panel: 600 + 24 = 624 pixels.
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  m_exit = new QPushButton(Q("WYJŚCIE"), this);
  m_exit->setObjectName("BuWyjscie");
  // A push button in a dialog is auto-default unless told otherwise, and Enter would then press it
  // and close the editor.
  m_exit->setAutoDefault(false);
  connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_scroll, 1);
  layout->addWidget(m_exit, 0, Qt::AlignHCenter);
  m_scroll->setMinimumWidth(kPanelWidth + 24);
  resize(kPanelWidth + 36, 620);
}

TOporyForm::~TOporyForm() {
  // The elbow tables go with this object's members: their views and models first.
  for (auto& elbow : m_elbows) {
    // The view goes before the model it shows. Deleting a QObject also takes it out of its
    // parent's list of children, so the base class does not delete it a second time.
    delete elbow->view;
    delete elbow->model;
  }
}

// Wraps the content in the frame that ShowPanel colours and enters it in m_panels. Panel, and
// through it ShowPanel and eventFilter, know only frames registered here.
QFrame* TOporyForm::AddPanel(int panel, QWidget* content) {
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("Pa%1").arg(panel));
  frame->setFrameShape(QFrame::StyledPanel);
  // Without this the frame would not paint the Window colour that ShowPanel puts in its palette.
  frame->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  content->setParent(frame);
  layout->addWidget(content);
  m_panels[panel] = frame;
  return frame;
}

// Field 1 is Param1 and field 2 is Param2 of the record. The entry in m_inputs lets Fill write the
// value back with the same number of digits.
QLineEdit* TOporyForm::ParamEdit(int key, int field, int digits, const char* label, QWidget* parent,
                                 QGridLayout* grid, int gridRow) {
  auto* edit = new CommaLineEdit(parent);
  edit->setObjectName(QStringLiteral("Ed%1_%2").arg(key).arg(field));
  edit->setFixedWidth(100);
  grid->addWidget(new QLabel(Q(label), parent), gridRow, 0);
  grid->addWidget(edit, gridRow, 1);
  grid->setColumnStretch(2, 1);
  // textEdited comes only from typing, not from setText, so Fill can load the inputs without being
  // taken for an edit that marks the document.
  connect(edit, &QLineEdit::textEdited, this,
          [this, key, field](const QString& text) { ParamTyped(key, field, text); });
  ShowTypingMessagesOnLeave(edit, m_typing);
  m_inputs.push_back({key, field, digits, edit});
  return edit;
}

QLineEdit* TOporyForm::CountEdit(int key, const char* label, QWidget* parent, QGridLayout* grid,
                                 int gridRow) {
  auto* edit = new CommaLineEdit(parent);
  edit->setObjectName(QStringLiteral("EdIle%1").arg(key));
  edit->setFixedWidth(60);
  grid->addWidget(new QLabel(Q(label), parent), gridRow, 0);
  grid->addWidget(edit, gridRow, 1);
  grid->setColumnStretch(2, 1);
  connect(edit, &QLineEdit::textEdited, this,
          [this, key](const QString& text) { CountTyped(key, text); });
  ShowTypingMessagesOnLeave(edit, m_typing);
  // Field 3 stands for Count. The 0 digits are not used, because Fill formats field 3 by
  // LossCountText.
  m_inputs.push_back({key, 3, 0, edit});
  return edit;
}

// Builds a small table with one row for each record of the panel under a heading row, and a column
// of coefficient labels beside it that must stay level with the rows.
QWidget* TOporyForm::BuildElbowPanel(int panel) {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  const Fitting fitting = panel == 10   ? Fitting::BentElbow
                          : panel == 11 ? Fitting::ThreeSegmentElbow
                                        : Fitting::TwoSegmentElbow;
  layout->addWidget(new FittingPicture(fitting, kElbowPictureSize, box));
  auto* texts = new QVBoxLayout;
  texts->addWidget(Caption(LossPanelCaption(panel), box));

  auto elbow = std::make_unique<Elbow>();
  elbow->panel = panel;
  const std::vector<int> keys = LossPanelKeys(panel);
  elbow->table = TextGrid(static_cast<int>(keys.size()) + 1, 3);
  elbow->table.SetText(0, 0, "R/d");
  elbow->table.SetText(0, 1, "alfa");
  elbow->table.SetText(0, 2, "ile");
  elbow->model = new GridModel(m_doc, m_dialogs, std::nullopt, elbow->table, this);
  elbow->view = new TableView(elbow->model, HeadingLayout::Halves, box);
  elbow->view->setObjectName(QStringLiteral("SGKolana%1").arg(panel));
  elbow->view->horizontalHeader()->setFixedHeight(20);
  for (int c = 0; c < 3; ++c) elbow->view->setColumnWidth(c, 60);
  // The scroll bars are off, so the table must be as large as its cells: for three records, 3 * 60
  // + 4 = 184 wide and 20 + 20 * 3 + 4 = 84 high.
  elbow->view->setFixedSize(3 * 60 + 4, 20 + 20 * static_cast<int>(keys.size()) + 4);
  elbow->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  elbow->view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The handler keeps a plain pointer to the Elbow. It stays valid when the unique_ptr is moved
  // into m_elbows below, since the object itself does not move.
  Elbow* raw = elbow.get();
  connect(elbow->model, &GridModel::CellEdited, this,
          [this, raw](int row, int col) { ElbowTyped(*raw, row, col); });
  // The coefficient of each row beside it.
  auto* rows = new QHBoxLayout;
  rows->addWidget(elbow->view, 0, Qt::AlignTop);
  auto* zetas = new QVBoxLayout;
  zetas->setSpacing(0);
  // The top margin skips the 20 pixel heading and 2 pixels more, and the labels are 20 high with
  // no spacing, so each stands beside its table row.
  zetas->setContentsMargins(6, 20 + 2, 0, 0);
  for (int key : keys) {
    auto* zeta = new QLabel(box);
    zeta->setObjectName(QStringLiteral("LaZ%1").arg(key));
    zeta->setFixedHeight(20);
    m_zeta[key] = zeta;
    zetas->addWidget(zeta);
  }
  zetas->addStretch();
  rows->addLayout(zetas, 1);
  texts->addLayout(rows);
  texts->addStretch();
  layout->addLayout(texts, 1);
  // Panels 10, 11 and 12 go to slots 0, 1 and 2; ElbowGrid uses the same offset.
  m_elbows[static_cast<std::size_t>(panel - 10)] = std::move(elbow);
  return box;
}

// The key is 6 or 7. A press on the picture chooses a pattern through TeePressed, while one on the
// surroundings goes through eventFilter to TeePanelPressed.
QWidget* TOporyForm::BuildTeePanel(int key) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  auto* captions = new QVBoxLayout;
  QLabel* first = Caption(LossPanelCaption(key), box);
  auto* second = new QLabel(Q(key == 6 ? "(Kliknąć odpowiedni schemat lub planszę) "
                                       : "(Kliknąć odpowiedni schemat lub planszę)"),
                            box);
  captions->addWidget(first);
  captions->addWidget(second);
  top->addLayout(captions, 1);
  auto* zeta = new QLabel(box);
  zeta->setObjectName(QStringLiteral("LaZ%1").arg(key));
  zeta->setMinimumWidth(110);
  m_zeta[key] = zeta;
  top->addWidget(zeta, 0, Qt::AlignTop);
  layout->addLayout(top);
  auto* picture = new TeePicture(key == 6, box);
  picture->setObjectName(QStringLiteral("ImTrojnik%1").arg(key));
  connect(picture, &TeePicture::PatternPressed, this, [this, key](int x) { TeePressed(key, x); });
  m_tees[key] = picture;
  layout->addWidget(picture, 0, Qt::AlignLeft);
  // A press on the panel or its labels clears the tee.
  box->installEventFilter(this);
  first->installEventFilter(this);
  second->installEventFilter(this);
  zeta->installEventFilter(this);
  return box;
}

QWidget* TOporyForm::BuildDevicePanel() {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(new FittingPicture(Fitting::Device, kPictureSize, box));
  auto* texts = new QVBoxLayout;
  texts->addWidget(Caption(LossPanelCaption(20), box));
  auto* inputs = new QGridLayout;
  ParamEdit(20, 1, 4, "Strata ciśnienia DELTA p     =", box, inputs, 0);
  ParamEdit(20, 2, 4, "występująca przy strumieniu =", box, inputs, 1);
  m_cbox1 = new QComboBox(box);
  m_cbox1->setObjectName("CBox1");
  m_cbox1->addItems({Q("m słupa"), Q("hPa")});
  m_cbox2 = new QComboBox(box);
  m_cbox2->setObjectName("CBox2");
  // Units are numbered from 1 and list entries from 0, so unit 3 stands at index 2. The handlers
  // pass these indices to SetDeviceUnits, so the order must be kept.
  for (int unit = 1; unit <= 7; ++unit) m_cbox2->addItem(Q(FlowUnitOf(unit).name));
  inputs->addWidget(m_cbox1, 0, 2);
  inputs->addWidget(m_cbox2, 1, 2);
  inputs->setColumnStretch(3, 1);
  // activated is sent only for a choice made by the user, so the setCurrentIndex calls in Fill do
  // not count as edits.
  connect(m_cbox1, &QComboBox::activated, this, &TOporyForm::DeviceUnitsChosen);
  connect(m_cbox2, &QComboBox::activated, this, &TOporyForm::DeviceUnitsChosen);
  texts->addLayout(inputs);
  layout->addLayout(texts, 1);
  auto* zeta = new QLabel(box);
  zeta->setObjectName("LaZ20");
  zeta->setMinimumWidth(110);
  m_zeta[20] = zeta;
  layout->addWidget(zeta, 0, Qt::AlignTop);
  return box;
}

// Gives null for a panel that was not built.
QFrame* TOporyForm::Panel(int panel) const {
  const auto it = m_panels.find(panel);
  return it != m_panels.end() ? it->second : nullptr;
}

// The panel must be 10, 11 or 12; the number is used as an array offset without a check.
TableView* TOporyForm::ElbowGrid(int panel) const {
  return m_elbows[static_cast<std::size_t>(panel - 10)]->view;
}

// Throws std::out_of_range for a key that has no tee picture, that is, other than 6 or 7.
TeePicture* TOporyForm::Tee(int key) const { return m_tees.at(key); }

void TOporyForm::Open(int row) {
  // Copied before the working list is made and the widgets are filled, so that the three flags put
  // back at the end are those from before the opening.
  const StateFlags before = m_doc.flags;
  m_row = row;
  m_list = LocalLossWorkingList(m_doc, row);
  Fill();
  // Every opening starts at the first fitting, whatever was scrolled to last time.
  m_scroll->verticalScrollBar()->setValue(0);
  m_scroll->horizontalScrollBar()->setValue(0);
  if (!m_inputs.empty()) m_inputs.front().edit->setFocus();
  // Opening the editor is not an edit: the document must not look modified, nor its results hidden
  // or stale, until the user changes something.
  m_doc.flags.AnalysisStale = before.AnalysisStale;
  m_doc.flags.DataModified = before.DataModified;
  m_doc.flags.ResultsShown = before.ResultsShown;
}

// Loads every widget from m_list and writes nothing back to it. The panels are coloured last, from
// the same records.
void TOporyForm::Fill() {
  for (const Input& input : m_inputs) {
    const TMOpor& record = m_list.Items[static_cast<std::size_t>(input.key)];
    const QString text =
        input.field == 3
            ? Q(LossCountText(record.Count))
            : Q(LossInputText(input.field == 1 ? record.Param1 : record.Param2, input.digits));
    input.edit->setText(text);
  }
  for (auto& elbow : m_elbows) {
    const std::vector<int> keys = LossPanelKeys(elbow->panel);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const TMOpor& record = m_list.Items[static_cast<std::size_t>(keys[i])];
      // Row 0 of the table is the heading, so the first record stands in row 1; ElbowTyped takes
      // the 1 off again.
      const int row = static_cast<int>(i) + 1;
      elbow->table.SetText(row, 0, LossInputText(record.Param1, 8));
      elbow->table.SetText(row, 1, LossInputText(record.Param2, 8));
      elbow->table.SetText(row, 2, LossCountText(record.Count));
    }
    // The texts were written straight into the table, so the model has to be told before the view
    // can show them.
    elbow->model->RefreshTexts();
  }
  for (auto& [key, picture] : m_tees)
    picture->SetFramed(FramedPattern(m_list.Items[static_cast<std::size_t>(key)]));
  const DeviceListIndices units =
      DeviceListsForCode(m_list.Items[kDeviceLossKey].Count, m_doc.settings.FlowUnit);
  m_cbox1->setCurrentIndex(units.pressureIndex);
  m_cbox2->setCurrentIndex(units.flowIndex);
  for (int panel : kLossPanels) ShowPanel(panel);
}

void TOporyForm::ShowPanel(int panel) {
  QFrame* frame = Panel(panel);
  const bool declared = LossPanelDeclared(m_list, panel);
  QPalette palette = frame->palette();
  // Only Window and WindowText are changed below, so the Button colour read here is still the
  // plain one after a panel has been highlighted and is cleared again.
  const QColor undeclared = panel == 20 ? QColor(Qt::yellow) : palette.color(QPalette::Button);
  palette.setColor(
      QPalette::Window,
      declared ? QApplication::palette().color(QPalette::Active, QPalette::Highlight) : undeclared);
  // The labels inside inherit this colour from the frame, so captions and coefficients stay
  // readable on the highlight.
  palette.setColor(QPalette::WindowText, declared ? Qt::white : Qt::black);
  frame->setPalette(palette);
  // All coefficients of the panel are written anew, so an edit in one elbow row also refreshes the
  // labels of its neighbours.
  for (int key : LossPanelKeys(panel)) {
    const auto it = m_zeta.find(key);
    if (it != m_zeta.end())
      it->second->setText(Q(LossZetaText(m_list.Items[static_cast<std::size_t>(key)])));
  }
}

// The document is marked at the first edit, though the list itself reaches the grid row only in
// done.
void TOporyForm::Changed() {
  m_doc.flags.DataModified = true;
  InvalidateResults(m_doc);
}

// Runs at each keystroke, so the text may be a half-typed number. The value is stored first,
// because the range check, the colour and the coefficient are all read from m_list.
void TOporyForm::ParamTyped(int key, int field, const QString& text) {
  const TypingCheck check(m_typing);
  SetLossParam(m_list, key, field, ReadLossReal(text.toStdString(), m_typing));
  // The unit lists report only a choice by the user. Writing their current entries here gives the
  // record its units even when just the numbers are typed.
  if (key == kDeviceLossKey)
    SetDeviceUnits(m_list, m_cbox1->currentIndex(), m_cbox2->currentIndex());
  if (key == 17 && GateValveOutOfRange(m_list)) m_typing.Information(kGateValveWarning);
  Changed();
  ShowPanel(PanelOfKey(key));
}

void TOporyForm::CountTyped(int key, const QString& text) {
  const TypingCheck check(m_typing);
  SetLossCount(m_list, key, ReadLossCount(text.toStdString(), m_typing));
  // The same check as after a typed H/d, since a new count also changes the record that the check
  // reads.
  if (key == 17 && GateValveOutOfRange(m_list)) m_typing.Information(kGateValveWarning);
  Changed();
  ShowPanel(PanelOfKey(key));
}

void TOporyForm::ElbowTyped(Elbow& elbow, int row, int col) {
  // Table row 1 is the first key of the panel: with keys 13 and 14, row 2 is key 14.
  const int key = LossPanelKeys(elbow.panel)[static_cast<std::size_t>(row - 1)];
  const std::string text = elbow.table.Text(row, col);
  // Messages go through the typing dialogs of the table's own model, not through m_typing, which
  // serves the plain inputs.
  TypingDialogs& typing = elbow.model->TypingMessages();
  if (col == 2) {
    SetLossCount(m_list, key, ReadLossCount(text, typing));
  } else if (col == 0 || elbow.panel != 11) {
    // The three-segment elbows are of 90°: their "alfa" is not read.
    SetLossParam(m_list, key, col + 1, ReadLossReal(text, typing));
  }
  Changed();
  ShowPanel(elbow.panel);
}

// Serves both lists: whichever was changed, the pair is written together, as one code covers both
// units.
void TOporyForm::DeviceUnitsChosen() {
  SetDeviceUnits(m_list, m_cbox1->currentIndex(), m_cbox2->currentIndex());
  Changed();
  ShowPanel(20);
}

void TOporyForm::TeePressed(int key, int x) {
  const int pattern = TeePatternAt(x);
  SelectTeePattern(m_list, key, pattern);
  m_tees[key]->SetFramed(pattern);
  Changed();
  ShowPanel(key);
}

void TOporyForm::TeePanelPressed(int key) {
  // ClearTee tells whether it changed the record, so a press beside a tee that was already empty
  // leaves the document and its results as they were.
  if (ClearTee(m_list, key)) Changed();
  m_tees[key]->SetFramed(0);
  ShowPanel(key);
}

bool TOporyForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int key : {6, 7}) {
      QFrame* frame = Panel(key);
      auto* widget = qobject_cast<QWidget*>(watched);
      // One filter serves both tee panels; the frame that contains the pressed widget tells which
      // tee is meant.
      if (frame != nullptr && widget != nullptr && frame->isAncestorOf(widget)) {
        TeePanelPressed(key);
        // The press ends here and is not passed on from a label to the box around it, which has
        // the same filter.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TOporyForm::keyPressEvent(QKeyEvent* event) {
  // When openHelp is not set, F1 goes on to the usual dialog handling below.
  if (event->key() == Qt::Key_F1 && openHelp) {
    openHelp(kLocalLossHelpContext);
    event->accept();
    return;
  }
  // Enter in an input does not close the editor; Esc does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TOporyForm::done(int result) {
  // Both accept and reject end in done, so Esc keeps the edits just as the exit button does. Row 0
  // means that no row is open, and the upper bound guards against a row beyond the grid.
  if (m_row > 0 && m_row < m_doc.grid.RowCount()) CommitLocalLosses(m_doc, m_row, m_list);
  // With the row cleared, a further call of done writes nothing until Open sets a row again.
  m_row = 0;
  QDialog::done(result);
}

}  // namespace telva
