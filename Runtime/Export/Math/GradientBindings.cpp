// The engine side of VorunEngine.Gradient: the record its constructor creates and its finaliser
// destroys. Main thread (constructor) and the runtime's finaliser thread (Cleanup).
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
using ManagedGradient = Managed::VorunEngine::Gradient;

// Two opaque white colour and alpha keys at times 0 and 1, blend mode.
void GradientInit(ManagedGradient* self) { self->m_Ptr = VORUN_NEW(Gradient, kMemScriptingNativeRuntime)(); }

// The field is cleared, so a second clean-up frees nothing.
void GradientCleanup(ManagedGradient* self)
{
    DeleteWithLabel(static_cast<Gradient*>(self->m_Ptr), kMemScriptingNativeRuntime);
    self->m_Ptr = nullptr;
}

const InternalCallDefinition kGradientCalls[] = {
    {"VorunEngine.Gradient::Init", reinterpret_cast<const void*>(&GradientInit)},
    {"VorunEngine.Gradient::Cleanup", reinterpret_cast<const void*>(&GradientCleanup)},
};
const InternalCallTable g_GradientCalls(0, kGradientCalls, std::size(kGradientCalls));
} // namespace
