/*
 * Asks for a tool change time, a rapid rate and the machine kind, then estimates the program's
 * cycle time and shows it in a message box. The members hold the values between showings:
 * ShowValues copies them into the controls before the dialog appears, and TakeValues copies them
 * back once both numbers pass their checks. accept runs the estimate only after TakeValues
 * succeeds. Controls are found by id, so the ids set in the constructor must match those the other
 * methods use.
 */
#include "editor/tools/text_edit_cycle_time_dialog.h"

#include "editor/tools/cycle_time_estimate.h"
#include "editor/view/text_edit_view.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <string>

namespace ovra {

namespace {

// A number as the framework's exchange reads it: blanks around an optional
// sign, digits, a point, an exponent; nothing else, and nothing infinite.
std::optional<double> ParseDialogDouble(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    const char* first = bytes.data();
    const char* const last = bytes.data() + bytes.size();
    // from_chars accepts a leading minus but no plus, so a plus is stepped over first. It also
    // ignores the locale: the decimal mark is a point.
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // For "12ab" the conversion succeeds but stops before the end, and "inf" converts without an
    // error, so each needs its own test.
    if (error != std::errc() || end != last || first == last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The shortest text that reads back as the value (15 significant digits).
QString DialogNumberText(double value)
{
    return QString::number(value, 'g', 15);
}

}  // namespace

TextEditCycleTimeDialog::TextEditCycleTimeDialog(TextEditView* view) : QDialog(view), m_View(view)
{
    setWindowTitle(QStringLiteral("Cycle time"));

    auto* tool_change = new QLineEdit(this);
    SetControlId(tool_change, kToolChangeTime);
    auto* rapid = new QLineEdit(this);
    SetControlId(rapid, kRapidRate);
    auto* mill = new QRadioButton(QStringLiteral("Mill"), this);
    SetControlId(mill, kMill);
    auto* lathe = new QRadioButton(QStringLiteral("Lathe"), this);
    SetControlId(lathe, kLathe);
    // A button group is exclusive by default, so checking one machine kind clears the other.
    auto* kind = new QButtonGroup(this);
    kind->addButton(mill);
    kind->addButton(lathe);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Average tool change time [sec]:"), tool_change);
    fields->addRow(QStringLiteral("G00 feed rate [in/min]:"), rapid);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(mill);
    kinds->addWidget(lathe);
    kinds->addStretch();
    fields->addRow(QString(), kinds);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    SetControlId(next, 1);
    next->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(cancel, 2);
    // accept and reject are virtual, so these connections reach the overrides of this class.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void TextEditCycleTimeDialog::setVisible(bool visible)
{
    // show and exec both come through setVisible, so the fields are filled here for either.
    // Filling them before the base call means the dialog appears with the current values.
    if (visible)
        ShowValues();
    QDialog::setVisible(visible);
}

void TextEditCycleTimeDialog::ShowValues()
{
    SetControlText(FindControl(this, kToolChangeTime), DialogNumberText(m_ToolChangeTime));
    SetControlText(FindControl(this, kRapidRate), DialogNumberText(m_RapidRate));
    // Machine kind 0 is the mill and 1 the lathe; TakeValues writes the same two numbers.
    SetButtonCheck(this, kMill, m_MachineKind == 0 ? 1 : 0);
    SetButtonCheck(this, kLathe, m_MachineKind == 1 ? 1 : 0);
}

std::optional<double> TextEditCycleTimeDialog::ExchangeDouble(int id, double minimum, double maximum)
{
    QWidget* field = FindControl(this, id);
    const std::optional<double> value = ParseDialogDouble(ControlText(field));
    // Both bounds are allowed: with 0 to 100, the values 0 and 100 pass.
    if (value && *value >= minimum && *value <= maximum)
        return value;
    const QString message = value ? QStringLiteral("Enter a number between %1 and %2.")
                                        .arg(DialogNumberText(minimum), DialogNumberText(maximum))
                                  : QStringLiteral("Enter a number.");
    ShowMessageBox(message, MessageButtons::Ok, MessageIcon::Warning, this);
    // Focus and selection go to the refused field, so typing replaces the bad text at once.
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    return std::nullopt;
}

bool TextEditCycleTimeDialog::TakeValues()
{
    // Both numbers are checked before a member is written, so a bad rapid rate leaves the stored
    // tool change time unchanged. Returning at the first failure also shows one message at a time.
    const std::optional<double> tool_change = ExchangeDouble(kToolChangeTime, 0, 100);
    if (!tool_change)
        return false;
    const std::optional<double> rapid = ExchangeDouble(kRapidRate, 1, 10000);
    if (!rapid)
        return false;
    m_ToolChangeTime = *tool_change;
    m_RapidRate = *rapid;
    m_MachineKind = IsButtonChecked(this, kLathe) ? 1 : 0;
    return true;
}

void TextEditCycleTimeDialog::accept()
{
    if (!TakeValues())
        return;
    std::uint64_t seconds = 0;
    {
        // The inner block ends this object's lifetime before the result box opens.
        WaitCursor wait;
        // The settings are filled by position, so the order must follow the struct: rapid rate,
        // seconds per tool change, lathe flag.
        seconds = EstimateCycleTime(m_View->GetDocument(), m_View->m_BlockSkip,
                                    CycleTimeSettings{m_RapidRate, m_ToolChangeTime, m_MachineKind == 1});
    }
    QDialog::accept();
    // The dialog is already closed here, so the view is the parent of the message box.
    ShowMessageBox(QString::fromStdString(FormatCycleTime(seconds)), MessageButtons::Ok, MessageIcon::Information,
                   m_View);
}

void TextEditCycleTimeDialog::reject()
{
    if (TakeValues())
        QDialog::reject();
}

}  // namespace ovra
