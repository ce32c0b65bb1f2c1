/*
 * Asks the user for a dashboard's font size multiplier and row count and applies the answer.
 * ShowFontSizeDialog copies the settings into the dialog's members, runs it modally and copies
 * them back after OK. In between, the first showing fills the controls from the members, and
 * accept moves the controls' values back once both numbers pass their range check.
 */
#include "monitoring/table_dashboard/font_size_dialog.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/dialog_exchange.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra {

namespace {

QLineEdit* AddEdit(QWidget* dialog, int id)
{
    auto* edit = new QLineEdit(dialog);
    SetControlId(edit, id);
    return edit;
}

}  // namespace

CMonDispFontSize::CMonDispFontSize(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Detailed Monitoring"));

    auto* multiplier = AddEdit(this, kFontMultiplier);
    auto* items = AddEdit(this, kItemCount);
    auto* show_all = new QCheckBox(QStringLiteral("Show all"), this);
    SetControlId(show_all, kShowAll);
    auto* oldest_first = new QCheckBox(QStringLiteral("Oldest first"), this);
    SetControlId(oldest_first, kOldestFirst);
    oldest_first->hide();

    auto* multiplier_row = new QHBoxLayout;
    multiplier_row->addWidget(multiplier);
    multiplier_row->addWidget(new QLabel(QStringLiteral("%"), this));
    multiplier_row->addStretch();

    auto* items_row = new QHBoxLayout;
    items_row->addWidget(items);
    items_row->addWidget(show_all);
    items_row->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    // QDialog::accept is virtual, so OK lands in the override below and its checks run before the
    // dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Font size multiplier (25 to 400 %)"), this));
    layout->addLayout(multiplier_row);
    layout->addWidget(new QLabel(QStringLiteral("Number of vertical items to show:"), this));
    layout->addLayout(items_row);
    layout->addWidget(oldest_first);
    layout->addWidget(buttons);
}

void CMonDispFontSize::setVisible(bool visible)
{
    // The controls are filled on the first showing only, so hiding and showing the dialog again
    // keeps what the user has typed. Members set by the caller must therefore be in place before
    // that.
    if (visible && !initialized_) {
        initialized_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
    if (visible) {
        raise();
        activateWindow();
    }
}

void CMonDispFontSize::OnInitDialog()
{
    SetDlgItemNumber(this, kFontMultiplier, m_fontMultiplier);
    SetDlgItemNumber(this, kItemCount, m_itemCount);
    SetButtonCheck(this, kShowAll, m_showAll ? 1 : 0);
    SetButtonCheck(this, kOldestFirst, m_oldestFirst ? 1 : 0);
    FindControl(this, kOldestFirst)->setVisible(m_showSortOrder);
    FindControl(this, kFontMultiplier)->setFocus();
}

void CMonDispFontSize::accept()
{
    const std::optional<int> multiplier = ExchangeDialogInt(this, kFontMultiplier, 25, 400);
    if (!multiplier) {
        return;
    }
    // The item count is checked even when "Show all" is ticked, so a bad number there still keeps
    // the dialog open.
    const std::optional<int> items = ExchangeDialogInt(this, kItemCount, 0, 2000);
    if (!items) {
        return;
    }
    // Members change only after both checks have passed, so a rejected OK leaves them all as they
    // were.
    m_fontMultiplier = *multiplier;
    m_itemCount = *items;
    m_showAll = IsButtonChecked(this, kShowAll);
    m_oldestFirst = IsButtonChecked(this, kOldestFirst);
    QDialog::accept();
}

bool ShowFontSizeDialog(QWidget& window, FontSizeSettings& settings, int machine_count,
                        const std::function<void()>& apply)
{
    CMonDispFontSize dialog;
    dialog.m_fontMultiplier = settings.font_multiplier;
    dialog.m_showAll = settings.item_count < 1;
    dialog.m_itemCount = settings.item_count < 1 ? 0 : settings.item_count;
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The settings are stored before apply runs, because apply gets no arguments and has to find
    // the new values already in place.
    settings.font_multiplier = dialog.m_fontMultiplier;
    // With 40 machines, an entry of 500 is stored as 40. An entry of 0 without the tick also
    // stores 0, which again means all rows.
    settings.item_count = dialog.m_showAll ? 0 : std::min(dialog.m_itemCount, machine_count);
    if (apply) {
        apply();
    }
    // The size change lays the window out and repaints it again; the one
    // pixel is lost on every OK, as users of this dialog know it.
    const QPoint place = window.pos();
    window.resize(window.width() - 1, window.height());
    window.move(place);
    return true;
}

}  // namespace ovra
