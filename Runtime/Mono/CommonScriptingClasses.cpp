/*
 * Fills a table of corlib class and method pointers from a list in a .def file. That list is
 * included once for classes and once for methods, each time with macros that keep only the wanted
 * entries; InitCommonScriptingClasses then walks both arrays.
 */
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
    // A pointer to member, so one loop can fill differently named fields.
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

// The field name doubles as the class name: a field Single is looked up as "Single".
#define COMMON_SCRIPTING_CLASS(field, nameSpace) {&CommonScriptingClasses::field, nameSpace, #field},
// Expands to nothing in both inclusions, as derived entries have no name to look up, and is
// undefined only after the second.
#define COMMON_SCRIPTING_DERIVED_CLASS(field)
#define COMMON_SCRIPTING_METHOD(field, nameSpace, className, name)
const ClassEntry kClasses[] = {
#include "Runtime/Mono/CommonScriptingClasses.def"
};
#undef COMMON_SCRIPTING_CLASS
#undef COMMON_SCRIPTING_METHOD

#define COMMON_SCRIPTING_CLASS(field, nameSpace)
#define COMMON_SCRIPTING_METHOD(field, nameSpace, className, name)                                                     \
    {&CommonScriptingClasses::field, nameSpace, className, name},
const MethodEntry kMethods[] = {
#include "Runtime/Mono/CommonScriptingClasses.def"
};
#undef COMMON_SCRIPTING_CLASS
#undef COMMON_SCRIPTING_DERIVED_CLASS
#undef COMMON_SCRIPTING_METHOD
} // namespace

void InitCommonScriptingClasses(CommonScriptingClasses& classes)
{
    ScriptingImagePtr corlib = ScriptingGetCorlib();
    for (const ClassEntry& entry : kClasses)
    {
        ScriptingClassPtr klass = ScriptingClassFromName(corlib, entry.nameSpace, entry.name);
        if (klass == nullptr)
            ErrorString(FormatString("Unable to find corlib type %s.%s", entry.nameSpace, entry.name).c_str());
        // Stored even when null, so a failed lookup overwrites an older pointer.
        classes.*entry.slot = klass;
    }
    for (const MethodEntry& entry : kMethods)
    {
        // Looked up by name again, so a method's class needs no field of its own in the table.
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
    // Derived from Single, so it has to come after the class loop.
    classes.SingleArray = classes.Single != nullptr ? ScriptingArrayClassOf(classes.Single, 1) : nullptr;
}

// Resets the image too, which InitCommonScriptingClasses does not set again.
void ClearCommonScriptingClasses(CommonScriptingClasses& classes) { classes = CommonScriptingClasses{}; }
