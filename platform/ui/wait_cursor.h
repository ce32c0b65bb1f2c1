#pragma once

namespace ovra {

// The wait cursor for a scope, over every window of the application: shown
// on construction, restored on destruction or at End(), whichever comes
// first. Scopes nest. UI thread only. Tests see it as
// QGuiApplication::overrideCursor().
//
//   WaitCursor wait;
//   ... long work ...
//   wait.End();  // before a message box, say
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void End();

private:
    bool active_ = true;
};

}  // namespace ovra
