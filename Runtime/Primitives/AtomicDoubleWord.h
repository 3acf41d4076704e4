#pragma once
// A 16-byte {pointer, tag} word changed only as one unit by a 128-bit compare-exchange. On
// x86-64 that is the lock cmpxchg16b instruction itself (the compiler's 16-byte builtin would
// call a library routine that is not guaranteed to be lock-free); other processors, and builds
// under the thread sanitizer, which cannot see inline assembly, use the builtin.
#include "Runtime/Primitives/ProcessorYield.h"

#include <cstdint>
#include <cstring>

struct alignas(16) AtomicDoubleWord
{
    void* pointer;
    uint64_t tag;
};
static_assert(sizeof(AtomicDoubleWord) == 16);

#if defined(__SANITIZE_THREAD__)
#define VORUN_DOUBLE_WORD_BUILTIN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VORUN_DOUBLE_WORD_BUILTIN 1
#endif
#endif
#if !defined(VORUN_DOUBLE_WORD_BUILTIN) && !defined(__x86_64__)
#define VORUN_DOUBLE_WORD_BUILTIN 1
#endif

// Full barrier. On failure `expected` receives the word's current value, read as one unit.
inline bool AtomicCompareExchangeDoubleWord(AtomicDoubleWord& word, AtomicDoubleWord& expected,
                                            AtomicDoubleWord desired)
{
#if defined(VORUN_DOUBLE_WORD_BUILTIN)
    unsigned __int128 expectedBits;
    unsigned __int128 desiredBits;
    memcpy(&expectedBits, &expected, sizeof(expectedBits));
    memcpy(&desiredBits, &desired, sizeof(desiredBits));
    const bool exchanged = __atomic_compare_exchange_n(reinterpret_cast<unsigned __int128*>(&word), &expectedBits,
                                                       desiredBits, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    memcpy(&expected, &expectedBits, sizeof(expected));
    return exchanged;
#else
    bool exchanged;
    __asm__ __volatile__("lock cmpxchg16b %1"
                         : "=@ccz"(exchanged), "+m"(word), "+a"(expected.pointer), "+d"(expected.tag)
                         : "b"(desired.pointer), "c"(desired.tag)
                         : "memory");
    return exchanged;
#endif
}

#if defined(VORUN_DOUBLE_WORD_BUILTIN)
// One 16-byte load: the thread sanitizer sees ordering only between accesses of the same size
// and address, so the halves are never read on their own here.
inline AtomicDoubleWord AtomicLoadDoubleWordWhole(const AtomicDoubleWord& word)
{
    const unsigned __int128 bits = __atomic_load_n(reinterpret_cast<const unsigned __int128*>(&word), __ATOMIC_ACQUIRE);
    AtomicDoubleWord result;
    memcpy(&result, &bits, sizeof(result));
    return result;
}

inline void* AtomicLoadDoubleWordPointer(const AtomicDoubleWord& word)
{
    return AtomicLoadDoubleWordWhole(word).pointer;
}
inline uint64_t AtomicLoadDoubleWordTag(const AtomicDoubleWord& word) { return AtomicLoadDoubleWordWhole(word).tag; }
#else
// Aligned 8-byte loads are atomic on this processor, and its loads are not reordered with
// each other, so the halves of a word written by cmpxchg16b can be read on their own.
inline void* AtomicLoadDoubleWordPointer(const AtomicDoubleWord& word)
{
    return __atomic_load_n(&word.pointer, __ATOMIC_ACQUIRE);
}

inline uint64_t AtomicLoadDoubleWordTag(const AtomicDoubleWord& word)
{
    return __atomic_load_n(&word.tag, __ATOMIC_ACQUIRE);
}
#endif

// The two halves may be read one after the other and come from different moments; callers
// validate them with the compare-exchange.
inline AtomicDoubleWord AtomicLoadDoubleWordHalves(const AtomicDoubleWord& word)
{
#if defined(VORUN_DOUBLE_WORD_BUILTIN)
    return AtomicLoadDoubleWordWhole(word);
#else
    AtomicDoubleWord result;
    result.tag = AtomicLoadDoubleWordTag(word);
    result.pointer = AtomicLoadDoubleWordPointer(word);
    return result;
#endif
}

// Both halves from one moment, for words whose every change moves the tag: reread until the
// tag is the same before and after the pointer.
inline AtomicDoubleWord AtomicLoadDoubleWordConsistent(const AtomicDoubleWord& word)
{
#if defined(VORUN_DOUBLE_WORD_BUILTIN)
    return AtomicLoadDoubleWordWhole(word);
#else
    AtomicDoubleWord result;
    result.tag = AtomicLoadDoubleWordTag(word);
    for (;;)
    {
        result.pointer = AtomicLoadDoubleWordPointer(word);
        const uint64_t tagAfter = AtomicLoadDoubleWordTag(word);
        if (tagAfter == result.tag)
            return result;
        result.tag = tagAfter;
    }
#endif
}

// Stores both halves as one unit.
inline void AtomicStoreDoubleWord(AtomicDoubleWord& word, AtomicDoubleWord value)
{
    AtomicDoubleWord expected = AtomicLoadDoubleWordHalves(word);
    while (!AtomicCompareExchangeDoubleWord(word, expected, value))
    {
    }
}

// Stores the pointer, then the tag (release), where no other thread changes the word meanwhile.
inline void AtomicStoreDoubleWordUnshared(AtomicDoubleWord& word, AtomicDoubleWord value)
{
#if defined(VORUN_DOUBLE_WORD_BUILTIN)
    AtomicStoreDoubleWord(word, value);
#else
    __atomic_store_n(&word.pointer, value.pointer, __ATOMIC_RELAXED);
    __atomic_store_n(&word.tag, value.tag, __ATOMIC_RELEASE);
#endif
}

// Stores both halves as one unit and returns the previous value.
inline AtomicDoubleWord AtomicExchangeDoubleWord(AtomicDoubleWord& word, AtomicDoubleWord value)
{
    AtomicDoubleWord expected = AtomicLoadDoubleWordHalves(word);
    while (!AtomicCompareExchangeDoubleWord(word, expected, value))
    {
    }
    return expected;
}

// Spacing between retries of a contended compare-exchange: threads that lost a race step back
// for a growing number of spin-wait hints, so the winner's cache line is not fought over.
class AtomicBackoff
{
  public:
    void Pause()
    {
        for (uint32_t i = 0; i < m_Spins; ++i)
            YieldProcessor();
        if (m_Spins < kMaxSpins)
            m_Spins *= 2;
    }

  private:
    static constexpr uint32_t kMaxSpins = 64;
    uint32_t m_Spins = 1;
};
