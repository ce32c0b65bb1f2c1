/*
 * Lets the user pick a colour: the free ChooseColor passes the request to the current service, and
 * the default service opens Qt's modal dialog.
 */
#include "platform/ui/color_dialog.h"

#include <QColorDialog>

namespace ovra {

namespace {

class QtColorDialogService final : public ColorDialogService {
public:
    std::optional<QColor> ChooseColor(const QColor& initial, QWidget* parent) override
    {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        if (!chosen.isValid())
            return std::nullopt;   // the dialog's Cancel
        return chosen;
    }
};

}  // namespace

ColorDialogService& ColorDialogService::Default()
{
    static QtColorDialogService service;
    return service;
}

std::optional<QColor> ChooseColor(const QColor& initial, QWidget* parent)
{
    std::optional<QColor> chosen = CurrentService<ColorDialogService>().ChooseColor(initial, parent);
    // Whatever service answered, an invalid colour becomes nullopt, so callers need to test only
    // the optional.
    if (chosen && !chosen->isValid())
        return std::nullopt;
    return chosen;
}

}  // namespace ovra
