#include "Managed/EngineApi/core/CoreModuleCullingGroup.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine
{
static_assert(sizeof(CullingGroupEvent) == 8);

void CullingGroup::Dispose()
{
    static std::atomic<void (*)(CullingGroup*)> slot;
    TorvicInternalCall(slot, "VorunEngine.CullingGroup::Dispose()")(this);
}

void CullingGroup::FinalizerFailure()
{
    static std::atomic<void (*)(CullingGroup*)> slot;
    TorvicInternalCall(slot, "VorunEngine.CullingGroup::FinalizerFailure()")(this);
}

void CullingGroup::Finalize()
{
    try
    {
        if (m_Ptr != nullptr)
            FinalizerFailure();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void CullingGroup::SendEvents(CullingGroup* cullingGroup, void* eventsPtr, int32_t count)
{
    if (cullingGroup == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    auto* events = static_cast<CullingGroupEvent*>(eventsPtr);
    for (int32_t i = 0; i < count; ++i)
    {
        // The callback may clear itself or be changed by an earlier event.
        if (cullingGroup->m_OnStateChanged == nullptr)
            return;
        System::TorvicInvokeDelegate(cullingGroup->m_OnStateChanged, events[i]);
    }
}

TORVIC_CLASS(kCoreModuleAssembly, CullingGroupEvent, System::ValueType, "VorunEngine", "CullingGroupEvent",
             kCoreModuleStruct)
{
    Field("m_Index", &CullingGroupEvent::m_Index, kTorvicFieldPrivate);
    Field("m_PrevState", &CullingGroupEvent::m_PrevState, kTorvicFieldPrivate);
    Field("m_ThisState", &CullingGroupEvent::m_ThisState, kTorvicFieldPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, CullingGroup, System::Object, "VorunEngine", "CullingGroup",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Implements<System::IDisposable>();
    Field("m_Ptr", &CullingGroup::m_Ptr, kTorvicFieldPrivate);
    Field("m_OnStateChanged", &CullingGroup::m_OnStateChanged, kTorvicFieldPrivate);
    Virtual<&CullingGroup::Dispose>("Dispose");
    Finalizer<&CullingGroup::Finalize>();
    Method<&CullingGroup::FinalizerFailure>("FinalizerFailure", kTorvicMethodPrivate);
    Method<&CullingGroup::SendEvents>("SendEvents", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, CullingGroupStateChanged, System::MulticastDelegate, "", "StateChanged",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<CullingGroup>();
}
} // namespace Managed::VorunEngine
