#pragma once
// How internal-call implementations reach native data: the native object behind a managed
// wrapper's m_CachedPtr, the native block of a non-object wrapper's handle field (the same
// slot), and string arguments converted to UTF-8 once, on first use.
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/EngineString.h"

// The native object of the class the call expects. A null wrapper, or one whose native object
// is gone, raises System.NullReferenceException with an empty message. No type check: the
// managed signature guarantees the class.
template <typename T> T* GetNativeObjectOrRaise(ScriptingObjectPtr const& wrapper)
{
    void* native = ScriptingObjectGetCachedPtr(wrapper);
    if (native == nullptr)
        RaiseNullExceptionObject(wrapper);
    return static_cast<T*>(native);
}

// The native block of a non-object wrapper (its first field after the header). A null wrapper
// or block raises System.NullReferenceException "GetRef".
template <typename T> T* GetNativeHandleOrRaise(ScriptingObjectPtr const& wrapper)
{
    void* native = ScriptingObjectGetCachedPtr(wrapper);
    if (native == nullptr)
        RaiseNullException("GetRef");
    return static_cast<T*>(native);
}

// A managed string argument of an internal call, converted on first use. A null string reads
// as empty; IsNull tells it from an empty one.
class ScriptingStringArgument
{
  public:
    explicit ScriptingStringArgument(ScriptingStringPtr string) : m_String(string) {}
    ScriptingStringArgument(const ScriptingStringArgument&) = delete;
    ScriptingStringArgument& operator=(const ScriptingStringArgument&) = delete;

    bool IsNull() const { return m_String == nullptr; }
    const EngineString& ToUTF8()
    {
        if (!m_Converted)
        {
            if (m_String != nullptr)
                m_UTF8 = ScriptingStringToCore(m_String);
            m_Converted = true;
        }
        return m_UTF8;
    }
    // Null for a null managed string.
    const char* ToUTF8OrNull() { return IsNull() ? nullptr : ToUTF8().c_str(); }

  private:
    ScriptingStringPtr m_String;
    bool m_Converted = false;
    EngineString m_UTF8;
};
