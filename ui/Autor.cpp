/*
 * Builds the borderless contact dialog: a raised panel with labels for the program, its version
 * and the contact lines, two links and an OK button. The contact texts are macros that the build
 * may define; the values here apply only where it does not. The links go to the system's handlers
 * and leave the dialog open, while OK accepts and closes it.
 */
#include "ui/Autor.h"

#include "model/Document.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#ifndef TELVA_CONTACT_EMAIL
#define TELVA_CONTACT_EMAIL "biuro@telva.example"
#endif
#ifndef TELVA_CONTACT_WEB
#define TELVA_CONTACT_WEB "https://telva.example"
#endif
#ifndef TELVA_CONTACT_LINES
#define TELVA_CONTACT_LINES "Pracownia Projektowa TELVA"
#endif

namespace telva {
namespace {

// Makes a label whose link opens outside the program. Both texts are escaped for HTML and put in
// by one arg() call, so a "%2" inside the url is not taken for a placeholder.
QLabel* Link(const QString& url, const QString& text, QWidget* parent) {
  auto* label = new QLabel(QString("<a href=\"%1\" style=\"color:blue\">%2</a>")
                               .arg(url.toHtmlEscaped(), text.toHtmlEscaped()),
                           parent);
  label->setTextFormat(Qt::RichText);
  // Keyboard access lets the links be reached and opened without a mouse.
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The url is ours (build settings), never typed text; the system opens it.
  QObject::connect(label, &QLabel::linkActivated,
                   [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
  return label;
}

}  // namespace

TFAutor::TFAutor(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("FAutor");
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setLineWidth(2);  // the only edge of a borderless window
  auto* inner = new QVBoxLayout(panel);
  inner->addWidget(new QLabel(
      QString::fromUtf8("Program:  \"TELVA - Dobór średnic i symulacja sieci wodociągowych\""),
      panel));
  inner->addWidget(
      new QLabel(QString::fromUtf8("Wersja:     ") + QString::fromUtf8(kProgramVersion), panel));
  inner->addWidget(new QLabel(QString::fromUtf8(TELVA_CONTACT_LINES), panel));
  const QString email = QString::fromUtf8(TELVA_CONTACT_EMAIL);
  const QString web = QString::fromUtf8(TELVA_CONTACT_WEB);
  // The scheme goes into the link only; the label shows the bare address.
  auto* mail = Link("mailto:" + email, email, panel);
  mail->setObjectName("LaEmail");
  auto* page = Link(web, web, panel);
  page->setObjectName("LaWww");
  inner->addWidget(mail);
  inner->addWidget(page);
  auto* ok = new QPushButton("OK", panel);
  ok->setObjectName("BuOK");
  // Enter presses OK; without a title bar there is no close button.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  inner->addWidget(ok, 0, Qt::AlignHCenter);
  auto* layout = new QVBoxLayout(this);
  // With no margins the panel's raised edge is the edge of the window.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel);
}

}  // namespace telva
