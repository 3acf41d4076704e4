#pragma once
// What a script's managed class turned out to be when its cache was built, and the message a
// behaviour reports for a class that cannot run.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

enum ScriptKind : int32_t
{
    // Derives from VorunEngine.MonoBehaviour.
    kScriptKindBehaviour = 0,
    // Derives from VorunEngine.ScriptableObject.
    kScriptKindScriptableObject = 1,
    // Valid and treated like kScriptKindScriptableObject; nothing produces it.
    kScriptKindOtherScript = 2,
    kScriptKindNotYetClassified = -1,
    kScriptKindNotDerived = -2,
    // -3 and -5 only select messages.
    kScriptKindClassDoesNotExist = -3,
    // Interfaces are abstract too.
    kScriptKindAbstract = -4,
    kScriptKindInterface = -5,
    // A generic definition or an instance of one.
    kScriptKindGeneric = -6,
    kScriptKindMissingClass = -7,
};

bool IsValidScriptKind(int32_t kind);
// The message with the script name filled in ("Unknown" for an empty one); "" for a valid kind.
EngineString GetScriptKindErrorMessage(int32_t kind, const EngineString& scriptName);
