// Starts clang's shared TSan runtime before any library's initialiser runs. The shared runtime
// (which lets RuntimeAllocatorNewDelete replace operator new and delete) cannot start itself that
// early, and the GL libraries call dlopen from their initialisers, which its interceptor cannot
// serve before start-up. gcc links the same entry into every TSan executable itself.
#include "Runtime/Primitives/Sanitizers.h"

#if VORUN_THREAD_SANITIZER && defined(__clang__)
extern "C" void __tsan_init();

namespace
{
[[gnu::section(".preinit_array"), gnu::used]] void (*const g_StartThreadSanitizer)() = __tsan_init;
} // namespace
#endif
