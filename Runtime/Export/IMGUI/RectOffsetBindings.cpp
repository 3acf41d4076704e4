// The engine side of VorunEngine.RectOffset: the record of four margins its parameterless
// constructor creates and its finaliser frees (offsets over a style's record free nothing).
// Main thread (constructor) and the runtime's finaliser thread (Cleanup).
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
using ManagedRectOffset = Managed::VorunEngine::RectOffset;

void RectOffsetInit(ManagedRectOffset* self)
{
    self->nativeOffsets = VORUN_NEW(RectOffset, kMemScriptingNativeRuntime)();
}

void RectOffsetCleanup(ManagedRectOffset* self)
{
    DeleteWithLabel(static_cast<RectOffset*>(self->nativeOffsets), kMemScriptingNativeRuntime);
    self->nativeOffsets = nullptr;
}

const InternalCallDefinition kRectOffsetCalls[] = {
    {"VorunEngine.RectOffset::Init", reinterpret_cast<const void*>(&RectOffsetInit)},
    {"VorunEngine.RectOffset::Cleanup", reinterpret_cast<const void*>(&RectOffsetCleanup)},
};
const InternalCallTable g_RectOffsetCalls(0, kRectOffsetCalls, std::size(kRectOffsetCalls));
} // namespace
