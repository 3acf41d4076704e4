#pragma once
// The one lock over the Game Center module's shared state: the local user's image, the
// achievement cache and the completion-banner setting, which the calling thread and GameKit's
// completions both touch. Recursive, so a guarded step may call another. Any thread.
#include <mutex>

namespace GameCenter
{
std::recursive_mutex& StateMutex();
} // namespace GameCenter
