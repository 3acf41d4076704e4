#pragma once
// The script manager's table of core-library classes and methods that the engine uses, and the
// image of the engine's core module. Filled once the managed assemblies are loaded; cleared to
// null when the script manager goes away. A missing entry is logged once at load and stays null.
#include "Runtime/Scripting/ScriptingTypes.h"

struct CommonScriptingClasses
{
    // The image of the core class table's VorunEngine.Object class.
    ScriptingImagePtr image;
    ScriptingClassPtr Enum;
    ScriptingClassPtr IEnumerator;
    ScriptingClassPtr Object;
    ScriptingClassPtr Type;
    ScriptingClassPtr ValueType;
    ScriptingClassPtr Attribute;
    ScriptingClassPtr FixedBufferAttribute;
    ScriptingClassPtr IntPtr;
    ScriptingClassPtr UInt16;
    ScriptingClassPtr UInt32;
    ScriptingClassPtr UInt64;
    ScriptingClassPtr Int16;
    ScriptingClassPtr Int32;
    ScriptingClassPtr Int64;
    ScriptingClassPtr Boolean;
    ScriptingClassPtr MulticastDelegate;
    ScriptingClassPtr AttributeUsageAttribute;
    ScriptingClassPtr Hashtable;
    ScriptingClassPtr ArrayList;
    ScriptingClassPtr DateTime;
    ScriptingClassPtr IDictionary;
    ScriptingClassPtr IList;
    ScriptingClassPtr SByte;
    ScriptingClassPtr Byte;
    ScriptingClassPtr Char;
    ScriptingClassPtr String;
    ScriptingClassPtr Single;
    // System.Single[], derived last.
    ScriptingClassPtr SingleArray;
    ScriptingClassPtr Double;
    ScriptingMethodPtr IEnumerator_MoveNext;
    ScriptingMethodPtr IEnumerator_get_Current;
    ScriptingMethodPtr IDisposable_Dispose;
};

static_assert(sizeof(CommonScriptingClasses) == 33 * sizeof(void*));

// Looks every class up in the core library ("Unable to find corlib type %s.%s") and every method
// by name in its class ("Unable to find method %s in corlib %s.%s"). The image is not touched.
void InitCommonScriptingClasses(CommonScriptingClasses& classes);
void ClearCommonScriptingClasses(CommonScriptingClasses& classes);
