#pragma once

#include "platform/ui/service.h"

#include <QColor>

#include <optional>

class QWidget;

namespace ovra {

// The colour-chooser service (the replaceable pattern of platform/ui/service.h):
// QColorDialog at run time, a script in tests.
class ColorDialogService {
public:
    static ColorDialogService& Default();
    virtual ~ColorDialogService() = default;

    // The chosen colour, started at `initial`; nothing when the user cancelled.
    virtual std::optional<QColor> ChooseColor(const QColor& initial, QWidget* parent) = 0;
};

// Runs the current service. A chooser that hands back an invalid colour
// counts as cancelled, so no caller ever stores one.
std::optional<QColor> ChooseColor(const QColor& initial, QWidget* parent = nullptr);

}  // namespace ovra
