// telva_screenshots FOLDER [DATA.tlv]: the main window on the example network and catalogues
// (opened as from the command line), every page grabbed into FOLDER as PNG, before and after
// the first calculation, then the dialogs of the editing tools. Not a test: it makes the
// pictures of the README and of the review of the window.
#include "ui/Edycja.h"
#include "ui/FileDialogs.h"
#include "ui/GridView.h"
#include "ui/Opory.h"
#include "ui/PodglOpoM.h"
#include "ui/Przylacza.h"
#include "ui/Translations.h"
#include "ui/UPomp.h"
#include "ui/UPunktPracy.h"
#include "ui/Upiezo.h"
#include "ui/Uschemat.h"
#include "ui/pages/NetworkTablePage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <string>

namespace {

class FixedFile : public telva::FileChooser {
public:
  explicit FixedFile(std::string path) : m_path(std::move(path)) {}
  std::optional<std::string> Open(const telva::FileDialogRequest&) override { return m_path; }
  std::optional<std::string> Save(const telva::FileDialogRequest&) override { return {}; }

private:
  std::string m_path;
};

void Grab(telva::TEd& window, const QString& folder, const QString& name) {
  QApplication::processEvents();
  QTest::qWait(50);
  window.grab().save(folder + "/" + name + ".png");
}

QAction* MenuItem(telva::TEd& window, const char* menuTitle, const char* itemText) {
  for (QAction* menu : window.menuBar()->actions()) {
    if (menu->text() != QString::fromUtf8(menuTitle)) continue;
    for (QAction* item : menu->menu()->actions()) {
      if (item->text() == QString::fromUtf8(itemText)) return item;
    }
  }
  std::fprintf(stderr, "Brak polecenia %s\n", itemText);
  return nullptr;
}

// The modal dialog opened by a menu item, grabbed as it is shown and then closed. `prepare`
// may fill it in first.
void GrabModal(telva::TEd& window, const char* menuTitle, const char* itemText,
               const QString& folder, const QString& name,
               const std::function<void(QWidget&)>& prepare = {}) {
  QAction* item = MenuItem(window, menuTitle, itemText);
  if (item == nullptr) return;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    if (prepare) prepare(*dialog);
    QApplication::processEvents();
    QTest::qWait(50);
    dialog->grab().save(folder + "/" + name + ".png");
    dialog->close();
  });
  timer.start(100);
  item->trigger();
}

// Runs `inside` while `dialog`, opened by `open`, is the active modal window; `inside` closes it.
void WhileModal(QWidget* dialog, const std::function<void()>& open,
                const std::function<void()>& inside) {
  bool ran = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (ran || QApplication::activeModalWidget() != dialog) return;
    ran = true;
    timer.stop();
    QApplication::processEvents();
    QTest::qWait(50);
    inside();
    if (dialog->isVisible()) dialog->close();
  });
  timer.start(20);
  open();
  if (!ran) std::fprintf(stderr, "Okno %s się nie otworzyło\n", qPrintable(dialog->objectName()));
}

void GrabWidget(QWidget* widget, const QString& folder, const QString& name) {
  QApplication::processEvents();
  QTest::qWait(50);
  widget->grab().save(folder + "/" + name + ".png");
}

// The row of the network table whose segment name is `name`, or 1.
int RowNamed(const telva::Document& doc, const std::string& name) {
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    if (doc.grid.Text(r, telva::Grid::SegmentName) == name) return r;
  }
  return 1;
}

// Runs `open`, which shows a modal window, and grabs that window once it is up; `inside`
// may act in it first (and open further modal windows) before it is closed.
void GrabOpened(const std::function<void()>& open, const QString& folder, const QString& name,
                const std::function<void(QWidget&)>& inside = {}) {
  QTimer::singleShot(150, [=] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    QApplication::processEvents();
    QTest::qWait(50);
    dialog->grab().save(folder + "/" + name + ".png");
    if (inside) inside(*dialog);
    dialog->close();
  });
  open();
}

// The first row of the network table with a pump list.
int FirstPumpRow(const telva::Document& doc) {
  for (int row = 1; row < doc.grid.RowCount(); ++row) {
    if (doc.grid.Record<telva::TPompaList>(row, telva::Grid::Pump) != nullptr) return row;
  }
  return 1;
}

// Clicks the ellipsis over a cell of a table.
void ClickEllipsis(telva::TableView* view, int row, int col) {
  view->SetCurrentCell(row, col);
  view->scrollTo(view->currentIndex());
  QApplication::processEvents();
  view->EllipsisButton()->click();
}

// The sub-editors of the network table on the example, after its calculation.
void GrabSubEditors(telva::TEd& window, const QString& folder) {
  using telva::Grid;
  telva::pages::NetworkTablePage& page = *window.NetworkTablePage();
  telva::TableView* grid = window.GridView();
  const telva::Document& doc = window.Doc();

  // The preview of the main pipe's fittings, with their coefficients.
  grid->SetCurrentCell(1, Grid::LocalLosses);
  telva::TFpodglOpoM* preview = page.LocalLossPreview();
  WhileModal(
      preview, [&] { page.findChild<QToolButton*>("Button12")->click(); },
      [&] { GrabWidget(preview, folder, "podglad-oporow"); });

  // The local-loss editor scrolled to the diverging tee of "ul. Leśna".
  telva::TOporyForm* opory = page.LocalLossEditor();
  WhileModal(
      opory, [&] { ClickEllipsis(grid, RowNamed(doc, "ul. Leśna"), Grid::LocalLosses); },
      [&] {
        opory->ScrollArea()->ensureWidgetVisible(opory->Panel(8), 0, 0);
        GrabWidget(opory, folder, "opory-miejscowe");
        // Every panel at once, for the review of the pictures.
        GrabWidget(opory->ScrollArea()->widget(), folder, "opory-miejscowe-wszystkie");
        opory->close();
      });

  // The four demand editors open one over the other on "ul. Ogrodowa".
  std::array<telva::TPrzylaczaForm*, 4> forms{};
  for (int level = 1; level <= 4; ++level)
    forms[static_cast<std::size_t>(level - 1)] = page.DemandEditor(level);
  std::function<void(int)> inside = [&](int level) {
    telva::TPrzylaczaForm* form = forms[static_cast<std::size_t>(level - 1)];
    if (level > 1) form->move(forms[static_cast<std::size_t>(level - 2)]->pos() + QPoint(40, 60));
    if (level < 4) {
      // Down the tree along the rows that have one: row 3 at the top, then the first rows.
      const int row = level == 1 ? 3 : 1;
      form->View()->SetCurrentCell(row, telva::DemandTable::Flow);
    }
    GrabWidget(form, folder, QStringLiteral("przylacza-%1").arg(level));
    if (level < 4) {
      telva::TPrzylaczaForm* next = forms[static_cast<std::size_t>(level)];
      WhileModal(
          next, [&] { form->View()->EllipsisButton()->click(); }, [&] { inside(level + 1); });
    }
    form->reject();
  };
  WhileModal(
      forms[0], [&] { ClickEllipsis(grid, RowNamed(doc, "ul. Ogrodowa"), Grid::SegmentDemand); },
      [&] { inside(1); });
}

// The schematic window opened by a button of the calculation page, prepared and grabbed.
void GrabSchematic(telva::TEd& window, const char* button, const QString& folder,
                   const QString& name, const std::function<void(telva::TSchemat&)>& prepare) {
  auto* opener = window.findChild<QPushButton*>(QString::fromUtf8(button));
  if (opener == nullptr || !opener->isEnabled()) {
    std::fprintf(stderr, "Przycisk %s jest niedostępny\n", button);
    return;
  }
  telva::TSchemat& schematic = *window.Schematic();
  schematic.resize(1200, 760);
  QTimer::singleShot(100, [&] {
    QApplication::processEvents();
    prepare(schematic);
    QApplication::processEvents();
    QTest::qWait(50);
    schematic.grab().save(folder + "/" + name + ".png");
    schematic.findChild<QPushButton*>("BuWyjscie")->click();
  });
  opener->click();
}

void Check(telva::TSchemat& schematic, const char* name, bool checked) {
  auto* box = schematic.findChild<QCheckBox*>(QString::fromUtf8(name));
  if (box != nullptr) box->setChecked(checked);
}

// The pump pages: a pump typed into the catalogue page, its chart, the three selection
// dialogs of a segment.
void GrabPumps(telva::TEd& window, const QString& folder) {
  window.TurnToPage(telva::Page::PumpCatalogue);
  auto* list = window.findChild<QListWidget*>("ListBoxPomp");
  list->setCurrentRow(0);
  auto* add = window.findChild<QWidget*>("BBDodajPompe");
  add->setEnabled(true);
  window.findChild<QLineEdit*>("EdTyp")->setText("Wirowa WR 40-125");
  auto* unit = window.findChild<QComboBox*>("CBjedGPom");
  unit->setCurrentIndex(2);
  emit unit->activated(2);
  telva::TextGrid& grid = window.Doc().pompgrid;
  const char* points[][2] = {{"1.5", "24.6"}, {"3", "23.1"}, {"4.5", "20.4"}, {"6", "16.8"}};
  for (int p = 0; p < 4; ++p) {
    grid.SetText(p + 1, 0, points[p][0]);
    grid.SetText(p + 1, 1, points[p][1]);
  }
  window.PumpCataloguePage()->Model()->RefreshTexts();
  window.PumpCataloguePage()->AddPumpClicked();
  Grab(window, folder, "katalog-pomp-dodawanie");
  list->setCurrentRow(0);
  GrabOpened([&] { window.PumpCataloguePage()->ChartClicked(); }, folder, "punkt-pracy-katalog");
}

// The piezometric charts after the second variant: "Moja trasa" as the window opens, then a
// route with a side branch.
void GrabPiezo(telva::TEd& window, const QString& folder) {
  window.CalculateClick(1);
  if (auto* multiplier = window.findChild<QLineEdit*>("Edmnoznik")) {
    // One edit, as pasted: each keystroke would sum the flows again.
    multiplier->setText(QStringLiteral("1.4"));
    emit multiplier->textEdited(multiplier->text());
  }
  window.CalculateClick(2);
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* piezo = qobject_cast<telva::TFormPiezo*>(QApplication::activeModalWidget());
    if (piezo == nullptr) return;
    piezo->resize(1200, 720);
    QApplication::processEvents();
    QTest::qWait(50);
    piezo->grab().save(folder + "/moja-trasa-wykres.png");
    QListWidget* list = piezo->RouteListBox();
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text().startsWith(QString::fromUtf8("Kościelna - Żytnia"))) break;
      piezo->NextRouteClick();
    }
    QApplication::processEvents();
    QTest::qWait(50);
    piezo->grab().save(folder + "/wykresy-piezometryczne.png");
    piezo->close();
  });
  timer.start(100);
  if (auto* button = window.findChild<QPushButton*>("BuLiCi")) button->click();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("Arial"), 9));
  telva::InstallQtTranslations(&app);
  if (argc < 2) {
    std::fputs("Użycie: telva_screenshots FOLDER [DANE.tlv]\n", stderr);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  const std::string data = argc > 2 ? argv[2] : TELVA_EXAMPLES "/siec-przykladowa.tlv";
  telva::SilentDialogs dialogs;
  FixedFile files(data);
  telva::TEd window(dialogs, files);
  window.resize(1200, 720);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp", data});
  const char* names[] = {"0-strona-tytulowa",    "1-katalog-rur", "2-katalog-pomp", "3-dane-cz-I",
                         "4-tabela-opisu-sieci", "5-moja-trasa",  "6-obliczenia"};
  for (int page = 0; page < 7; ++page) {
    window.TurnToPage(static_cast<telva::Page>(page));
    Grab(window, folder, names[page]);
  }
  window.CalculateClick(1);
  Grab(window, folder, "6-obliczenia-wyniki");

  // The schematic with nodes and segments described, the three distributions, and a part of
  // the pressures magnified twice.
  GrabSchematic(window, "BuSchemat", folder, "schemat", [](telva::TSchemat& s) {
    Check(s, "CBWezly", true);
    Check(s, "CBOdcinki", true);
  });
  const char* distributions[][2] = {{"SBCisnienia", "rozklad-cisnien"},
                                    {"SBPredkosci", "rozklad-predkosci"},
                                    {"SBStrumienie", "rozklad-strumieni"}};
  for (const auto& distribution : distributions) {
    const char* speedButton = distribution[0];
    GrabSchematic(window, "BuRozklad", folder, distribution[1], [speedButton](telva::TSchemat& s) {
      s.findChild<QToolButton*>(QString::fromUtf8(speedButton))->click();
      Check(s, "CBWezly", true);
      Check(s, "CBOdcinki", true);
      Check(s, "CBRozbiory", true);
    });
  }
  GrabSchematic(window, "BuRozklad", folder, "schemat-powiekszenie", [](telva::TSchemat& s) {
    s.findChild<QToolButton*>("SBCisnienia")->click();
    s.findChild<QSpinBox*>("UDSkala")->setValue(2);
    QApplication::processEvents();
    s.ScrollBox()->horizontalScrollBar()->setValue(s.ScrollBox()->horizontalScrollBar()->maximum() /
                                                   3);
    s.ScrollBox()->verticalScrollBar()->setValue(s.ScrollBox()->verticalScrollBar()->maximum() / 2);
  });
  // The booster's real characteristic with its operating point.
  window.TurnToPage(telva::Page::NetworkTable);
  const int pumpRow = FirstPumpRow(window.Doc());
  window.GridView()->SetCurrentCell(pumpRow, telva::Grid::Pump);
  if (auto* chart = window.findChild<QWidget*>("Button11")) {
    GrabOpened([&] { QMetaObject::invokeMethod(chart, "click"); }, folder,
               "punkt-pracy-katalog-odcinka",
               [&](QWidget& dialog) {
                 dialog.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
                 QApplication::processEvents();
                 QTest::qWait(50);
                 dialog.grab().save(folder + "/punkt-pracy-rzeczywista.png");
               });
  }
  // The report chooser opened by "Wydruk tabeli wyników..." after the calculation.
  if (auto* print = window.findChild<QPushButton*>("BuDruWyni")) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      if (auto* box = dialog->findChild<QCheckBox*>("CBObjasnienia")) box->setChecked(true);
      QApplication::processEvents();
      QTest::qWait(50);
      dialog->grab().save(folder + "/co-drukowac.png");
      dialog->close();
    });
    timer.start(100);
    print->click();
  }
  window.TurnToPage(telva::Page::NetworkTable);
  Grab(window, folder, "4-tabela-opisu-sieci-wyniki");
  // The ellipsis button over a local-loss cell, the hint of its column in the status bar.
  window.GridView()->SetCurrentCell(3, telva::Grid::LocalLosses);
  window.GridView()->scrollTo(window.GridView()->currentIndex());
  emit window.GridView()->HintChanged(telva::GridColumnHints()[telva::Grid::LocalLosses]);
  Grab(window, folder, "4-tabela-opisu-sieci-wielokropek");
  GrabSubEditors(window, folder);

  // The editing tools, opened from the network table page as the user does.
  window.GridView()->SetCurrentCell(1, telva::Grid::Length);
  GrabModal(window, "&Narzędzia", "&Obliczanie długości odcinka...", folder,
            "narzedzia-tryb-dlugosci");
  GrabModal(window, "&Narzędzia", "Obliczanie rozbiorów mikrorejonu...", folder,
            "narzedzia-mikrorejon");
  GrabModal(window, "Szukaj", "Szukaj węzła w kolumnie węzłów końcowych...", folder, "szukaj-wezla",
            [](QWidget& popup) {
              if (auto* edit = popup.findChild<QLineEdit*>("EdSzukaj")) edit->setText("Szpital");
            });
  GrabModal(window, "Pomoc", "Kontakt z autorem programu", folder, "kontakt-z-autorem");
  if (QAction* group = MenuItem(window, "&Edycja", "Edytuj grupę odcinków ")) {
    group->trigger();
    if (auto* edit = window.findChild<QWidget*>("EdycjaGrupy")) {
      edit->findChild<QLineEdit*>("EdZakres")->setText("1, 3, 5-8");
      edit->findChild<QCheckBox*>("CBChro")->setChecked(true);
      edit->findChild<QLineEdit*>("EdChroGr")->setText("0.5");
      edit->findChild<QPushButton*>("BuWprowadz")->click();
      QApplication::processEvents();
      QTest::qWait(50);
      edit->grab().save(folder + "/edycja-grupy-odcinkow.png");
      edit->hide();
    }
  }
  GrabPumps(window, folder);
  // The selection dialogs of the booster's segment, chained: a second pump is put in on the
  // way so that the third variant's dialog has something to show.
  window.TurnToPage(telva::Page::NetworkTable);
  window.GridView()->SetCurrentCell(pumpRow, telva::Grid::Pump);
  GrabOpened([&] { emit window.GridView()->EllipsisClicked(pumpRow, telva::Grid::Pump); }, folder,
             "dobor-pompy-1",
             [&](QWidget& first) {
               GrabOpened([&] { first.findChild<QPushButton*>("BuDalej")->click(); }, folder,
                          "dobor-pompy-2-przed",
                          [&](QWidget& second) {
                            auto* box = second.findChild<QListWidget*>("PompBox");
                            box->setCurrentRow(1);
                            second.findChild<QPushButton*>("BuWstaw")->click();
                            QApplication::processEvents();
                            QTest::qWait(50);
                            second.grab().save(folder + "/dobor-pompy-2.png");
                            GrabOpened([&] { second.findChild<QPushButton*>("BuDalej")->click(); },
                                       folder, "dobor-pompy-3");
                          });
             });
  window.TurnToPage(telva::Page::Calculation);
  GrabPiezo(window, folder);
  window.Doc().flags = telva::StateFlags{};
  return 0;
}
