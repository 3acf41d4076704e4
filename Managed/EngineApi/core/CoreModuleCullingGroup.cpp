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
        if (nativeGroup != nullptr)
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
    if (cullingGroup->stateChanged == nullptr || count <= 0)
        return;
    auto* events = static_cast<CullingGroupEvent*>(eventsPtr);
    for (int32_t i = 0; i < count; ++i)
    {
        // Read again for each event: an earlier event may have changed or cleared it, and a
        // cleared callback raises as invoking a null delegate does.
        System::MulticastDelegate* callback = cullingGroup->stateChanged;
        if (callback == nullptr)
            TorvicRaiseNullReference();
        System::TorvicInvokeDelegate(callback, events[i]);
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
    Field("nativeGroup", &CullingGroup::nativeGroup, kTorvicFieldPrivate);
    Field("stateChanged", &CullingGroup::stateChanged, kTorvicFieldPrivate);
    Virtual<&CullingGroup::Dispose>("Dispose");
    Finalizer<&CullingGroup::Finalize>();
    Method<&CullingGroup::FinalizerFailure>("FinalizerFailure", kTorvicMethodPrivate);
    Method<&CullingGroup::SendEvents>("SendEvents", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, CullingGroupStateChangedHandler, System::MulticastDelegate, "", "StateChangedHandler",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<CullingGroup>();
}
} // namespace Managed::VorunEngine
