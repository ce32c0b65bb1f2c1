/*
 * Checks the helpers that reach dialog controls by numeric id, in the style of the Windows dialog
 * calls, on top of Qt widgets. Each test builds a fresh ControlsDialog, whose controls get their
 * ids through SetControlId, and then reads or changes them through the helpers and compares with
 * the widget's own state. The cases cover lookup, list and combo items, check states, texts in
 * several encodings, and owners or controls that do not exist.
 */
#include "platform/ui/dialog_controls.h"
#include "platform/ui/ip_address_control.h"
#include "tests/support/ui/qt_application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace ovra {
namespace {

enum : int {
    kEdit = 1001,
    kLabel = 1002,
    kCheck = 1003,
    kRadioA = 1004,
    kRadioB = 1005,
    kList = 1006,
    kCombo = 1007,
    kAddress = 1008,
    kNested = 1009,
    // Never given to a control, so a lookup with it has to fail.
    kMissing = 1999,
};

// A dialog with one control of each kind the helpers know; one of them sits
// inside a group box, as in the real dialogs.
class ControlsDialog : public QDialog {
public:
    ControlsDialog()
    {
        auto* layout = new QVBoxLayout(this);
        // Gives the control its id, which is what the helpers search by, and places it in the
        // layout. The dialog is already the parent of each control passed here, so it also owns
        // them.
        auto add = [&](QWidget* control, int id) {
            SetControlId(control, id);
            layout->addWidget(control);
        };
        add(new QLineEdit(this), kEdit);
        add(new QLabel(this), kLabel);
        add(new QCheckBox(QStringLiteral("Pieces"), this), kCheck);
        add(new QRadioButton(QStringLiteral("A"), this), kRadioA);
        add(new QRadioButton(QStringLiteral("B"), this), kRadioB);
        list = new QListWidget(this);
        list->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        add(list, kList);
        combo = new QComboBox(this);
        combo->addItems({QStringLiteral("1200"), QStringLiteral("9600"), QStringLiteral("19200")});
        add(combo, kCombo);
        add(new IpAddressControl(this), kAddress);
        auto* group = new QGroupBox(QStringLiteral("Group"), this);
        auto* group_layout = new QVBoxLayout(group);
        // The parent is the group box and not the dialog, so a search of the dialog's direct
        // children alone would not find this one.
        auto* nested = new QLineEdit(group);
        SetControlId(nested, kNested);
        group_layout->addWidget(nested);
        layout->addWidget(group);
    }

    // Kept for direct access in the tests; the dialog owns both widgets as their Qt parent.
    QListWidget* list;
    QComboBox* combo;
};

class DialogControls : public test::UiTest {};

TEST_F(DialogControls, ControlsAreFoundByTheNameMadeFromTheirIdAtAnyDepth)
{
    ControlsDialog dialog;
    EXPECT_EQ(ControlName(1446), QStringLiteral("id1446"));
    EXPECT_NE(FindControl<QLineEdit>(&dialog, kEdit), nullptr);
    EXPECT_NE(FindControl<QLineEdit>(&dialog, kNested), nullptr);
    EXPECT_EQ(FindControl<QComboBox>(&dialog, kEdit), nullptr);  // the wrong kind
    EXPECT_EQ(FindControl(&dialog, kMissing), nullptr);
    EXPECT_EQ(FindControl(nullptr, kEdit), nullptr);
}

TEST_F(DialogControls, EveryHelperOnAMissingControlReadsEmptyAndChangesNothing)
{
    ControlsDialog dialog;
    // The same calls run for an owner that lacks the id and for no owner at all. The setters have
    // no result to compare, so for them the test only shows that the call returns.
    for (QWidget* owner : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(nullptr)}) {
        EXPECT_FALSE(IsButtonChecked(owner, kMissing));
        SetButtonCheck(owner, kMissing, 1);
        EXPECT_EQ(GetDlgItemString(owner, kMissing), u"");
        SetDlgItemString(owner, kMissing, u"x");
        SetDlgItemNumber(owner, kMissing, 5);
        SetDlgItemUtf8(owner, kMissing, "x");
        SetDlgItemWide(owner, kMissing, u"x");
        EXPECT_EQ(GetIpAddressControl(owner, kMissing), 0u);
        SetIpAddressControl(owner, kMissing, 1);
    }
    // Controls of the wrong kind count as missing for the kind-bound helpers.
    EXPECT_FALSE(IsButtonChecked(&dialog, kEdit));
    // A line edit has no check state, so this call must pass over it without treating it as a
    // button.
    SetButtonCheck(&dialog, kEdit, 1);
    EXPECT_EQ(GetIpAddressControl(&dialog, kEdit), 0u);
    EXPECT_EQ(GetListBoxText(nullptr, 0), u"");
    EXPECT_EQ(ReplaceListBoxString(nullptr, 0, u"x"), -1);
    EXPECT_EQ(GetComboBoxText(nullptr, 0), u"");
    EXPECT_EQ(ReplaceComboBoxString(nullptr, 0, u"x"), -1);
}

TEST_F(DialogControls, ReplaceReplacesInRangeAndAppendsOtherwise)
{
    // The index asked for, the index where the new text ends up, and the list's full contents
    // afterwards.
    struct Case {
        int index;
        int result;
        std::vector<QString> items;
    };
    // Both controls start with three items, so 0 to 2 are in range. Index 1 replaces "two" and
    // returns 1, while 5, 3 and -1 all append and return 3, the place of the new fourth item.
    for (const Case& c : {Case{1, 1, {"one", "new", "three"}}, Case{0, 0, {"new", "two", "three"}},
                          Case{5, 3, {"one", "two", "three", "new"}}, Case{3, 3, {"one", "two", "three", "new"}},
                          Case{-1, 3, {"one", "two", "three", "new"}}}) {
        SCOPED_TRACE(c.index);
        ControlsDialog dialog;
        EXPECT_EQ(ReplaceListBoxString(dialog.list, c.index, u"new"), c.result);
        EXPECT_EQ(ReplaceComboBoxString(dialog.combo, c.index, u"new"), c.result);
        ASSERT_EQ(dialog.list->count(), static_cast<int>(c.items.size()));
        for (int i = 0; i < dialog.list->count(); ++i)
            EXPECT_EQ(GetListBoxText(dialog.list, i), c.items[i].toStdU16String());
        // The combo box starts with other texts than the list, so only the item at the returned
        // index is compared.
        EXPECT_EQ(GetComboBoxText(dialog.combo, c.result), u"new");
    }
}

TEST_F(DialogControls, ListAndComboTextsOutOfRangeAreEmpty)
{
    ControlsDialog dialog;
    EXPECT_EQ(GetListBoxText(dialog.list, 2), u"three");
    // Index 3 is one past the last of three items, the nearest index that must read as empty.
    EXPECT_EQ(GetListBoxText(dialog.list, 3), u"");
    EXPECT_EQ(GetListBoxText(dialog.list, -1), u"");
    EXPECT_EQ(GetComboBoxText(dialog.combo, 1), u"9600");
    EXPECT_EQ(GetComboBoxText(dialog.combo, 3), u"");
}

TEST_F(DialogControls, ReplacingTheCurrentItemLeavesNoneCurrentAsTheWindowsDeleteAndInsertDoes)
{
    ControlsDialog dialog;
    // The item must be current before it is replaced, since the test is about what happens to that
    // selection.
    dialog.list->setCurrentRow(1);
    dialog.combo->setCurrentIndex(1);
    ReplaceListBoxString(dialog.list, 1, u"x");
    ReplaceComboBoxString(dialog.combo, 1, u"x");
    EXPECT_EQ(dialog.list->currentRow(), -1);
    EXPECT_EQ(dialog.combo->currentIndex(), -1);
    // Another item stays current.
    dialog.list->setCurrentRow(0);
    // Row 2 lies after the current row 0, so taking it out and putting a new one in does not move
    // the selection.
    ReplaceListBoxString(dialog.list, 2, u"y");
    EXPECT_EQ(dialog.list->currentRow(), 0);
}

TEST_F(DialogControls, CheckStatesUseTheLowByteAndAPartlyCheckedBoxReadsUnchecked)
{
    struct Case {
        unsigned state;
        Qt::CheckState box;
        bool checked;
    };
    // Only the low byte counts: 0x100 leaves 0 and unchecks, 0x101 leaves 1 and checks. Within
    // that byte 2 means partly checked, and another nonzero value such as 7 counts as checked.
    for (const Case& c : {Case{0, Qt::Unchecked, false}, Case{1, Qt::Checked, true},
                          Case{2, Qt::PartiallyChecked, false}, Case{0x100, Qt::Unchecked, false},
                          Case{0x101, Qt::Checked, true}, Case{7, Qt::Checked, true}}) {
        SCOPED_TRACE(c.state);
        ControlsDialog dialog;
        SetButtonCheck(&dialog, kCheck, c.state);
        EXPECT_EQ(FindControl<QCheckBox>(&dialog, kCheck)->checkState(), c.box);
        EXPECT_EQ(IsButtonChecked(&dialog, kCheck), c.checked);
    }
}

TEST_F(DialogControls, RadioButtonsCheckExclusivelyAndCanBeUnchecked)
{
    ControlsDialog dialog;
    // The two radio buttons share the dialog as parent, which makes them one exclusive group in
    // Qt, so checking B has to clear A.
    SetButtonCheck(&dialog, kRadioA, 1);
    SetButtonCheck(&dialog, kRadioB, 1);
    EXPECT_FALSE(IsButtonChecked(&dialog, kRadioA));
    EXPECT_TRUE(IsButtonChecked(&dialog, kRadioB));
    // Qt alone refuses to uncheck the checked button of an exclusive group.
    SetButtonCheck(&dialog, kRadioB, 0);
    EXPECT_FALSE(IsButtonChecked(&dialog, kRadioB));
    // Checks that the group is still exclusive after the forced uncheck: A takes the mark and B
    // stays clear.
    SetButtonCheck(&dialog, kRadioA, 1);
    EXPECT_TRUE(IsButtonChecked(&dialog, kRadioA));
    EXPECT_FALSE(IsButtonChecked(&dialog, kRadioB));
}

TEST_F(DialogControls, WindowTextsSetAndReadInEveryForm)
{
    ControlsDialog dialog;
    SetDlgItemString(&dialog, kEdit, u"O1234");
    EXPECT_EQ(GetDlgItemString(&dialog, kEdit), u"O1234");
    // The smallest int has no positive counterpart in its type, so formatting that negates the
    // number first would fail here.
    SetDlgItemNumber(&dialog, kEdit, INT_MIN);
    EXPECT_EQ(GetDlgItemString(&dialog, kEdit), u"-2147483648");
    // The literal is split before the "e" because e is a hex digit and would otherwise be read as
    // part of the \x9F escape.
    SetDlgItemUtf8(&dialog, kEdit, "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(GetDlgItemString(&dialog, kEdit), u"Grüße");
    // Invalid UTF-8 reads as Windows-1252; text ends at the first NUL.
    SetDlgItemUtf8(&dialog, kEdit, std::string("Gr\xFC\xDF" "e\0tail", 9));
    EXPECT_EQ(GetDlgItemString(&dialog, kEdit), u"Grüße");
    // The explicit length of 7 carries the NUL and the text after it into the call; a plain
    // literal converted to a view would stop at the NUL by itself and prove nothing.
    SetDlgItemWide(&dialog, kEdit, std::u16string_view(u"abc\0def", 7));
    EXPECT_EQ(GetDlgItemString(&dialog, kEdit), u"abc");
    const char16_t wide_c_string[] = u"C:\\CNC";
    SetDlgItemWide(&dialog, kEdit, wide_c_string);
    EXPECT_EQ(GetDlgItemString(&dialog, kEdit), u"C:\\CNC");
    SetDlgItemString(&dialog, kNested, std::u16string_view(u"in\0out", 6));
    EXPECT_EQ(GetDlgItemString(&dialog, kNested), u"in");

    SetDlgItemString(&dialog, kCheck, u"Cycles");
    EXPECT_EQ(GetDlgItemString(&dialog, kCheck), u"Cycles");
    // Setting the text of a combo box selects the item with that text, here the second of three.
    SetDlgItemString(&dialog, kCombo, u"9600");
    EXPECT_EQ(dialog.combo->currentIndex(), 1);
    // The highest byte is the first part of the address: C0 is 192, A8 is 168, then 0 and 1.
    SetIpAddressControl(&dialog, kAddress, 0xC0A80001);
    EXPECT_EQ(GetDlgItemString(&dialog, kAddress), u"192.168.0.1");
}

TEST_F(DialogControls, LabelsShowServerTextAsPlainText)
{
    ControlsDialog dialog;
    auto* label = FindControl<QLabel>(&dialog, kLabel);
    SetDlgItemUtf8(&dialog, kLabel, "<img src=\"http://x/y.png\"><b>M1</b>");
    // A QLabel guesses the format by default and would render these tags, so the helper has to set
    // plain text for the markup to appear literally.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(GetDlgItemString(&dialog, kLabel), u"<img src=\"http://x/y.png\"><b>M1</b>");
}

}  // namespace
}  // namespace ovra
