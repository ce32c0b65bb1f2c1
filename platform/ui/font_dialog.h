#pragma once

#include "platform/ui/service.h"

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace ovra {

// The font-dialog service (the replaceable pattern of platform/ui/service.h).
// The font commands convert the stored record with ToQFont, ask here, and
// store FromQFont(chosen, stored) (platform/ui/font_conversion.h).
class FontDialogService {
public:
    static FontDialogService& Default();
    virtual ~FontDialogService() = default;

    // The chosen font, started at `initial`; nothing when the user cancelled.
    virtual std::optional<QFont> ChooseFont(const QFont& initial, const QString& title, QWidget* parent) = 0;
};

// Runs the current service.
std::optional<QFont> ChooseFont(const QFont& initial, const QString& title = {}, QWidget* parent = nullptr);

}  // namespace ovra
