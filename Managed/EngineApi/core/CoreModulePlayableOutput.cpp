#include "Managed/EngineApi/core/CoreModulePlayableOutput.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::VorunEngine::Playables
{
PlayableOutput PlayableOutput::s_NullPlayableOutput{};

PlayableOutputHandle PlayableOutputHandle::get_Null() { return {nullptr, 0x7FFFFFFFu}; }

bool PlayableOutputHandle::CompareVersion(PlayableOutputHandle lhs, PlayableOutputHandle rhs)
{
    return lhs.m_Handle == rhs.m_Handle && lhs.m_Version == rhs.m_Version;
}

bool PlayableOutputHandle::Equals(System::Object* p)
{
    const PlayableOutputHandle* other = UnboxedValue<PlayableOutputHandle>(p);
    return other != nullptr && CompareVersion(*this, *other);
}

int32_t PlayableOutputHandle::GetHashCode()
{
    // IntPtr's hash is its low 32 bits, Int32's the value itself.
    const auto pointer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_Handle));
    return static_cast<int32_t>(pointer ^ m_Version);
}

void PlayableOutput::InitializeStatics() { s_NullPlayableOutput.m_Handle = PlayableOutputHandle::get_Null(); }

PlayableOutput PlayableOutput::get_Null()
{
    torvic_class_init(TorvicClassOf<PlayableOutput>());
    return s_NullPlayableOutput;
}

TORVIC_CLASS(kCoreModuleAssembly, PlayableOutputHandle, System::ValueType, "VorunEngine.Playables",
             "PlayableOutputHandle", kCoreModuleStruct)
{
    Field("m_Handle", &PlayableOutputHandle::m_Handle, kTorvicFieldPrivate);
    Field("m_Version", &PlayableOutputHandle::m_Version, kTorvicFieldPrivate);
    Method<&PlayableOutputHandle::get_Null>("get_Null", kCoreModuleAccessor);
    Method<&PlayableOutputHandle::op_Equality>("op_Equality");
    Method<&PlayableOutputHandle::op_Inequality>("op_Inequality");
    Method<&PlayableOutputHandle::CompareVersion>("CompareVersion");
    Virtual<&PlayableOutputHandle::Equals>("Equals");
    Virtual<&PlayableOutputHandle::GetHashCode>("GetHashCode");
}

TORVIC_CLASS(kCoreModuleAssembly, PlayableOutput, System::ValueType, "VorunEngine.Playables", "PlayableOutput",
             kCoreModuleStruct)
{
    Field("m_Handle", &PlayableOutput::m_Handle, kTorvicFieldPrivate);
    StaticField("m_NullPlayableOutput", &PlayableOutput::s_NullPlayableOutput, kTorvicFieldPrivate);
    StaticConstructor<&PlayableOutput::InitializeStatics>();
    Method<&PlayableOutput::get_Null>("get_Null", kCoreModuleAccessor);
    Constructor<&PlayableOutput::Construct>();
    Method<&PlayableOutput::GetHandle>("GetHandle");
    Method<&PlayableOutput::Equals>("Equals");
}
} // namespace Managed::VorunEngine::Playables
