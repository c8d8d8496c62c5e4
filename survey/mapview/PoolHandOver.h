#pragma once

// Qt's thread pool hands a task to a thread that waits for work under its own futex-based mutex,
// which the thread sanitizer does not see. These tell it of that hand-over as the pool's mutex
// orders it: whatever the queuing thread did before a task is queued happens before the task
// runs. They do nothing in other builds.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>

namespace pool_hand_over {
inline char token;
} // namespace pool_hand_over

inline void MarkTaskQueued()
{
    __tsan_release(&pool_hand_over::token);
}

inline void MarkTaskStarted()
{
    __tsan_acquire(&pool_hand_over::token);
}
#else
inline void MarkTaskQueued() {}
inline void MarkTaskStarted() {}
#endif
