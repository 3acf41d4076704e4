#pragma once
// The processor's spin-wait hint: lets a sibling hardware thread run while this one polls.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

inline void YieldProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}
