#pragma once

#include <QCursor>

namespace ovra {

// The pointer over a legend entry of the timeline dashboard: an arrow with a
// small stack of state swatches beside it, hot spot at the arrow's tip.
QCursor MakeLegendCursor();

}  // namespace ovra
