#pragma once
// The record by which native code holds a managed object: embedded in every engine Object for
// its wrapper and used by other native records that own a managed object. A strong handle pins
// its object and caches it; a weak handle does not keep its object and is resolved on each use.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

enum ScriptingGCHandleWeakness : int32_t
{
    kGCHandleNone = 0,
    kGCHandleWeak = 1,
    kGCHandleStrong = 2,
};

class ScriptingGCHandle
{
  public:
    static constexpr int64_t kNoHandle = -1;

    // The previous handle is not released: callers release first. A null object records the
    // weakness and leaves the handle -1.
    void Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness);
    void AcquireWeak(ScriptingObjectPtr object) { Acquire(object, kGCHandleWeak); }
    void AcquireStrong(ScriptingObjectPtr object) { Acquire(object, kGCHandleStrong); }
    // Always ends with weakness 0, handle -1, target null.
    void Release();

    bool HasTarget() const { return m_Handle != kNoHandle; }
    int64_t GetHandle() const { return m_Handle; }
    ScriptingGCHandleWeakness GetWeakness() const { return m_Weakness; }
    // Strong: the cached target; otherwise null for no handle, else the runtime's target.
    // Inline: every internal call and per-frame dispatch resolves a wrapper this way.
    ScriptingObjectPtr Resolve() const { return m_Weakness == kGCHandleStrong ? m_Object : ResolveNotStrong(); }
    // The cached target of a strong handle; null for any other handle.
    ScriptingObjectPtr GetStrongTarget() const { return m_Weakness == kGCHandleStrong ? m_Object : nullptr; }

  private:
    ScriptingObjectPtr ResolveNotStrong() const;

    // The runtime's 32-bit handle, zero-extended.
    int64_t m_Handle = kNoHandle;
    ScriptingGCHandleWeakness m_Weakness = kGCHandleNone;
    ScriptingObjectPtr m_Object = nullptr;
};

// The object a runtime handle refers to; null when it was collected or freed.
ScriptingObjectPtr ScriptingGCHandleGetTarget(int64_t handle);

// The native object a wrapper points back to through m_CachedPtr (the first field after the
// header); null wrapper gives null. Inline: the first step of every internal call.
inline void* ScriptingObjectGetCachedPtr(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(wrapper) + kTorvicObjectHeaderSize);
}
inline void ScriptingObjectSetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject)
{
    if (wrapper != nullptr)
        *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(wrapper) + kTorvicObjectHeaderSize) = nativeObject;
}
