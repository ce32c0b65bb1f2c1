#pragma once

#include "shell/settings/editor_options.h"

#include <QDialog>

namespace ovra {

class StationSettings;

// The Settings menu's "Margins / path / header" dialog: the print options,
// the page margins, the editor's default folder, three start-up and transfer
// options and the two explorer view options.
//
// The command fills `print` and `explorer` with copies of the application's
// values before exec() and stores them back after OK. The four shell options
// (EditorDefaultFolder, StartMinimized, RememberEditorFolder,
// TransferEditedFile) are read from `settings` when the dialog opens and
// written to it on OK, and only then: OK checks every field before it stores
// any, so a refused OK followed by Cancel changes nothing.
class COptions : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 112;
    static constexpr int kLeftMargin = 1187;
    static constexpr int kRightMargin = 1188;
    static constexpr int kTopMargin = 1189;
    static constexpr int kBottomMargin = 1190;
    static constexpr int kPrintHeader = 1191;
    static constexpr int kStartMinimized = 1192;
    static constexpr int kPrintFullPath = 1193;
    static constexpr int kRememberFolder = 1194;
    static constexpr int kPrintPageNumbers = 1198;
    static constexpr int kPrintTwoColumns = 1199;
    static constexpr int kDefaultFolder = 1200;
    static constexpr int kTransferEditedFile = 1202;
    static constexpr int kShowSecondComment = 1880;
    static constexpr int kLengthFormat = 1881;

    // `settings` outlives the dialog.
    explicit COptions(StationSettings& settings, QWidget* parent = nullptr);

    EditorPrintOptions print;  // the four print flags and the four margins
    ExplorerOptions explorer;  // the second comment and the length format

    // The controls show the members and the shell options: once, when the
    // dialog is first shown, so the members set after construction count.
    void setVisible(bool visible) override;
    // OK's checks, in order, each with its message; then every value is stored.
    void accept() override;

    void OnInitDialog();
    void OnOK() { accept(); }
    // "Print full path" is enabled while "Print header" is checked. Not set
    // when the dialog opens: only a click on "Print header" changes it.
    void OnPrintHeader();

private:
    StationSettings& settings_;
    bool initialized_ = false;
};

}  // namespace ovra
