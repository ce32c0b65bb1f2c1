#pragma once

#include <QDialog>

#include <string>
#include <vector>

// After the Qt header: moc cannot parse <compare>, which this one includes,
// unless a Qt header came first.
#include "nc/text_position.h"

class QComboBox;
class QPushButton;

namespace ovra {

class TextEditView;

// "Replace" (template 102): works on the view's document while it stays
// open. "Find Next" selects the next match in the whole file or inside the
// selection the dialog was opened with, offering one wrap to the top;
// "Replace" replaces the match found last and finds the next; "Replace
// All" replaces every match of the scope in one undoable edit and reports
// "{} occurrence{} replaced.". "Replace" is enabled only after a search
// found something. A member of the view: texts, histories, options and
// scope last as long as the editor window.
class TextEditReplaceDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 102;
    static constexpr int kFindNext = 1082;
    static constexpr int kReplace = 1085;
    static constexpr int kSelection = 1087;
    static constexpr int kWholeFile = 1089;
    static constexpr int kFindText = 1091;
    static constexpr int kWholeWord = 1092;
    static constexpr int kMatchCase = 1093;
    static constexpr int kReplaceText = 1096;
    static constexpr int kReplaceAll = 1097;

    explicit TextEditReplaceDialog(TextEditView* view);

    std::vector<std::u16string> m_FindHistory;      // most recent first, at most 30
    std::vector<std::u16string> m_ReplaceHistory;   // likewise
    std::u16string m_FindText;
    std::u16string m_ReplaceText;
    int m_WholeWord = 0;
    int m_MatchCase = 0;
    int m_Scope = 1;   // 0 "Selection", 1 "Whole file"
    bool m_Found = false;
    TextEditView* m_View;
    TextPosition m_SelectionStart;   // the selection the dialog works in
    TextPosition m_SelectionEnd;

    void setVisible(bool visible) override;
    void reject() override;   // OnCancel

    void OnInitDialog();
    void OnFindTextChanged();
    void OnReplaceTextChanged();
    void PushHistories();
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();
    // Selects the next match of the scope after the document's selection;
    // asks once whether to go on from the top.
    bool FindNextMatch();

private:
    // Controls to members: the options and the scope.
    void StoreControls();
    void EnableSearchButtons(bool enabled);
    // The view shows the document's new text or selection.
    void ShowInView(bool ensure_visible);

    QComboBox* m_FindCombo;
    QComboBox* m_ReplaceCombo;
    QPushButton* m_FindNextButton;
    QPushButton* m_ReplaceButton;
    QPushButton* m_ReplaceAllButton;
};

}  // namespace ovra
