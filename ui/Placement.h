// Where the program's own windows open: inside the screen area free for windows, whatever
// the size and place of the window they are opened from.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace telva {

// The window's frame decorations when the window manager has not told them yet.
inline constexpr QMargins kAssumedFrame{4, 30, 4, 4};

// The client rectangle `wanted` (its frame `frame` around it) moved, and shrunk if it must
// be, so that the whole frame lies inside `area`.
QRect FitInside(const QRect& wanted, const QMargins& frame, const QRect& area);

// The client rectangle of a window of `size` opened for the cell `cell` (both in screen
// coordinates): `gap` pixels below the cell's top; where its frame would run off the bottom
// of `area`, just above the cell instead, so that the cell stays in view; then fitted inside
// `area`.
QRect PlaceByCell(const QRect& cell, int gap, const QSize& size, const QMargins& frame,
                  const QRect& area);

// Moves `window` by PlaceByCell for `cell` of `view` (model index coordinates of the view).
void PlaceWindowByCell(QWidget* window, const QWidget* viewport, const QRect& cell, int gap);

// Places a top-level window centred over `over` (or over the screen when null), inside the
// available area of the screen `over` is on.
void PlaceWindow(QWidget* window, const QWidget* over);

}  // namespace telva
