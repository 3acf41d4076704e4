/*
 * Separates usable script kinds from failed ones by their numeric range and turns a failed kind
 * into a message naming the script.
 */
#include "Runtime/Mono/ScriptKind.h"

#include "Runtime/Utilities/FormatString.h"

// Relies on the usable kinds being the unbroken run 0 to 2: both -1 and 3 are rejected. A new
// usable kind must extend this range.
bool IsValidScriptKind(int32_t kind) { return kind >= kScriptKindBehaviour && kind <= kScriptKindOtherScript; }

namespace
{
// Each format holds exactly one %s, because GetScriptKindErrorMessage passes exactly one argument.
const char* ScriptKindMessageFormat(int32_t kind)
{
    switch (kind)
    {
    case kScriptKindMissingClass: return "The referenced script (%s) on this Behaviour is missing!";
    case kScriptKindGeneric: return "The class named '%s' is generic. Generic MonoBehaviours are not supported!";
    case kScriptKindInterface: return "The class named '%s' is an interface. The script can't be an interface!";
    case kScriptKindAbstract: return "The class named '%s' is abstract. The script class can't be abstract!";
    case kScriptKindClassDoesNotExist: return "The class named '%s' does not exist!";
    case kScriptKindNotDerived: return "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!";
    case kScriptKindNotYetClassified: return "The class named '%s' is not yet initialized!";
    // Reached by the valid kinds and by unlisted numbers alike; the caller turns the null into an
    // empty message.
    default: return nullptr;
    }
}
} // namespace

EngineString GetScriptKindErrorMessage(int32_t kind, const EngineString& scriptName)
{
    const char* format = ScriptKindMessageFormat(kind);
    if (format == nullptr)
        return EngineString();
    return FormatString(format, scriptName.empty() ? "Unknown" : scriptName.c_str());
}
