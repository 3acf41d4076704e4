#pragma once
// Checks of callers' preconditions and of internal invariants. Data from outside (files,
// archives, command lines, scripts) is validated with logged messages instead and never reaches
// these. Checked in debug builds and in sanitizer builds of any optimisation level; elsewhere
// the condition is not evaluated. A failure writes one line to stderr and aborts. It allocates
// nothing and does not log, so it may be used under allocator locks, inside the logging and
// before runtime start-up.
#include "Runtime/Primitives/CurrentThread.h"

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORUN_ASSERTS_ENABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORUN_ASSERTS_ENABLED 1
#endif
#endif
#ifndef VORUN_ASSERTS_ENABLED
#define VORUN_ASSERTS_ENABLED 0
#endif

// Writes "file:line: VORUN_ASSERT(condition) failed: message" to stderr and aborts.
[[noreturn]] void VorunAssertFailed(const char* file, int line, const char* condition, const char* message);

#if VORUN_ASSERTS_ENABLED
#define VORUN_ASSERT(condition, message)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition)) [[unlikely]]                                                                                 \
            VorunAssertFailed(__FILE__, __LINE__, #condition, message);                                                \
    } while (false)
#else
// Unevaluated, so that names used only in checks still count as used.
#define VORUN_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif

// For functions that run only on the main thread that runtime start-up records.
#define VORUN_ASSERT_MAIN_THREAD() VORUN_ASSERT(CurrentThread::IsMainThread(), "called off the main thread")
// For functions that run only on the render thread, the one that owns the real graphics device.
#define VORUN_ASSERT_RENDER_THREAD() VORUN_ASSERT(CurrentThread::IsRenderThread(), "called off the render thread")
