// Independent tasks run at once, each on a thread of its own: for work that
// mostly waits, such as files put on disk one after another, whose waits
// then overlap, and for work shared among the processors.  Where the C++
// library has no threads (MinGW's win32 thread model), or the system will
// not start one, the tasks run one after another on the calling thread.
#pragma once

#include <cstddef>
#include <functional>

// Calls task(0) ... task(count - 1), each once, and returns when every one
// has returned.  The calling thread takes the last task itself.  The tasks
// must not throw.
void runTasksTogether(std::size_t count, const std::function<void(std::size_t)>& task);

// The same, but the calling thread takes no task: it calls `whileWaiting`
// about every `periodMs` milliseconds until every task has returned.
void runTasksTogether(std::size_t count, const std::function<void(std::size_t)>& task,
                      const std::function<void()>& whileWaiting, int periodMs);
