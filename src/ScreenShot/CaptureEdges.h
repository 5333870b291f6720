// Resizing a rectangle by a dragged edge or corner, y up (the top edge is
// the larger y), as the capture selection and the text-tag box both do.
#pragma once

#include <QPointF>
#include <QRectF>

#include <cstdint>

// Moves the edges of zone (RectHitZone numbers) so that they follow the
// pointer from ptOld to point. An edge dragged past the opposite one
// becomes that one: the rectangle stays proper and zone turns to its
// mirror. ptOld follows the moved edges. With moveBounds, zone 8 moves the
// whole rectangle, kept inside moveBounds.
void CaptureDragEdges(QRectF& rect, uint64_t& zone, QPointF& ptOld, const QPointF& point,
                      const QRectF* moveBounds);
