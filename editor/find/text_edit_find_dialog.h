#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;

namespace ovra {

// "Find" (template 101): the search text with its history, "Match whole
// word only", "Match case" and the direction. "Find Next" puts the text at
// the front of the history and closes with OK; the view then searches.
// Cancel, Esc and the close box keep the options too. A member of the
// view: texts, history and options last as long as the editor window.
class TextEditFindDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 101;
    static constexpr int kFindNext = 1082;
    static constexpr int kFindText = 1091;
    static constexpr int kWholeWord = 1092;
    static constexpr int kMatchCase = 1093;
    static constexpr int kUp = 1094;
    static constexpr int kDown = 1095;

    explicit TextEditFindDialog(QWidget* parent);

    std::vector<std::u16string> m_FindHistory;   // most recent first, at most 30
    std::u16string m_FindText;
    int m_MatchCase = 0;
    int m_WholeWord = 0;
    int m_Direction = 1;   // 0 up, 1 down

    void setVisible(bool visible) override;
    void reject() override;   // OnCancel

    // Members to controls as the dialog opens: the history's first entry,
    // when there is one, replaces the text the view put there.
    void OnInitDialog();
    void OnFindTextChanged();
    void OnFindNext();

private:
    // Controls to members (check boxes and direction).
    void StoreControls();

    QComboBox* m_FindCombo;
    QPushButton* m_FindNextButton;
};

}  // namespace ovra
