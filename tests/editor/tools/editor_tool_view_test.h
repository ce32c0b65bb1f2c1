#pragma once

// A shown editor view of one document in a main window, for the tests of the
// dialogs that the view's tool commands open.

#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "tests/support/ui/qt_application.h"

#include <QMainWindow>

#include <string>
#include <string_view>
#include <utility>

namespace ovra::test {

class EditorToolViewTest : public UiTest {
protected:
    EditorToolViewTest()
    {
        window_.setCentralWidget(view_);
        window_.resize(500, 300);
        window_.show();
        ProcessPendingEvents();
    }

    // Replaces the program; the caret at its start, no undo step.
    void SetText(std::u16string_view text)
    {
        document_.DeleteContents();
        document_.InsertText(text, false);
        document_.MoveTo({0, 0, -1});
        view_->OnUpdate(document_);
    }

    // The program, lines joined by line feeds.
    std::u16string Text() const
    {
        std::u16string text;
        bool first = true;
        for (const TextLine line : document_.Lines()) {
            if (!std::exchange(first, false))
                text.push_back(u'\n');
            line.text.AppendTo(text);
        }
        return text;
    }

    TextEditDocument document_;
    QMainWindow window_;
    TextEditView* view_ = new TextEditView(document_);
};

}  // namespace ovra::test
