#include "Runtime/Scripting/ScriptingGCHandle.h"

#include "Platform/Torvic/TorvicApi.h"

void ScriptingGCHandle::Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness)
{
    m_Weakness = weakness;
    if (object == nullptr)
    {
        m_Handle = kNoHandle;
        m_Object = nullptr;
        return;
    }
    if (weakness == kGCHandleWeak)
    {
        m_Handle = torvic_gchandle_new_weakref(object, false);
        m_Object = nullptr;
    }
    else
    {
        m_Handle = torvic_gchandle_new(object, true);
        m_Object = object;
    }
}

void ScriptingGCHandle::Release()
{
    if (m_Handle != kNoHandle)
        torvic_gchandle_free(static_cast<uint32_t>(m_Handle));
    m_Handle = kNoHandle;
    m_Weakness = kGCHandleNone;
    m_Object = nullptr;
}

ScriptingObjectPtr ScriptingGCHandle::ResolveNotStrong() const
{
    if (m_Handle == kNoHandle)
        return nullptr;
    return ScriptingGCHandleGetTarget(m_Handle);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(int64_t handle)
{
    if (handle == ScriptingGCHandle::kNoHandle)
        return nullptr;
    return torvic_gchandle_get_target(static_cast<uint32_t>(handle));
}
