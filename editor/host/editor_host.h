#pragma once

#include <cstddef>
#include <filesystem>

namespace ovra {

class TextEditDocument;
class TextEditView;

// What the editor's windows ask of the application and its main frame. The
// shell implements it and installs it at start-up (SetEditorHost); editor/
// never includes shell/. Without a host the editor works on its own: each
// view scrolls alone, and the calls that would reach the frame do nothing.
//
// UI thread only.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // Moves every editor view's top line by `lines`, the caller's included.
    virtual void ScrollAllEditorViews(int lines) = 0;
    // Sends every editor view but `sender` to `top_line` (message 30010).
    virtual void BroadcastVScroll(TextEditView* sender, int top_line) = 0;
    // The caret's place on the status bar, both counted from 0.
    virtual void ShowCaretPosition(std::size_t line, std::size_t column) = 0;
    // The document of the active editor frame, or null.
    virtual TextEditDocument* GetActiveEditorDocument() = 0;
    // Ends the main frame's compare mode.
    virtual void EndCompare() = 0;
    // Opens (or activates) a program in the editor at a line; null when it
    // cannot be opened.
    virtual TextEditDocument* OpenEditorDocument(const std::filesystem::path& path, int line) = 0;
};

// The installed host, or null. The host outlives every editor window.
EditorHost* CurrentEditorHost();
// Installs `host` (null removes it); returns the one it replaces.
EditorHost* SetEditorHost(EditorHost* host);

// Installs a host for a scope (tests, start-up) and puts the old one back.
class ScopedEditorHost {
public:
    explicit ScopedEditorHost(EditorHost* host) : previous_(SetEditorHost(host)) {}
    ~ScopedEditorHost() { SetEditorHost(previous_); }
    ScopedEditorHost(const ScopedEditorHost&) = delete;
    ScopedEditorHost& operator=(const ScopedEditorHost&) = delete;

private:
    EditorHost* previous_;
};

}  // namespace ovra
