#pragma once

#include <QFrame>

#include <array>
#include <cstdint>

class QLineEdit;

namespace ovra {

// The IPv4 address control: four fields of 0-255 between dots, as the
// Windows IP address control behaves. A field takes digits only; a value
// above 255 becomes 255 with the warning beep; three digits, '.' or a blank
// move on to the next field, Backspace in an empty field back to the
// previous one. A field may be blank; blank fields read as 0.
//
// The control also has a text form for addresses the four fields cannot
// hold (IPv6): SetAddressText with a text holding ':' shows it in one
// field, and typing ':' or a hexadecimal letter into the fields switches to
// that field. AddressText reads either form; the caller parses it.
class IpAddressControl : public QFrame {
    Q_OBJECT

public:
    explicit IpAddressControl(QWidget* parent = nullptr);

    // The address as a 32-bit value, first octet in the high byte
    // (10.1.2.3 is 0x0A010203); 0 for a blank control and in the text form.
    std::uint32_t Address() const;
    void SetAddress(std::uint32_t address);
    void ClearAddress();
    // True when every field is blank.
    bool IsBlank() const;

    // The window text: "a.b.c.d" (blank fields as 0), empty when blank.
    QString Text() const;
    // Reads dotted text: up to four fields; one that is missing, empty or not
    // a number stays blank, one above 255 becomes 255.
    void SetText(const QString& text);

    // The address as text: the dotted form of the four fields (empty when
    // blank), or the text field's trimmed text in the text form.
    QString AddressText() const;
    // Text with ':' shows in the text form as it is; any other text goes to
    // the four fields as SetText reads it.
    void SetAddressText(const QString& text);
    bool IsTextForm() const { return text_form_; }

signals:
    void AddressChanged();
    // The user typed into the control (never emitted for a set address).
    void AddressEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFieldEdited(std::size_t field);
    void FocusField(std::size_t field, bool cursor_at_end);
    void ShowTextForm(bool on);
    // Paste of an address with its dots (or an IPv6 text): true when taken.
    bool PasteAddress();

    std::array<QLineEdit*, 4> fields_{};
    std::array<QWidget*, 3> dots_{};
    QLineEdit* text_field_ = nullptr;  // the text form
    bool text_form_ = false;
    // The last keystroke filled a field and moved on by itself.
    bool moved_on_by_typing_ = false;
};

// The dialog helpers over the control with that id; a missing control reads 0.
std::uint32_t GetIpAddressControl(const QWidget* dialog, int id);
void SetIpAddressControl(QWidget* dialog, int id, std::uint32_t address);

}  // namespace ovra
