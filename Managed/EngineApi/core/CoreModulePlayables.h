#pragma once
// The value types of the playable graph that scripts hold: the node handle with its version, the
// playable over it, the graph, and the binding description; and the script base of playable
// behaviours. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::Playables
{
struct PlayableHandle
{
    // The graph node; its version tells a live node from a reused one.
    void* m_Handle;
    uint32_t m_Version;

    // Pointer 0 with version 10.
    static PlayableHandle get_Null();
    static bool op_Equality(PlayableHandle x, PlayableHandle y);
    // Only a boxed PlayableHandle of the same pointer and version is equal.
    bool Equals(System::Object* other);
    int32_t GetHashCode();
    bool IsValid();
    // The type of the playable behind a valid handle; null for an invalid one.
    System::Type* GetPlayableType() { return GetPlayableType_Injected(*this); }
    // True when the playable's type is the very type object of T.
    template <class T> bool HasPlayableType()
    {
        return GetPlayableType() == reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<T>()));
    }

    static bool IsValid_Injected(PlayableHandle& self);
    static System::Type* GetPlayableType_Injected(PlayableHandle& self);
};

// The members of every typed playable over one handle: the handle and equality by pointer and
// version.
template <class Self> struct TypedPlayable
{
    PlayableHandle m_Handle;

    PlayableHandle GetHandle() { return m_Handle; }
    bool Equals(Self other) { return PlayableHandle::op_Equality(m_Handle, other.m_Handle); }
};

// A valid handle must hold a playable of Self's own type (System.InvalidCastException); an
// invalid one is stored unchecked.
template <class Self> PlayableHandle CheckedPlayableHandle(PlayableHandle handle)
{
    if (handle.IsValid() && !handle.HasPlayableType<Self>())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(),
                    "Can't set handle: the playable is not of the correct type.");
    return handle;
}

struct Playable
{
    PlayableHandle m_Handle;

    // Defined with the class; set by the class constructor.
    static Playable s_NullPlayable;

    // Its class constructor builds the null playable from the null handle.
    static void InitializeStatics();
    static Playable get_Null();
    void Construct(PlayableHandle handle) { m_Handle = handle; }
    PlayableHandle GetHandle() { return m_Handle; }
    bool Equals(Playable other);
};

struct PlayableGraph
{
    void* m_Handle;
    uint32_t m_Version;
};

struct PlayableBinding
{
    System::Type* sourceBindingTypeField;

    static inline TorvicArrayOf<PlayableBinding>* s_None = nullptr;
    static inline double s_DefaultDuration = 0.0;

    // None: an empty array; DefaultDuration: positive infinity.
    static void InitializeStatics();
    System::Type* get_sourceBindingType() { return sourceBindingTypeField; }
};

struct PlayableBehaviour : System::Object
{
    void Construct() {}
    // A shallow member-wise copy.
    System::Object* Clone();
};
} // namespace Managed::VorunEngine::Playables
