#include "tests/support/blocked_thread.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace ovra::test {

namespace {

// The state letter of /proc/self/task/<tid>/stat: the field after the
// command name, which is in parentheses and may itself hold blanks and ")".
char ThreadState(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size())
        return '?';
    return line[name_end + 2];
}

}  // namespace

pid_t CurrentThreadId()
{
    return ::gettid();
}

bool WaitUntilBlocked(const std::atomic<pid_t>& tid, std::chrono::milliseconds deadline)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (tid.load() == 0 || ThreadState(tid.load()) != 'S') {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace ovra::test
