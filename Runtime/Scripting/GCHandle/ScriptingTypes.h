#pragma once
// The engine's handles to managed runtime records. All are plain pointers owned by the
// runtime; the engine never frees them. Class identity is pointer identity.
#include "Platform/Torvic/TorvicMetadata.h"
#include "Platform/Torvic/TorvicString.h"

struct TorvicDomain;
struct TorvicThread;

using ScriptingClassPtr = TorvicClass*;
using ScriptingMethodPtr = const TorvicMethod*;
using ScriptingFieldPtr = TorvicField*;
using ScriptingTypePtr = const TorvicType*;
using ScriptingImagePtr = TorvicImage*;
using ScriptingObjectPtr = TorvicObject*;
using ScriptingArrayPtr = TorvicArray*;
using ScriptingStringPtr = TorvicString*;
using ScriptingExceptionPtr = TorvicObject*;
using ScriptingDomainPtr = TorvicDomain*;
using ScriptingThreadPtr = TorvicThread*;
