#pragma once
// The managed-wrapper slot of an engine object. Until the scripting bridge is linked in, a
// handle is only a number and the wrapper pointer is opaque; the bridge takes over the runtime
// handle behind the same record.
#include <cstdint>

using ScriptingObjectPtr = void*;
// A managed class record of the scripting runtime; opaque until the bridge is linked in.
using ScriptingClassPtr = void*;

enum ScriptingGCHandleWeakness : int32_t
{
    kGCHandleNone = 0,
    // Strong handle with the wrapper pointer cached.
    kGCHandleStrong = 2,
};

class ScriptingGCHandle
{
  public:
    static constexpr int64_t kNoHandle = -1;

    void AcquireStrong(ScriptingObjectPtr object);
    void Release();

    bool HasTarget() const { return m_Handle != kNoHandle; }
    int64_t GetHandle() const { return m_Handle; }
    ScriptingGCHandleWeakness GetWeakness() const { return m_Weakness; }
    // The cached pointer of a strong handle, else the handle's target.
    ScriptingObjectPtr Resolve() const;

  private:
    int64_t m_Handle = kNoHandle;
    ScriptingGCHandleWeakness m_Weakness = kGCHandleNone;
    ScriptingObjectPtr m_Object = nullptr;
};

// The object a runtime handle refers to; null without a scripting runtime.
ScriptingObjectPtr ScriptingGCHandleGetTarget(int64_t handle);
// Clears a wrapper's pointer back to its native object; nothing to clear without a scripting
// runtime.
void ClearScriptingWrapperNativePointer(ScriptingObjectPtr wrapper);
