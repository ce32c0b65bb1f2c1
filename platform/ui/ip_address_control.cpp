/*
 * Edits an IP address in one of two forms that share a row: four octet fields, or a single text
 * field for addresses with colons. text_form_ tells which form is showing; the setters choose the
 * form before they write, and the getters read the form in view. Key presses in the octet fields
 * pass through eventFilter first, which moves between fields, takes pasted addresses and switches
 * to the text form; what it lets through reaches the field and then OnFieldEdited. Setting an
 * address from code emits AddressChanged but not AddressEdited, which is kept for the user's own
 * changes.
 */
#include "platform/ui/ip_address_control.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ovra {

namespace {

constexpr int kMaxOctet = 255;

// A field's value; -1 when blank.
int FieldValue(const QLineEdit* field)
{
    if (field->text().isEmpty())
        return -1;
    bool ok = false;
    const int value = field->text().toInt(&ok);
    return ok ? std::min(value, kMaxOctet) : -1;
}

}  // namespace

IpAddressControl::IpAddressControl(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    // The validator limits only the characters and their number, so 256 to 999 can still be typed;
    // OnFieldEdited brings those down to 255.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setValidator(digits);
        field->setMaxLength(3);
        // Room for three digits and a little air, as the Windows control: the
        // control keeps that width however wide its row is.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        field->installEventFilter(this);
        // textEdited is not emitted by setText, so OnFieldEdited can correct the field without
        // being called again, and the setters do not pass for typing.
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnFieldEdited(i); });
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setBackgroundRole(QPalette::Base);
            layout->addWidget(dot);
            dots_[i - 1] = dot;
        }
        layout->addWidget(field);
        fields_[i] = field;
    }
    text_field_ = new QLineEdit(this);
    text_field_->setFrame(false);
    // An IPv6 address in its longest text form, with a zone.
    text_field_->setMaxLength(64);
    text_field_->setFixedWidth(
        text_field_->fontMetrics().horizontalAdvance(QStringLiteral("ffff:ffff:ffff:ffff:ffff:ffff")));
    text_field_->hide();
    layout->addWidget(text_field_);
    connect(text_field_, &QLineEdit::textEdited, this, [this] { emit AddressEdited(); });
    setFocusProxy(fields_[0]);
}

void IpAddressControl::ShowTextForm(bool on)
{
    if (on == text_form_)
        return;
    text_form_ = on;
    for (QLineEdit* field : fields_)
        field->setVisible(!on);
    for (QWidget* dot : dots_)
        dot->setVisible(!on);
    text_field_->setVisible(on);
    // The proxy follows the visible form; otherwise giving the control the focus would aim at a
    // hidden field.
    setFocusProxy(on ? text_field_ : fields_[0]);
}

QString IpAddressControl::AddressText() const
{
    return text_form_ ? text_field_->text().trimmed() : Text();
}

void IpAddressControl::SetAddressText(const QString& text)
{
    // A colon alone selects the text form. Anything else goes to the octet fields, even when it is
    // not an address.
    if (!text.contains(QLatin1Char(':'))) {
        SetText(text);
        return;
    }
    ShowTextForm(true);
    text_field_->setText(text.trimmed());
    emit AddressChanged();
}

std::uint32_t IpAddressControl::Address() const
{
    if (text_form_)
        return 0;
    std::uint32_t address = 0;
    for (const QLineEdit* field : fields_)
        address = (address << 8) | static_cast<std::uint32_t>(std::max(FieldValue(field), 0));
    return address;
}

void IpAddressControl::SetAddress(std::uint32_t address)
{
    ShowTextForm(false);
    // The reverse of Address: field 0 takes the byte at shift 24, field 3 the one at shift 0.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(QString::number((address >> (8 * (3 - i))) & 0xFFu));
    emit AddressChanged();
}

void IpAddressControl::ClearAddress()
{
    ShowTextForm(false);
    text_field_->clear();
    for (QLineEdit* field : fields_)
        field->clear();
    emit AddressChanged();
}

bool IpAddressControl::IsBlank() const
{
    if (text_form_)
        return text_field_->text().trimmed().isEmpty();
    return std::all_of(fields_.begin(), fields_.end(), [](const QLineEdit* field) { return FieldValue(field) < 0; });
}

QString IpAddressControl::Text() const
{
    if (IsBlank() || text_form_)
        return {};
    const std::uint32_t address = Address();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFFu)
        .arg((address >> 8) & 0xFFu)
        .arg(address & 0xFFu);
}

void IpAddressControl::SetText(const QString& text)
{
    ShowTextForm(false);
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const auto index = static_cast<qsizetype>(i);
        bool ok = false;
        // ok stays false for a missing part, which leaves its field blank just like one that is no
        // number. "10.300.x" fills the fields with 10, 255, blank and blank.
        const int value = index < parts.size() ? parts[index].trimmed().toInt(&ok) : 0;
        fields_[i]->setText(ok && value >= 0 ? QString::number(std::min(value, kMaxOctet)) : QString());
    }
    emit AddressChanged();
}

void IpAddressControl::OnFieldEdited(std::size_t field)
{
    QLineEdit* edit = fields_[field];
    bool ok = false;
    // A blank field fails the conversion and is left alone. After 999 becomes 255, setText leaves
    // the cursor at the end, so the step below still moves on.
    if (edit->text().toInt(&ok) > kMaxOctet && ok) {
        edit->setText(QString::number(kMaxOctet));
        WarningBeep();
    }
    // Only a third digit typed at the end moves on. Putting a 1 in front of "92" leaves the cursor
    // at 1, and the user stays in the field.
    if (edit->text().size() == 3 && edit->cursorPosition() == 3 && field + 1 < fields_.size()) {
        FocusField(field + 1, false);
        // Tells eventFilter that the move has already been made, so that a dot typed out of habit
        // after the third digit does not skip a field.
        moved_on_by_typing_ = true;
    }
    emit AddressChanged();
    emit AddressEdited();
}

void IpAddressControl::FocusField(std::size_t field, bool cursor_at_end)
{
    QLineEdit* edit = fields_[field];
    edit->setFocus();
    // Going back puts the cursor behind the last digit, ready to delete; going forward selects the
    // content, so the next digit replaces it.
    if (cursor_at_end)
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
    else
        edit->selectAll();
}

bool IpAddressControl::PasteAddress()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard != nullptr ? clipboard->text().trimmed() : QString();
    // Digits alone go into the field as typed ones would.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(':')))
        return false;
    SetAddressText(text);
    if (!text_form_)
        FocusField(fields_.size() - 1, true);
    emit AddressEdited();
    return true;
}

bool IpAddressControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
        return QFrame::eventFilter(watched, event);
    const auto found = std::find(fields_.begin(), fields_.end(), watched);
    if (found == fields_.end())
        return QFrame::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress) {
        // A click is a fresh choice of field, so a dot typed after it moves on again.
        moved_on_by_typing_ = false;
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Whatever follows the move on decides for itself; Shift on its way to
    // a key is not a keystroke of its own.
    const bool modifier = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control ||
                          key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
    // The flag is copied before it is reset: this key still sees it, the one after does not.
    const bool moved_on_by_typing = moved_on_by_typing_;
    if (!modifier)
        moved_on_by_typing_ = false;
    const auto field = static_cast<std::size_t>(found - fields_.begin());
    QLineEdit* edit = *found;
    // A selection counts as neither end, so Backspace deletes it and the arrows collapse it before
    // any key leaves the field.
    const bool at_start = edit->cursorPosition() == 0 && !edit->hasSelectedText();
    const bool at_end = edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText();
    if (key->matches(QKeySequence::Paste) && PasteAddress())
        return true;
    // Ctrl+A and its kind are commands, whatever text they carry.
    const bool command = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const QString typed = command ? QString() : key->text();
    // Digits never switch the form; the first colon or hexadecimal letter does, as neither can
    // belong to an octet.
    if (typed.size() == 1 && (typed[0] == QLatin1Char(':') || QStringLiteral("abcdefABCDEF").contains(typed[0]))) {
        // An IPv6 address: what the first field holds so far starts it.
        const bool others_blank = std::all_of(fields_.begin() + 1, fields_.end(),
                                              [](const QLineEdit* f) { return f->text().isEmpty(); });
        const QString start = others_blank ? fields_[0]->text() : QString();
        ShowTextForm(true);
        text_field_->setText(start + typed);
        text_field_->setFocus();
        emit AddressChanged();
        emit AddressEdited();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Period:
    case Qt::Key_Space:
        // In "10.5" the dot moves on from the filled first field. In "192.168" the third digit has
        // already moved on, so the dot does nothing, even if the second field holds an old value.
        // A blank field is not left either, and the key is swallowed in each case.
        if (!moved_on_by_typing && !edit->text().isEmpty() && field + 1 < fields_.size())
            FocusField(field + 1, false);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        // Backspace only crosses over here; the digit before the cursor goes with the next press.
        // In the first field the key passes to the line edit.
        if (at_start && field > 0) {
            FocusField(field - 1, true);
            return true;
        }
        break;
    case Qt::Key_Right:
        if (at_end && field + 1 < fields_.size()) {
            FocusField(field + 1, false);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

std::uint32_t GetIpAddressControl(const QWidget* dialog, int id)
{
    const auto* control = FindControl<IpAddressControl>(dialog, id);
    // When no such control is found the result is 0, the same as for a blank one;
    // SetIpAddressControl then does nothing.
    return control != nullptr ? control->Address() : 0;
}

void SetIpAddressControl(QWidget* dialog, int id, std::uint32_t address)
{
    if (auto* control = FindControl<IpAddressControl>(dialog, id))
        control->SetAddress(address);
}

}  // namespace ovra
