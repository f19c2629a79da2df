/*
 * Works out where a window goes so that it stays in the part of the screen free for windows.
 * FitInside is the shared last step: PlaceByCell picks a spot below or above a table cell,
 * PlaceWindow centres over another window, and both pass their wish through it. The rectangles are
 * client areas in screen coordinates, and the frame travels separately as margins.
 */
#include "ui/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace telva {

QRect FitInside(const QRect& wanted, const QMargins& frame, const QRect& area) {
  const QRect inner = area.marginsRemoved(frame);
  if (inner.isEmpty()) return wanted;
  QRect placed = wanted;
  // Shrinking comes first: it keeps the upper bound of each clamp from falling below the lower
  // one, which std::clamp requires. right() is the last pixel inside, hence the + 1: with an inner
  // area from 4 to 995, a window 300 wide wanted at 900 lands at 696 and ends at 995.
  placed.setWidth(std::min(wanted.width(), inner.width()));
  placed.setHeight(std::min(wanted.height(), inner.height()));
  const int left = std::clamp(placed.left(), inner.left(), inner.right() + 1 - placed.width());
  const int top = std::clamp(placed.top(), inner.top(), inner.bottom() + 1 - placed.height());
  placed.moveTo(left, top);
  return placed;
}

QRect PlaceByCell(const QRect& cell, int gap, const QSize& size, const QMargins& frame,
                  const QRect& area) {
  QRect wanted(QPoint(cell.left(), cell.top() + gap), size);
  const int spaceAbove = cell.top() - area.top() - frame.top() - frame.bottom();
  // For a cell at 700, an area from 0 and a frame of 30 above and 4 below, 666 pixels are free
  // above; a window 300 high then ends at 695 and its frame at 699. With too little room on both
  // sides the wish stays below, and FitInside may push it over the cell.
  if (wanted.bottom() + frame.bottom() > area.bottom() && spaceAbove >= size.height())
    wanted.moveBottom(cell.top() - 1 - frame.bottom());
  return FitInside(wanted, frame, area);
}

namespace {

// The window's frame as the window manager drew it, or the usual one before it was shown.
QMargins FrameOf(const QWidget* window) {
  if (window->isVisible() || window->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
    const QRect outer = window->frameGeometry();
    const QRect client = window->geometry();
    if (outer != client) {
      return QMargins(client.left() - outer.left(), client.top() - outer.top(),
                      outer.right() - client.right(), outer.bottom() - client.bottom());
    }
  }
  return kAssumedFrame;
}

}  // namespace

void PlaceWindowByCell(QWidget* window, const QWidget* viewport, const QRect& cell, int gap) {
  const QRect global(viewport->mapToGlobal(cell.topLeft()), cell.size());
  QScreen* screen = viewport->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect placed =
      PlaceByCell(global, gap, window->size(), FrameOf(window), screen->availableGeometry());
  window->move(placed.topLeft());
}

void PlaceWindow(QWidget* window, const QWidget* over) {
  QScreen* screen = over != nullptr ? over->screen() : window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect base = over != nullptr ? over->frameGeometry() : area;
  QRect wanted(QPoint(0, 0), window->size());
  wanted.moveCenter(base.center());
  // A window shown before knows its frame; a new one gets the usual decorations.
  QMargins frame = kAssumedFrame;
  if (window->isVisible() || window->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
    const QRect outer = window->frameGeometry();
    const QRect client = window->geometry();
    if (outer != client) {
      frame = QMargins(client.left() - outer.left(), client.top() - outer.top(),
                       outer.right() - client.right(), outer.bottom() - client.bottom());
    }
  }
  // setGeometry takes the client rectangle, so a size cut down by FitInside is applied too.
  window->setGeometry(FitInside(wanted, frame, area));
}

}  // namespace telva
