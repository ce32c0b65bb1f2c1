#pragma once

#include "editor/tools/block_numbers.h"

#include <QDialog>

namespace ovra {

class TextEditView;

// "Configure renumbering method" (template 120): the settings of the block
// renumbering, which are the dialog's members. Every "Renumber" shows it
// modally with the values of its last closing; OK stores them and the view
// renumbers, Cancel (Esc, the close box) stores them too and renumbers
// nothing. Both refuse a bad number with the framework's text ("Enter an
// integer." or "Enter an integer between %1 and %2.") and stay open. The
// dialog is the view's child, so its values last as long as that editor
// window and are stored in no file.
class TextEditRenumberDialog : public QDialog, public RenumberSettings {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 120;
    static constexpr int kStart = 1246;              // "Starting", 0-2147483647
    static constexpr int kDigits = 1247;             // "No. of digits", 1-30
    static constexpr int kIncrement = 1282;          // "Increment", 1-2147483647
    static constexpr int kRenumberO = 1283;          // "letter O"
    static constexpr int kRenumberColon = 1284;      // "column"
    static constexpr int kRenumberComment = 1285;    // "opening parenthesis"
    static constexpr int kSkipCharacter = 1287;      // at most one character
    static constexpr int kMinimizeNumbers = 1950;

    explicit TextEditRenumberDialog(TextEditView* view);

    void setVisible(bool visible) override;
    void accept() override;   // OK
    void reject() override;   // OnCancel

private:
    // Members to controls: the framework's initialisation.
    void ShowValues();
    // Controls to members, in the exchange's order (digits, start,
    // increment, the check boxes, the skip character); nothing changes and
    // false comes back (message shown, focus on the field) when a number is
    // bad.
    bool TakeValues();
};

}  // namespace ovra
