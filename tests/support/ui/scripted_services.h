#pragma once

#include "platform/ui/color_dialog.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/drawing/system_colors_service.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/service.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace ovra::test {

// Test stand-ins for the UI services. Each one replaces its service for as
// long as it lives (made on the test's stack), records what the code asked
// and answers from a script, so no test ever waits on a real dialog.

// Message boxes: answers in order; a box with no answer left gets its
// default button. An answer that is not one of the box's buttons fails the
// test.
//
//   ScriptedMessageBoxes boxes;
//   boxes.Answer(DialogResult::No);
//   ...code under test...
//   ASSERT_EQ(boxes.Texts(), (std::vector<QString>{"Are you sure you want to exit?"}));
class ScriptedMessageBoxes final : public MessageBoxService {
public:
    ScriptedMessageBoxes() = default;

    void Answer(DialogResult answer) { answers_.push_back(answer); }
    void Answer(std::initializer_list<DialogResult> answers) { answers_.insert(answers_.end(), answers); }

    // Every box shown, in order, caption filled in.
    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
    std::vector<QString> Texts() const;
    int Beeps() const { return beeps_; }
    // Scripted answers not used yet.
    std::size_t AnswersLeft() const { return answers_.size(); }

    DialogResult Show(const MessageBoxRequest& request) override;
    void Beep() override { ++beeps_; }

private:
    ScopedServiceOverride<MessageBoxService> override_{*this};
    std::deque<DialogResult> answers_;
    std::vector<MessageBoxRequest> shown_;
    int beeps_ = 0;
};

// File, save and folder dialogs: each answer is the list of chosen paths;
// an empty list (or no answer left) is Cancel.
class ScriptedFileDialogs final : public FileDialogService {
public:
    void Answer(QStringList paths) { answers_.push_back(std::move(paths)); }
    void Answer(const QString& path) { answers_.push_back(QStringList{path}); }
    void Cancel() { answers_.emplace_back(); }

    const std::vector<FileDialogRequest>& Requests() const { return requests_; }
    std::size_t AnswersLeft() const { return answers_.size(); }

    QStringList Run(const FileDialogRequest& request) override;

private:
    ScopedServiceOverride<FileDialogService> override_{*this};
    std::deque<QStringList> answers_;
    std::vector<FileDialogRequest> requests_;
};

// The font dialog: each answer a font, or Cancel (also when none is left).
class ScriptedFontDialogs final : public FontDialogService {
public:
    struct Request {
        QFont initial;
        QString title;
    };

    void Answer(const QFont& font) { answers_.emplace_back(font); }
    void Cancel() { answers_.emplace_back(std::nullopt); }

    const std::vector<Request>& Requests() const { return requests_; }

    std::optional<QFont> ChooseFont(const QFont& initial, const QString& title, QWidget* parent) override;

private:
    ScopedServiceOverride<FontDialogService> override_{*this};
    std::deque<std::optional<QFont>> answers_;
    std::vector<Request> requests_;
};

// The colour chooser: each answer a colour, or Cancel (also when none is
// left); the colours each opening started with are recorded.
class ScriptedColorDialogs final : public ColorDialogService {
public:
    void Answer(const QColor& color) { answers_.emplace_back(color); }
    void Cancel() { answers_.emplace_back(std::nullopt); }

    const std::vector<QColor>& Initial() const { return initial_; }

    std::optional<QColor> ChooseColor(const QColor& initial, QWidget* parent) override;

private:
    ScopedServiceOverride<ColorDialogService> override_{*this};
    std::deque<std::optional<QColor>> answers_;
    std::vector<QColor> initial_;
};

// The desktop: records what would have been opened or started; both
// succeed unless told otherwise.
class RecordingDesktop final : public DesktopService {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString working_folder;
    };

    bool open_result = true;
    bool start_result = true;

    const std::vector<QUrl>& OpenedUrls() const { return opened_; }
    const std::vector<Start>& Started() const { return started_; }

    bool OpenUrl(const QUrl& url) override
    {
        opened_.push_back(url);
        return open_result;
    }
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& working_folder) override
    {
        started_.push_back({program, arguments, working_folder});
        return start_result;
    }

private:
    ScopedServiceOverride<DesktopService> override_{*this};
    std::vector<QUrl> opened_;
    std::vector<Start> started_;
};

// The system colours: fixed values (the classic set unless given), so a
// drawing with edges or the menu colour looks the same on every machine.
class FixedSystemColors final : public SystemColorService {
public:
    explicit FixedSystemColors(const SystemColors& colors = SystemColors::Classic()) : colors_(colors) {}

    SystemColors Colors() override { return colors_; }

private:
    ScopedServiceOverride<SystemColorService> override_{*this};
    SystemColors colors_;
};

}  // namespace ovra::test
