#include "platform/window/pointer.h"

#include <QCursor>

#include "platform/window/host.h"

void SetCursorPos(POINT point) {
    if (!HasApplication()) return;
    QCursor::setPos(point.x, point.y);
}
