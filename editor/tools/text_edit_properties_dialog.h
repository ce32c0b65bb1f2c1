#pragma once

#include <QDialog>

class QTableWidget;

namespace ovra {

class TextEditView;

// "Properties" (template 241): the value ranges of X, Y, Z, I, J, K, F, S and
// R (list 1945) and the tool numbers in order of first call (list 1946) of
// the view's program. Filled afresh each time it opens; no OK or Cancel
// button: Enter, Esc and the close box close it.
class TextEditPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 241;
    static constexpr int kRangeList = 1945;
    static constexpr int kToolList = 1946;

    explicit TextEditPropertiesDialog(TextEditView* view);

    void setVisible(bool visible) override;

    QTableWidget* RangeList() const { return m_Ranges; }
    QTableWidget* ToolList() const { return m_Tools; }

private:
    void OnInitDialog();
    void FillLists();

    TextEditView* m_View;
    QTableWidget* m_Ranges;
    QTableWidget* m_Tools;
};

}  // namespace ovra
