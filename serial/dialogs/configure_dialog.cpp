/*
 * Builds the serial parameter dialog in code and moves values between its controls and the shared
 * setup table. Loading goes from the current record through LoadConfigureControls and ShowControls
 * to the widgets; storing goes back through ReadControls and StoreConfigureControls.
 * CurrentSerialSetup names the record the controls stand for, so it may change only between a
 * store and the following load. Edits reach the table while the dialog is open; accept writes the
 * table to the file, and reject reads the file over it. Controls are looked up by numeric id,
 * apart from the name list.
 */
#include "serial/dialogs/configure_dialog.h"

#include "foundation/text_conversion.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "serial/dialogs/setup_dialog_messages.h"
#include "serial/dialogs/setup_list.h"
#include "serial/serial_setup_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <utility>

namespace ovra {
namespace {

// Unscoped, so that the enumerators convert to the int ids the control helpers take. Controls are
// found by these numbers, so each must stay unique within the dialog.
enum ControlId : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdNameList = 1320,
    kIdNewName = 1321,
    kIdLooping = 1322,
    kIdIso = 1325,
    kIdEia = 1326,
    kIdBin = 1327,
    kIdLf = 1328,
    kIdCr = 1329,
    kIdCrLf = 1330,
    kIdHardware = 1331,
    kIdXon = 1332,
    kIdTxStart = 1333,
    kIdTxEnd = 1334,
    kIdRxStart = 1335,
    kIdRxEnd = 1336,
    kIdNullCount = 1337,
    kIdTxDir = 1338,
    kIdBaud = 1339,
    kIdChangeName = 1349,
    kIdPort = 1355,
    kIdRxDir = 1356,
    kIdCommentFilter = 1357,
    kIdMazak = 1358,
    kIdWaitForXon = 1359,
    kIdSmallBuffer = 1363,
    kIdMazakDelay = 1364,
    kIdHeidenhain = 1368,
    kIdIncludeStart = 1372,
};

// The position in these arrays is the value kept in ConfigureControls::code and eob: kIdEia at
// index 1 means code 1. Reordering them, or the labels passed to RadioGroup, would change what a
// checked button stores.
constexpr std::array<int, 3> kCodeIds{kIdIso, kIdEia, kIdBin};
constexpr std::array<int, 3> kEobIds{kIdLf, kIdCr, kIdCrLf};

// The list "drops down" on a click, a key or a call: the shown values must
// reach the table before another setup can be picked.
class NameDropDownList final : public QComboBox {
public:
    NameDropDownList(QWidget* parent, std::function<void()> onDropDown)
        : QComboBox(parent), on_drop_down_(std::move(onDropDown))
    {
    }

    void showPopup() override
    {
        // The callback returns nothing and so cannot stop the popup: the list opens even after it
        // has reported a selection error.
        on_drop_down_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> on_drop_down_;
};

// Creates a control owned by `parent` and registers its id, without which the lookups by id would
// miss it. The type needs a setText method, so combo boxes are made separately.
template <class Control>
Control* Make(QWidget* parent, int id, const QString& text = {})
{
    auto* control = new Control(parent);
    SetControlId(control, id);
    if (!text.isEmpty())
        control->setText(text);
    return control;
}

// An editable box whose list is a choice, not a limit: typed text stays
// typed and never joins the list.
QComboBox* MakeEditableCombo(QWidget* parent, int id, const QStringList& items, int widthInChars)
{
    auto* combo = new QComboBox(parent);
    SetControlId(combo, id);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // With the policy below, the width follows this character count and not the longest list item.
    combo->setMinimumContentsLength(widthInChars);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// A one-character field: wide enough for a caret pair and a little more.
QLineEdit* MakeCharEdit(QWidget* parent, int id)
{
    auto* edit = Make<QLineEdit>(parent, id);
    const QFontMetrics metrics(edit->font());
    // Measured in the edit's own font, so the width follows the font size. It limits only what is
    // visible: longer text can still be typed, and ReadSettingChar takes the setting from its
    // start.
    edit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("^MMM")) + 12);
    return edit;
}

// Radio buttons with the same parent exclude each other in Qt, so each group box must be the
// parent of its own three; otherwise a choice of code would clear the choice of EOB. ids[i] goes
// with labels[i].
QGroupBox* RadioGroup(QWidget* parent, const QString& title, const std::array<int, 3>& ids,
                      const std::array<const char*, 3>& labels)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    for (std::size_t i = 0; i < ids.size(); ++i)
        layout->addWidget(Make<QRadioButton>(group, ids[i], QString::fromLatin1(labels[i])));
    layout->addStretch();
    return group;
}

// The position of the first checked button, for example 1 when only the second is checked. With
// none checked the result is -1, which StoreConfigureControls takes as "leave the field alone".
int CheckedIndex(const QWidget* dialog, const std::array<int, 3>& ids)
{
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (IsButtonChecked(dialog, ids[i]))
            return static_cast<int>(i);
    }
    return -1;
}

void SetEnabled(QWidget* dialog, int id, bool enabled)
{
    if (QWidget* control = FindControl(dialog, id))
        control->setEnabled(enabled);
}

// False for an id without a control. Qt also reports a control as disabled while one of its
// parents is disabled.
bool IsEnabled(const QWidget* dialog, int id)
{
    const QWidget* control = FindControl(dialog, id);
    return control != nullptr && control->isEnabled();
}

}  // namespace

// The order matters: OnInitDialog fills widgets that BuildControls has to create first.
// Constructing the dialog already replaces the contents of the shared table with the file's.
CConfigure::CConfigure(std::filesystem::path setupFolder, QWidget* parent)
    : QDialog(parent), setup_folder_(std::move(setupFolder))
{
    BuildControls();
    OnInitDialog();
}

// Creates the widgets without any setup values. Qt's default tab order follows the order of
// creation, so moving a block here also moves its place in keyboard navigation.
void CConfigure::BuildControls()
{
    setWindowTitle(QStringLiteral("Configure / manualDNC"));
    auto* layout = new QVBoxLayout(this);

    // Name list, new name, rename.
    auto* name_row = new QHBoxLayout;
    names_ = new NameDropDownList(this, [this] { OnNameDropDown(); });
    SetControlId(names_, kIdNameList);
    names_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    names_->setMinimumContentsLength(16);
    auto* name_label = new QLabel(QStringLiteral("Name"), this);
    name_label->setBuddy(names_);
    auto* new_name = Make<QLineEdit>(this, kIdNewName);
    auto* change_name = Make<QPushButton>(this, kIdChangeName, QStringLiteral("Change name"));
    // Push buttons in a QDialog are auto-default, so a focused one would take the Enter key.
    // Switching that off here and on Cancel leaves Enter in the edits to the default button, "Save
    // && Exit".
    change_name->setAutoDefault(false);
    name_row->addWidget(name_label);
    name_row->addWidget(names_, 1);
    name_row->addWidget(new_name, 1);
    name_row->addWidget(change_name);
    layout->addLayout(name_row);
    layout->addWidget(Make<QCheckBox>(this, kIdLooping, QStringLiteral("Looping")));

    // Port and rate, code, end of block side by side.
    auto* line_row = new QHBoxLayout;
    auto* port_group = new QGroupBox(QStringLiteral("Port"), this);
    auto* port_layout = new QVBoxLayout(port_group);
    QStringList ports;
    // The list counts from 1 while the setup's Port counts from 0: entry "1" stands for Port 0.
    for (int port = 1; port <= kSerialPortCount; ++port)
        ports << QString::number(port);
    port_layout->addWidget(MakeEditableCombo(port_group, kIdPort, ports, 3));
    auto* baud_group = new QGroupBox(QStringLiteral("Baud"), this);
    auto* baud_layout = new QVBoxLayout(baud_group);
    const QStringList rates{"110",  "150",  "300",   "600",   "1200",  "2400",
                            "4800", "9600", "19200", "38400", "57600", "115200"};
    baud_layout->addWidget(MakeEditableCombo(baud_group, kIdBaud, rates, 7));
    auto* port_and_baud = new QVBoxLayout;
    port_and_baud->addWidget(port_group);
    port_and_baud->addWidget(baud_group);
    line_row->addLayout(port_and_baud);
    line_row->addWidget(RadioGroup(this, QStringLiteral("Code"), kCodeIds, {"ISO", "EIA", "BIN"}));
    line_row->addWidget(RadioGroup(this, QStringLiteral("EOB Character"), kEobIds, {"LF", "CR", "CRLF"}));
    layout->addLayout(line_row);

    // Handshakes: the line ones above, the block protocols below.
    auto* handshake = new QGroupBox(QStringLiteral("Handshake"), this);
    auto* handshake_layout = new QGridLayout(handshake);
    handshake_layout->addWidget(Make<QCheckBox>(handshake, kIdHardware, QStringLiteral("Hardware")), 0, 0);
    auto* xon = Make<QCheckBox>(handshake, kIdXon, QStringLiteral("Xon/Xoff"));
    handshake_layout->addWidget(xon, 0, 1);
    handshake_layout->addWidget(Make<QCheckBox>(handshake, kIdWaitForXon, QStringLiteral("Wait for XON")), 0, 2);
    auto* mazak = Make<QCheckBox>(handshake, kIdMazak, QStringLiteral("MAZAK"));
    handshake_layout->addWidget(mazak, 1, 0);
    auto* heidenhain = Make<QCheckBox>(handshake, kIdHeidenhain, QStringLiteral("HEIDENHAIN"));
    handshake_layout->addWidget(heidenhain, 1, 1);
    layout->addWidget(handshake);
    // Qt emits clicked after the box has changed its state, and not when code calls setChecked, so
    // a handler can read the new state and set other boxes without being called again. "Hardware"
    // and "Wait for XON" need no handler because their clicks change no other box.
    connect(xon, &QCheckBox::clicked, this, [this] { OnHandshakeClicked(HandshakeClick::xon); });
    connect(mazak, &QCheckBox::clicked, this, [this] { OnHandshakeClicked(HandshakeClick::mazak); });
    connect(heidenhain, &QCheckBox::clicked, this, [this] { OnHandshakeClicked(HandshakeClick::heidenhain); });

    // The characters framing a transmission and a reception.
    auto* chars_row = new QHBoxLayout;
    auto* transmit = new QGroupBox(QStringLiteral("TRANSMIT characters"), this);
    auto* transmit_layout = new QFormLayout(transmit);
    transmit_layout->addRow(QStringLiteral("Start:"), MakeCharEdit(transmit, kIdTxStart));
    transmit_layout->addRow(QStringLiteral("End:"), MakeCharEdit(transmit, kIdTxEnd));
    auto* null_count = Make<QLineEdit>(transmit, kIdNullCount);
    null_count->setFixedWidth(QFontMetrics(null_count->font()).horizontalAdvance(QStringLiteral("0000000")) + 12);
    transmit_layout->addRow(QStringLiteral("Null:"), null_count);
    auto* receive = new QGroupBox(QStringLiteral("RECEIVE characters"), this);
    auto* receive_layout = new QFormLayout(receive);
    receive_layout->addRow(QStringLiteral("Start:"), MakeCharEdit(receive, kIdRxStart));
    receive_layout->addRow(QStringLiteral("End:"), MakeCharEdit(receive, kIdRxEnd));
    chars_row->addWidget(transmit, 1);
    chars_row->addWidget(receive, 1);
    layout->addLayout(chars_row);

    // The remaining options.
    auto* options = new QGridLayout;
    options->addWidget(Make<QCheckBox>(this, kIdIncludeStart, QStringLiteral("Include 'Start' for repositioning")),
                       0, 0, 1, 2);
    options->addWidget(Make<QCheckBox>(this, kIdSmallBuffer, QStringLiteral("Small buffer")), 0, 2);
    auto* comment_label = new QLabel(QStringLiteral("Comment filter:"), this);
    auto* comment_filter = MakeCharEdit(this, kIdCommentFilter);
    comment_label->setBuddy(comment_filter);
    options->addWidget(comment_label, 1, 0);
    options->addWidget(comment_filter, 1, 1, Qt::AlignLeft);
    options->addWidget(Make<QCheckBox>(this, kIdMazakDelay, QStringLiteral("Mazak delay")), 1, 2);
    // Column 1 takes the spare width; the left alignment above keeps the narrow filter edit next
    // to its label.
    options->setColumnStretch(1, 1);
    layout->addLayout(options);

    auto* folders = new QFormLayout;
    auto* tx_dir = Make<QLineEdit>(this, kIdTxDir);
    tx_dir->setMinimumWidth(QFontMetrics(tx_dir->font()).averageCharWidth() * 40);
    folders->addRow(QStringLiteral("Default Tx directory:"), tx_dir);
    folders->addRow(QStringLiteral("Default Rx directory:"), Make<QLineEdit>(this, kIdRxDir));
    layout->addLayout(folders);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The doubled ampersand shows as a single one; one alone would mark a shortcut letter.
    auto* ok = Make<QPushButton>(this, kIdOk, QStringLiteral("Save && Exit"));
    ok->setDefault(true);
    auto* cancel = Make<QPushButton>(this, kIdCancel, QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CConfigure::accept);
    connect(cancel, &QPushButton::clicked, this, &CConfigure::reject);
    connect(change_name, &QPushButton::clicked, this, &CConfigure::OnChangeName);
    // Picks by mouse, key or wheel alike; programmatic changes stay silent.
    connect(names_, &QComboBox::activated, this, &CConfigure::OnNameSelected);
}

// Runs once, from the constructor. The table has to be loaded before the index is checked and the
// controls are filled from it.
void CConfigure::OnInitDialog()
{
    LoadSerialSetups(setup_folder_);
    CurrentSetupRecord();  // an index out of range becomes setup 1 before anything is shown
    LoadControls();
    FillSetupNameList(*names_);
    // setCurrentIndex does not emit activated, so this selection does not run OnNameSelected.
    names_->setCurrentIndex(CurrentSerialSetup());
}

// Not a pure read: LoadConfigureControls takes the record by reference and clears its hardware
// handshake under a block protocol, so merely showing a setup can change the table.
void CConfigure::LoadControls()
{
    ShowControls(LoadConfigureControls(CurrentSetupRecord()));
}

// The target is the record that is current at the time of the call, so callers must store before
// they move CurrentSerialSetup.
void CConfigure::StoreControls()
{
    StoreConfigureControls(ReadControls(), CurrentSetupRecord());
}

void CConfigure::accept()
{
    // Stored before the selection is checked, so a refused "Save && Exit" has already put the
    // shown values into the table; the dialog stays open and the file is untouched.
    StoreControls();
    if (names_->currentIndex() < 0) {
        ShowMessageBox(QString::fromLatin1(kNameSelectionError), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    // Nothing is reloaded after a failed write, so the edits remain in the table although the file
    // may lack them.
    if (!SaveSerialSetups(setup_folder_))
        ShowMessageBox(Utf8ToQString(kSerialSetupFileOpenError), MessageButtons::Ok, MessageIcon::None, this);
    QDialog::accept();
}

void CConfigure::reject()
{
    // Switching setups has already written edits into the shared table, so closing alone would not
    // undo them; reading the file again does.
    LoadSerialSetups(setup_folder_);
    QDialog::reject();
}

// Collects texts and check states as they are; numbers and characters are interpreted in
// StoreConfigureControls. A field forgotten here would keep its default, and storing would then
// put false or empty text over the setup's value.
ConfigureControls CConfigure::ReadControls() const
{
    ConfigureControls c;
    c.name = GetDlgItemString(this, kIdNewName);
    c.port = GetDlgItemString(this, kIdPort);
    c.baud = GetDlgItemString(this, kIdBaud);
    c.code = CheckedIndex(this, kCodeIds);
    c.eob = CheckedIndex(this, kEobIds);
    c.handshake = ReadHandshake();
    c.looping = IsButtonChecked(this, kIdLooping);
    c.mazak_delay = IsButtonChecked(this, kIdMazakDelay);
    c.small_buffer = IsButtonChecked(this, kIdSmallBuffer);
    c.include_start = IsButtonChecked(this, kIdIncludeStart);
    c.null_count = GetDlgItemString(this, kIdNullCount);
    c.tx_start = GetDlgItemString(this, kIdTxStart);
    c.tx_end = GetDlgItemString(this, kIdTxEnd);
    c.comment_filter = GetDlgItemString(this, kIdCommentFilter);
    c.rx_start = GetDlgItemString(this, kIdRxStart);
    c.rx_end = GetDlgItemString(this, kIdRxEnd);
    c.tx_dir = GetDlgItemString(this, kIdTxDir);
    c.rx_dir = GetDlgItemString(this, kIdRxDir);
    return c;
}

// The counterpart of ReadControls: a field added to one needs its line in the other, or a load
// followed by a store would not give the setup back.
void CConfigure::ShowControls(const ConfigureControls& c)
{
    SetDlgItemWide(this, kIdNewName, c.name);
    SetDlgItemWide(this, kIdPort, c.port);
    SetDlgItemWide(this, kIdBaud, c.baud);
    // Code 1 gives the three buttons 0, 1, 0. A value of -1 equals no index, so each button gets
    // 0; the EOB group works the same way.
    for (std::size_t i = 0; i < kCodeIds.size(); ++i)
        SetButtonCheck(this, kCodeIds[i], static_cast<int>(i) == c.code ? 1 : 0);
    for (std::size_t i = 0; i < kEobIds.size(); ++i)
        SetButtonCheck(this, kEobIds[i], static_cast<int>(i) == c.eob ? 1 : 0);
    ShowHandshake(c.handshake);
    SetButtonCheck(this, kIdLooping, c.looping);
    SetButtonCheck(this, kIdMazakDelay, c.mazak_delay);
    SetButtonCheck(this, kIdSmallBuffer, c.small_buffer);
    SetButtonCheck(this, kIdIncludeStart, c.include_start);
    SetDlgItemWide(this, kIdNullCount, c.null_count);
    SetDlgItemWide(this, kIdTxStart, c.tx_start);
    SetDlgItemWide(this, kIdTxEnd, c.tx_end);
    SetDlgItemWide(this, kIdCommentFilter, c.comment_filter);
    SetDlgItemWide(this, kIdRxStart, c.rx_start);
    SetDlgItemWide(this, kIdRxEnd, c.rx_end);
    SetDlgItemWide(this, kIdTxDir, c.tx_dir);
    SetDlgItemWide(this, kIdRxDir, c.rx_dir);
}

// The enabled flags are read along with the checks because ApplyHandshakeClick works on the whole
// state and ShowHandshake writes all of it back; a flag left out would return to its default of
// enabled.
HandshakeBoxes CConfigure::ReadHandshake() const
{
    HandshakeBoxes boxes;
    boxes.hardware = IsButtonChecked(this, kIdHardware);
    boxes.xon = IsButtonChecked(this, kIdXon);
    boxes.wait_for_xon = IsButtonChecked(this, kIdWaitForXon);
    boxes.mazak = IsButtonChecked(this, kIdMazak);
    boxes.heidenhain = IsButtonChecked(this, kIdHeidenhain);
    boxes.hardware_enabled = IsEnabled(this, kIdHardware);
    boxes.xon_enabled = IsEnabled(this, kIdXon);
    boxes.wait_for_xon_enabled = IsEnabled(this, kIdWaitForXon);
    return boxes;
}

// MAZAK and HEIDENHAIN have no enabled flag and are never locked here, so a ticked block protocol
// can be unticked to free the other boxes.
void CConfigure::ShowHandshake(const HandshakeBoxes& boxes)
{
    SetButtonCheck(this, kIdHardware, boxes.hardware);
    SetButtonCheck(this, kIdXon, boxes.xon);
    SetButtonCheck(this, kIdWaitForXon, boxes.wait_for_xon);
    SetButtonCheck(this, kIdMazak, boxes.mazak);
    SetButtonCheck(this, kIdHeidenhain, boxes.heidenhain);
    SetEnabled(this, kIdHardware, boxes.hardware_enabled);
    SetEnabled(this, kIdXon, boxes.xon_enabled);
    SetEnabled(this, kIdWaitForXon, boxes.wait_for_xon_enabled);
}

// Runs before the list opens. The shown values are stored only if the selected name is the setup
// the controls were loaded from; otherwise the name on display and the record written would
// differ.
void CConfigure::OnNameDropDown()
{
    const int selected = names_->currentIndex();
    if (selected < 0 || selected != CurrentSerialSetup()) {
        ShowMessageBox(QString::fromLatin1(kNameSelectionError), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    StoreControls();
}

void CConfigure::OnNameSelected(int index)
{
    // A refused index leaves both the controls and CurrentSerialSetup as they were.
    if (index < 0 || index >= kSerialSetupCount) {
        ShowMessageBox(QString::fromLatin1(kNameSelectionError), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    // A pick by key or wheel opens no list, so the shown values are stored
    // here too; after a drop-down this stores the same values again.
    StoreControls();
    // The index moves between the store and the load. Going from setup 0 to 3 writes the controls
    // into record 0 and then shows record 3; moved earlier, the values of 0 would overwrite 3.
    // Picking the same name again shows the values as they were stored, so a port typed as "12" no
    // longer reads 12.
    CurrentSerialSetup() = index;
    LoadControls();
}

// Changes the name in the table and in the list, and leaves the other controls unstored. The file
// gets the new name with "Save && Exit"; "Cancel" drops it.
void CConfigure::OnChangeName()
{
    const int selected = names_->currentIndex();
    if (selected < 0 || selected >= kSerialSetupCount) {
        ShowMessageBox(QString::fromLatin1(kNameSelectionError), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    const std::u16string typed = GetDlgItemString(this, kIdNewName);
    // Only empty text is refused; a name made of blanks passes this check.
    if (typed.empty()) {
        ShowMessageBox(QString::fromLatin1(kNoNameSpecified), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    std::string& name = SerialSetupTable()[static_cast<std::size_t>(selected)].Name;
    name = SetupNameFromText(typed);
    // The list gets the name as stored, with line breaks already turned into blanks, and not the
    // text as typed.
    ReplaceComboBoxString(names_, selected, FromUtf8(name));
    // The renamed entry itself, not the first name that begins like it: the
    // list must keep matching the setup the controls show.
    names_->setCurrentIndex(selected);
}

// Reads all the boxes, applies the rule and shows the result. Ticking MAZAK while "Xon/Xoff" is
// ticked arrives with both set, and the rule then clears "Xon/Xoff". The setup itself changes only
// at the next StoreControls.
void CConfigure::OnHandshakeClicked(HandshakeClick clicked)
{
    HandshakeBoxes boxes = ReadHandshake();
    ApplyHandshakeClick(boxes, clicked);
    ShowHandshake(boxes);
}

}  // namespace ovra
