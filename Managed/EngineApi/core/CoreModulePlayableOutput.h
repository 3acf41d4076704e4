#pragma once
// The value types of a playable graph's outputs: the output node handle with its version, and
// the output over it. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::Playables
{
struct PlayableOutputHandle
{
    void* m_Handle;
    uint32_t m_Version;

    // Pointer 0 with version 0x7FFFFFFF, unlike the playable handle's null.
    static PlayableOutputHandle get_Null();
    static bool op_Equality(PlayableOutputHandle lhs, PlayableOutputHandle rhs) { return CompareVersion(lhs, rhs); }
    static bool op_Inequality(PlayableOutputHandle lhs, PlayableOutputHandle rhs) { return !CompareVersion(lhs, rhs); }
    static bool CompareVersion(PlayableOutputHandle lhs, PlayableOutputHandle rhs);
    // Only a boxed PlayableOutputHandle of the same pointer and version is equal.
    bool Equals(System::Object* p);
    // The pointer's hash exclusive-or the version's.
    int32_t GetHashCode();
};

struct PlayableOutput
{
    PlayableOutputHandle m_Handle;

    // Set by the class constructor to the output of the null handle.
    static PlayableOutput s_NullPlayableOutput;

    static void InitializeStatics();
    static PlayableOutput get_Null();
    void Construct(PlayableOutputHandle handle) { m_Handle = handle; }
    PlayableOutputHandle GetHandle() { return m_Handle; }
    bool Equals(PlayableOutput other) { return PlayableOutputHandle::CompareVersion(m_Handle, other.m_Handle); }
};
} // namespace Managed::VorunEngine::Playables
