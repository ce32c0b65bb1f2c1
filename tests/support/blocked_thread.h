#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>

namespace ovra::test {

// This thread's kernel id, for BlockedThread below.
pid_t CurrentThreadId();

// Waits until thread `tid` of this process sleeps in the kernel, as a thread
// does that waits for a lock another thread holds; false when it still runs
// at `deadline`. A thread that sleeps for another reason on its way to the
// lock makes a check built on this weaker, never wrong.
bool WaitUntilBlocked(const std::atomic<pid_t>& tid,
                      std::chrono::milliseconds deadline = std::chrono::seconds(60));

}  // namespace ovra::test
