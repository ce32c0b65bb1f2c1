/*
 * Asks the user for a font through the current font-dialog service, which by default is Qt's own
 * modal dialog. The free function only forwards, so a replaced service answers its callers without
 * a window.
 */
#include "platform/ui/font_dialog.h"

#include <QFontDialog>

namespace ovra {

namespace {

class QtFontDialogService final : public FontDialogService {
public:
    std::optional<QFont> ChooseFont(const QFont& initial, const QString& title, QWidget* parent) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, parent, title);
        // The flag has to decide: on a cancel getFont still returns a font, the initial one, which
        // would look like a choice.
        if (!ok)
            return std::nullopt;
        return chosen;
    }
};

}  // namespace

FontDialogService& FontDialogService::Default()
{
    static QtFontDialogService service;
    return service;
}

std::optional<QFont> ChooseFont(const QFont& initial, const QString& title, QWidget* parent)
{
    return CurrentService<FontDialogService>().ChooseFont(initial, title, parent);
}

}  // namespace ovra
