/*
 * Compares and hashes playable handles, builds the null playable and the binding defaults, and
 * registers the playable types as managed classes. A handle's equality and hash are worked out
 * here from its pointer and version, while its validity and its playable's type are asked of the
 * engine through internal calls. A playable compares by its handle alone. The null playable and
 * the binding defaults are filled in by class constructors, so a class must be initialised before
 * its statics are read.
 */
#include "Managed/EngineApi/core/CoreModulePlayables.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <atomic>
#include <cstring>
#include <limits>

namespace Managed::VorunEngine::Playables
{
namespace
{
// The version of the null playable handle; the output handle's differs.
constexpr uint32_t kNullHandleVersion = 10;
} // namespace

// All zero until the class constructor runs, so its version is then 0 and not the null handle's
// 10. Read it through get_Null.
Playable Playable::s_NullPlayable{};

PlayableHandle PlayableHandle::get_Null() { return {nullptr, kNullHandleVersion}; }

bool PlayableHandle::op_Equality(PlayableHandle x, PlayableHandle y)
{
    return x.m_Handle == y.m_Handle && x.m_Version == y.m_Version;
}

bool PlayableHandle::Equals(System::Object* other)
{
    // A null object, or a box of another type, gives a null pointer here, so the answer is false
    // and nothing is thrown.
    const PlayableHandle* handle = UnboxedValue<PlayableHandle>(other);
    return handle != nullptr && op_Equality(*this, *handle);
}

int32_t PlayableHandle::GetHashCode()
{
    // On a 64-bit target only the pointer's low 32 bits take part: pointer 0x1234500000010 with
    // version 3 gives 0x10 ^ 3 = 0x13. Equal handles hash alike, but so can unequal ones whose
    // pointers differ only in the high bits.
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_Handle)) ^ m_Version);
}

bool PlayableHandle::IsValid() { return IsValid_Injected(*this); }

bool PlayableHandle::IsValid_Injected(PlayableHandle& self)
{
    // The slot is a function-local static, so it outlives the call and serves every handle. The
    // pointer type must agree with the signature in the string: the handle by address, a bool
    // back.
    static std::atomic<bool (*)(PlayableHandle*)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.Playables.PlayableHandle::IsValid_Injected(VorunEngine.Playables.PlayableHandle&)")(&self);
}

System::Type* PlayableHandle::GetPlayableType_Injected(PlayableHandle& self)
{
    static std::atomic<System::Type* (*)(PlayableHandle*)> slot;
    return TorvicInternalCall(
        slot,
        "VorunEngine.Playables.PlayableHandle::GetPlayableType_Injected(VorunEngine.Playables.PlayableHandle&)")(&self);
}

void Playable::InitializeStatics() { s_NullPlayable.m_Handle = PlayableHandle::get_Null(); }

Playable Playable::get_Null()
{
    // Without this the first caller could get version 0, which is unequal to
    // PlayableHandle::get_Null().
    torvic_class_init(TorvicClassOf<Playable>());
    return s_NullPlayable;
}

bool Playable::Equals(Playable other) { return PlayableHandle::op_Equality(m_Handle, other.m_Handle); }

void PlayableBinding::InitializeStatics()
{
    s_None = System::Collections::Generic::TorvicNewArrayOf<PlayableBinding>(0);
    s_DefaultDuration = std::numeric_limits<double>::infinity();
}

// The class is taken from the object itself, so a derived behaviour keeps its own fields in the
// copy. No constructor is run on the copy, and reference fields end up pointing at the same
// objects as the original's.
System::Object* PlayableBehaviour::Clone()
{
    TorvicObject* copy = torvic_object_new(klass);
    // Copying starts past the header, so the copy keeps the one it was allocated with.
    // instanceSize counts the header, hence the subtraction: an instance of 40 bytes with a
    // 16-byte header would copy 24.
    std::memcpy(reinterpret_cast<unsigned char*>(copy) + kTorvicObjectHeaderSize,
                reinterpret_cast<const unsigned char*>(this) + kTorvicObjectHeaderSize,
                static_cast<size_t>(klass->instanceSize) - kTorvicObjectHeaderSize);
    return reinterpret_cast<System::Object*>(copy);
}

TORVIC_CLASS(kCoreModuleAssembly, PlayableHandle, System::ValueType, "VorunEngine.Playables", "PlayableHandle",
             kCoreModuleStruct)
{
    Field("m_Handle", &PlayableHandle::m_Handle, kTorvicFieldPrivate);
    Field("m_Version", &PlayableHandle::m_Version, kTorvicFieldPrivate);
    Method<&PlayableHandle::get_Null>("get_Null", kCoreModuleAccessor);
    Method<&PlayableHandle::op_Equality>("op_Equality");
    Virtual<&PlayableHandle::Equals>("Equals");
    Virtual<&PlayableHandle::GetHashCode>("GetHashCode");
    Method<&PlayableHandle::IsValid>("IsValid");
    Method<&PlayableHandle::IsValid_Injected>("IsValid_Injected", kTorvicMethodPrivate);
    Method<&PlayableHandle::GetPlayableType>("GetPlayableType");
    Method<&PlayableHandle::GetPlayableType_Injected>("GetPlayableType_Injected", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, Playable, System::ValueType, "VorunEngine.Playables", "Playable", kCoreModuleStruct)
{
    Field("m_Handle", &Playable::m_Handle, kTorvicFieldPrivate);
    StaticField("m_NullPlayable", &Playable::s_NullPlayable, kTorvicFieldPrivate);
    StaticConstructor<&Playable::InitializeStatics>();
    Method<&Playable::get_Null>("get_Null", kCoreModuleAccessor);
    Constructor<&Playable::Construct>();
    Method<&Playable::GetHandle>("GetHandle");
    Method<&Playable::Equals>("Equals");
}

TORVIC_CLASS(kCoreModuleAssembly, PlayableGraph, System::ValueType, "VorunEngine.Playables", "PlayableGraph",
             kCoreModuleStruct)
{
    Field("m_Handle", &PlayableGraph::m_Handle, kTorvicFieldPrivate);
    Field("m_Version", &PlayableGraph::m_Version, kTorvicFieldPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, PlayableBinding, System::ValueType, "VorunEngine.Playables", "PlayableBinding",
             kCoreModuleStruct)
{
    // The string is the managed name, and here it differs from the C++ member's; a lookup by name
    // needs the string.
    Field("<sourceBindingType>k__BackingField", &PlayableBinding::sourceBindingTypeField, kTorvicFieldPrivate);
    StaticField("None", &PlayableBinding::s_None, kTorvicFieldPublic | kTorvicFieldInitOnly);
    StaticField("DefaultDuration", &PlayableBinding::s_DefaultDuration, kTorvicFieldPublic | kTorvicFieldInitOnly);
    StaticConstructor<&PlayableBinding::InitializeStatics>();
    Method<&PlayableBinding::get_sourceBindingType>("get_sourceBindingType", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, PlayableBehaviour, System::Object, "VorunEngine.Playables", "PlayableBehaviour",
             kCoreModuleClass | kTorvicTypeAbstract)
{
    Constructor<&PlayableBehaviour::Construct>();
    Virtual<&PlayableBehaviour::Clone>("Clone");
}
} // namespace Managed::VorunEngine::Playables
