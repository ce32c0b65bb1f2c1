#pragma once

#include <QDialog>
#include <QString>

#include <array>

namespace ovra {

class TextEditView;

// "Rotate" (template 122): three From -> To pairs of one character each,
// applied at once to the view's program or, with "Modify selection only"
// (1940), to the selected lines. OK renames the words as one undo step and
// closes; when nothing was renamed it says "No values were rotated." and
// stays open. Cancel, Esc and the close box keep the letters as typed; they
// last as long as the view, in no file.
class TextEditRotateDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 122;
    static constexpr int kSelectionOnly = 1940;
    // From and To edits of rows 1, 2 and 3.
    static constexpr std::array<int, 3> kFrom = {1240, 1242, 1244};
    static constexpr std::array<int, 3> kTo = {1241, 1243, 1245};

    explicit TextEditRotateDialog(TextEditView* view);

    // The texts as typed, at most one character each.
    std::array<QString, 3> m_From;
    std::array<QString, 3> m_To;

    void setVisible(bool visible) override;
    void accept() override;   // OK: the rotation
    void reject() override;   // Cancel

private:
    void OnInitDialog();
    void ShowValues();
    void StoreValues();
    // The rotation; false when nothing was renamed (the dialog stays open).
    bool Rotate();

    TextEditView* m_View;
};

}  // namespace ovra
