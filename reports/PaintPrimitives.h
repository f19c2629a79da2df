// Paints a primitive list on any paint device: a widget, a QImage, a QPrinter, a PDF writer.
// No rule of a drawing lives here; the list says what goes where.
#pragma once

#include "reports/Primitives.h"

#include <QRect>

class QPainter;
class QPagedPaintDevice;

namespace telva::qtdraw {

// Paints the list with the painter's device. Page breaks start a new page of `pages` (they
// are ignored without one). With `exposed`, primitives entirely outside it are skipped.
void PaintPrimitives(QPainter& painter, const draw::DrawList& list,
                     QPagedPaintDevice* pages = nullptr, const QRect* exposed = nullptr);

}  // namespace telva::qtdraw
