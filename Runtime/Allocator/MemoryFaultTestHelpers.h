#pragma once
// For death tests of guard pages and unmapped blocks (test code only).
#include "Runtime/Primitives/Sanitizers.h"

#include <csignal>
#include <cstddef>
#include <sys/wait.h>

// The fault kills the process with SIGSEGV (SIGBUS on some systems); under AddressSanitizer its
// handler reports the fault and exits with an error code instead.
inline bool DiedOfAMemoryFault(int status)
{
#if VORUN_ADDRESS_SANITIZER
    if (WIFEXITED(status))
        return WEXITSTATUS(status) != 0;
#endif
    return WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGBUS);
}

// Volatile, so the compiler neither drops nor moves the faulting access.
inline void WriteByte(void* ptr, size_t offset) { static_cast<volatile char*>(ptr)[offset] = 1; }
inline char ReadByte(const void* ptr, size_t offset) { return static_cast<const volatile char*>(ptr)[offset]; }
