/*
 * Answers message box, file, font and colour requests from queues filled by the test. Each call
 * first records the request, then takes the front answer, so answers are used in the order given.
 * An empty queue is no error: a message box falls back to its default button and the other dialogs
 * report a cancel.
 */
#include "tests/support/ui/scripted_services.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ovra::test {

namespace {

// The order matters: Show uses default_button as an index into this list.
std::vector<DialogResult> ButtonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return {DialogResult::Ok};
    case MessageButtons::OkCancel:
        return {DialogResult::Ok, DialogResult::Cancel};
    case MessageButtons::YesNo:
        return {DialogResult::Yes, DialogResult::No};
    case MessageButtons::YesNoCancel:
        return {DialogResult::Yes, DialogResult::No, DialogResult::Cancel};
    case MessageButtons::RetryCancel:
        return {DialogResult::Retry, DialogResult::Cancel};
    case MessageButtons::AbortRetryIgnore:
        return {DialogResult::Abort, DialogResult::Retry, DialogResult::Ignore};
    }
    // Reached only by a value outside the cases. The list is thus never empty, which the clamp in
    // Show relies on for its upper bound.
    return {DialogResult::Ok};
}

}  // namespace

std::vector<QString> ScriptedMessageBoxes::Texts() const
{
    std::vector<QString> texts;
    for (const auto& request : shown_)
        texts.push_back(request.text);
    return texts;
}

DialogResult ScriptedMessageBoxes::Show(const MessageBoxRequest& request)
{
    shown_.push_back(request);
    const auto buttons = ButtonsOf(request.buttons);
    if (answers_.empty()) {
        // For YesNoCancel, 1 gives No, while an out-of-range 5 is clamped to 2 and gives Cancel,
        // and -1 gives Yes.
        const auto index = static_cast<std::size_t>(std::clamp(request.default_button, 0,
                                                               static_cast<int>(buttons.size()) - 1));
        return buttons[index];
    }
    const DialogResult answer = answers_.front();
    answers_.pop_front();
    // The failure is non-fatal, so the unsuitable answer is still returned and the code under test
    // runs on.
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
        ADD_FAILURE() << "scripted answer " << static_cast<int>(answer) << " is not a button of the box \""
                      << request.text.toStdString() << "\"";
    return answer;
}

QStringList ScriptedFileDialogs::Run(const FileDialogRequest& request)
{
    requests_.push_back(request);
    if (answers_.empty())
        return {};
    // Moving empties only the queued element, which is dropped next. A queued empty list is
    // consumed like any other answer.
    QStringList answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

std::optional<QFont> ScriptedFontDialogs::ChooseFont(const QFont& initial, const QString& title, QWidget*)
{
    requests_.push_back({initial, title});
    if (answers_.empty())
        return std::nullopt;
    // A queued nullopt is a scripted Cancel and uses up its place, so the next call gets the
    // answer after it.
    std::optional<QFont> answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<QColor> ScriptedColorDialogs::ChooseColor(const QColor& initial, QWidget*)
{
    // Recorded before the queue is checked, so cancelled openings appear in Initial() too.
    initial_.push_back(initial);
    if (answers_.empty())
        return std::nullopt;
    std::optional<QColor> answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace ovra::test
