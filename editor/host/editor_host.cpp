/*
 * Keeps one process-wide host pointer, never deleted here, and returns the old one on replacement
 * so callers can restore it.
 */
#include "editor/host/editor_host.h"

namespace ovra {

namespace {

EditorHost*& InstalledHost()
{
    static EditorHost* host = nullptr;
    return host;
}

}  // namespace

EditorHost* CurrentEditorHost()
{
    return InstalledHost();
}

EditorHost* SetEditorHost(EditorHost* host)
{
    EditorHost* previous = InstalledHost();
    InstalledHost() = host;
    return previous;
}

}  // namespace ovra
