#pragma once

// Qt hands posted events and queued calls from one thread to another under
// its own locks, inside Qt, which ThreadSanitizer does not see (the Qt
// libraries are not instrumented); it would report every hand-over as a race.
// The poster announces the hand-over just before it posts, the receiver
// accepts it before its first read. Both compile to nothing without
// ThreadSanitizer.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace ovra::detail {

#if defined(__SANITIZE_THREAD__)
inline char thread_handoff_token;
inline void AnnounceHandoff() { __tsan_release(&thread_handoff_token); }
inline void AcceptHandoff() { __tsan_acquire(&thread_handoff_token); }
#else
inline void AnnounceHandoff() {}
inline void AcceptHandoff() {}
#endif

}  // namespace ovra::detail
