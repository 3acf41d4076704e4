#include "Runtime/Mono/CommonScriptingClasses.h"

#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>

namespace
{
struct ClassEntry
{
    ScriptingClassPtr CommonScriptingClasses::*slot;
    const char* nameSpace;
    const char* name;
};

struct MethodEntry
{
    ScriptingMethodPtr CommonScriptingClasses::*slot;
    const char* nameSpace;
    const char* className;
    const char* name;
};

#define COMMON_CLASS(field, nameSpace)                                                                                 \
    {                                                                                                                  \
        &CommonScriptingClasses::field, nameSpace, #field                                                              \
    }
const ClassEntry kClasses[] = {
    COMMON_CLASS(Enum, "System"),
    COMMON_CLASS(IEnumerator, "System.Collections"),
    COMMON_CLASS(Object, "System"),
    COMMON_CLASS(Type, "System"),
    COMMON_CLASS(ValueType, "System"),
    COMMON_CLASS(Attribute, "System"),
    COMMON_CLASS(FixedBufferAttribute, "System.Runtime.CompilerServices"),
    COMMON_CLASS(IntPtr, "System"),
    COMMON_CLASS(UInt16, "System"),
    COMMON_CLASS(UInt32, "System"),
    COMMON_CLASS(UInt64, "System"),
    COMMON_CLASS(Int16, "System"),
    COMMON_CLASS(Int32, "System"),
    COMMON_CLASS(Int64, "System"),
    COMMON_CLASS(Boolean, "System"),
    COMMON_CLASS(MulticastDelegate, "System"),
    COMMON_CLASS(AttributeUsageAttribute, "System"),
    COMMON_CLASS(Hashtable, "System.Collections"),
    COMMON_CLASS(ArrayList, "System.Collections"),
    COMMON_CLASS(DateTime, "System"),
    COMMON_CLASS(IDictionary, "System.Collections"),
    COMMON_CLASS(IList, "System.Collections"),
    COMMON_CLASS(SByte, "System"),
    COMMON_CLASS(Byte, "System"),
    COMMON_CLASS(Char, "System"),
    COMMON_CLASS(String, "System"),
    COMMON_CLASS(Single, "System"),
    COMMON_CLASS(Double, "System"),
};
#undef COMMON_CLASS

const MethodEntry kMethods[] = {
    {&CommonScriptingClasses::IEnumerator_MoveNext, "System.Collections", "IEnumerator", "MoveNext"},
    {&CommonScriptingClasses::IEnumerator_get_Current, "System.Collections", "IEnumerator", "get_Current"},
    {&CommonScriptingClasses::IDisposable_Dispose, "System", "IDisposable", "Dispose"},
};
} // namespace

void InitCommonScriptingClasses(CommonScriptingClasses& classes)
{
    ScriptingImagePtr corlib = ScriptingGetCorlib();
    for (const ClassEntry& entry : kClasses)
    {
        ScriptingClassPtr klass = ScriptingClassFromName(corlib, entry.nameSpace, entry.name);
        if (klass == nullptr)
            ErrorString(FormatString("Unable to find corlib type %s.%s", entry.nameSpace, entry.name).c_str());
        classes.*entry.slot = klass;
    }
    for (const MethodEntry& entry : kMethods)
    {
        ScriptingClassPtr klass = ScriptingClassFromName(corlib, entry.nameSpace, entry.className);
        ScriptingMethodPtr method = klass != nullptr ? ScriptingClassFindMethodByName(klass, entry.name) : nullptr;
        if (method == nullptr)
        {
            ErrorString(
                FormatString("Unable to find method %s in corlib %s.%s", entry.name, entry.nameSpace, entry.className)
                    .c_str());
        }
        classes.*entry.slot = method;
    }
    classes.SingleArray = classes.Single != nullptr ? ScriptingArrayClassOf(classes.Single, 1) : nullptr;
}

void ClearCommonScriptingClasses(CommonScriptingClasses& classes) { classes = CommonScriptingClasses{}; }
