#include "Runtime/BaseClasses/ScriptingGCHandle.h"

#include <atomic>

namespace
{
std::atomic<int64_t> g_NextHandle{1};
}

void ScriptingGCHandle::AcquireStrong(ScriptingObjectPtr object)
{
    m_Handle = g_NextHandle.fetch_add(1, std::memory_order_relaxed);
    m_Weakness = kGCHandleStrong;
    m_Object = object;
}

void ScriptingGCHandle::Release()
{
    m_Handle = kNoHandle;
    m_Weakness = kGCHandleNone;
    m_Object = nullptr;
}

ScriptingObjectPtr ScriptingGCHandle::Resolve() const
{
    if (m_Weakness == kGCHandleStrong)
        return m_Object;
    return m_Handle == kNoHandle ? nullptr : ScriptingGCHandleGetTarget(m_Handle);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(int64_t)
{
    return nullptr;
}

void ClearScriptingWrapperNativePointer(ScriptingObjectPtr) {}
