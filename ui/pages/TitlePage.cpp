/*
 * Builds the title page: the program's name, a picture painted in code, a guide button that stays
 * down, and a quit button. The page acts on neither button itself. It passes them on as
 * `GuideToggled` and `QuitClicked`, and whoever owns the page connects to those signals.
 */
#include "ui/pages/TitlePage.h"

#include "ui/pages/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace telva::pages {

namespace {

// The title page's picture: a small looped network between a reservoir and its consumers.
QPixmap TitlePicture() {
  // Painted from back to front: the pipes first, so that the node circles cover their ends, and
  // the reservoir last, over the start of the first pipe.
  QPixmap picture(360, 220);
  picture.fill(QColor(0xEE, 0xF4, 0xFB));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Node 0 is where the reservoir feeds the network: (40, 60) is the middle of the bottom edge of
  // the rectangle drawn below, which runs from x = 18 to 62 and from y = 30 to 60.
  const std::array<QPointF, 7> nodes = {QPointF(40, 60),   QPointF(140, 60),  QPointF(250, 50),
                                        QPointF(320, 120), QPointF(240, 170), QPointF(130, 160),
                                        QPointF(190, 110)};
  // Each pair holds two indices into `nodes`, so both tables must be changed together. The pipe
  // 0-1 is the only feed; the other eight form three loops, such as 1-2-6.
  const std::array<std::pair<int, int>, 9> pipes = {
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {1, 6}, {6, 4}, {6, 2}}};
  p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 4, Qt::SolidLine, Qt::RoundCap));
  for (const auto& [a, b] : pipes) {
    p.drawLine(nodes[static_cast<std::size_t>(a)], nodes[static_cast<std::size_t>(b)]);
  }
  p.setPen(QPen(Qt::black, 1.5));
  // Starts at 1 because the reservoir stands at node 0. Nodes 2, 4 and 6 become yellow, 1, 3 and 5
  // green.
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    p.setBrush(i % 2 == 0 ? QColor(0xF2, 0xB1, 0x34) : QColor(0x5B, 0xB5, 0x5B));
    p.drawEllipse(nodes[i], 7, 7);
  }
  // The reservoir feeding the network.
  p.setBrush(QColor(0x7F, 0xC4, 0xF0));
  p.drawRect(QRectF(18, 30, 44, 30));
  p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 2));
  // A line across the reservoir, 10 pixels below its top edge and 2 pixels in from each side.
  p.drawLine(QPointF(20, 40), QPointF(60, 40));
  return picture;
}

}  // namespace

TitlePage::TitlePage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(ScrolledContent(this));
  auto* name = new QLabel(Q("TELVA"), this);
  name->setObjectName("LaTelva");
  QFont big(QStringLiteral("Arial"), 48, QFont::Bold);
  name->setFont(big);
  name->setStyleSheet("color: #1f5fa8;");
  auto* line1 = new QLabel(Q(" Dobór średnic i symulacja "), this);
  auto* line2 = new QLabel(Q(" sieci  wodociągowych"), this);
  QFont titleFont(QStringLiteral("Arial"), 20, QFont::Bold);
  line1->setFont(titleFont);
  line2->setFont(titleFont);
  auto* picture = new QLabel(this);
  picture->setObjectName("Image1");
  picture->setPixmap(TitlePicture());

  auto* guide = new QPushButton(Q("Przewodnik"), this);
  guide->setObjectName("SBPrzewodnik");
  // Being checkable makes the button keep its state, and `toggled` then carries whether it is
  // down.
  guide->setCheckable(true);
  guide->setToolTip(Q("Do każdej zakładki dołącza objaśnienia"));
  connect(guide, &QPushButton::toggled, this, &TitlePage::GuideToggled);
  auto* quit = Button("Koniec pracy", "BuKoniec", "Wyjście do WINDOWS", this);
  // Signal to signal: the `bool` that `clicked` brings is dropped, as `QuitClicked` takes no
  // argument.
  connect(quit, &QPushButton::clicked, this, &TitlePage::QuitClicked);

  auto* top = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(line1);
  texts->addWidget(line2);
  texts->addStretch();
  top->addLayout(texts);
  top->addStretch();
  top->addWidget(picture, 0, Qt::AlignTop);
  layout->addLayout(top);
  // Takes up the spare height, which keeps the name and picture at the top and the buttons and the
  // panel at the bottom.
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(guide);
  buttons->addStretch();
  buttons->addWidget(quit);
  layout->addLayout(buttons);
  auto* panel = new QLabel(Q("TELVA 14.1 — dobór średnic i symulacja przepływów w sieciach "
                             "wodociągowych z pętlami"),
                           this);
  panel->setObjectName("Panel1");
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  layout->addWidget(panel);
}

}  // namespace telva::pages
