#pragma once

// Qt hands posted events and queued calls from one thread to another under
// its own locks, inside Qt, which ThreadSanitizer does not see (the Qt
// libraries are not instrumented); it would report every hand-over as a race.
// The poster announces the hand-over of an object (the event it posts) just
// before it posts it, the receiver accepts it before its first read of it.
// Both compile to nothing without ThreadSanitizer.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace ovra::detail {

#if defined(__SANITIZE_THREAD__)
inline void AnnounceHandoff(const void* object) { __tsan_release(const_cast<void*>(object)); }
inline void AcceptHandoff(const void* object) { __tsan_acquire(const_cast<void*>(object)); }
#else
inline void AnnounceHandoff(const void*) {}
inline void AcceptHandoff(const void*) {}
#endif

}  // namespace ovra::detail
