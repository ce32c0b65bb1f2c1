#pragma once

#include "editor/tools/modify_values.h"

#include <QDialog>
#include <QString>

#include <array>
#include <map>

class QKeyEvent;

namespace ovra {

class TextEditView;

// "Modify Values" (template 239): for each of X, Y, Z, I, J, K, F, S and R a
// check box, an operand, an operation and a number of decimals. "Modify"
// (1939) rewrites the checked letters' words of the view's program, or of
// the selected lines when "Modify selection only" (1940) is checked; each
// press that changes something is one undo step, and the dialog stays open.
// No OK or Cancel button: Enter and Esc close it, both keeping what was
// typed for the next opening (the dialog lives as long as its view; nothing
// is stored in a file).
class TextEditModifyValuesDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 239;
    static constexpr int kModifyButton = 1939;
    static constexpr int kSelectionOnly = 1940;

    // The controls of one row.
    struct RowControls {
        char16_t letter;
        int check;
        int operand;
        int operation;
        int decimals;
    };
    static constexpr std::array<RowControls, kModifyLetters.size()> kRows = {{
        {u'X', 1907, 1913, 1919, 1925},
        {u'Y', 1908, 1914, 1920, 1926},
        {u'Z', 1909, 1915, 1921, 1927},
        {u'I', 1910, 1916, 1922, 1928},
        {u'J', 1911, 1917, 1923, 1929},
        {u'K', 1912, 1918, 1924, 1930},
        {u'F', 1931, 1932, 1933, 1934},
        {u'S', 1935, 1936, 1937, 1938},
        {u'R', 1941, 1942, 1943, 1944},
    }};

    explicit TextEditModifyValuesDialog(TextEditView* view);

    // Kept values by the letter's character code, exchanged with the
    // controls at every opening and closing. A letter's first opening shows
    // it unchecked, empty, "Multiply" and "3".
    std::map<char16_t, int> m_Checked;
    std::map<char16_t, QString> m_Operand;
    std::map<char16_t, QString> m_Operation;
    std::map<char16_t, QString> m_Decimals;

    void setVisible(bool visible) override;
    void accept() override;   // Enter
    void reject() override;   // Esc and the close box

    // One row as the controls hold it now.
    ModifyValuesRow ReadRow(const RowControls& row) const;
    // "Modify" (1939).
    void OnModify();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    // Kept values to the controls, and back.
    void ShowValues();
    void StoreValues();

    TextEditView* m_View;
};

}  // namespace ovra
