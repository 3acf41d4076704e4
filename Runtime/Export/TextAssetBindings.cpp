// The native side of the managed VorunEngine.TextAsset: its script text as a managed string.
// A null or destroyed wrapper raises System.NullReferenceException. Main thread.
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"

#include <iterator>

namespace
{
ScriptingStringPtr GetText(ScriptingObjectPtr self)
{
    const EngineString& text = GetNativeObjectOrRaise<TextAsset>(self)->GetScriptText();
    return ScriptingStringNewLength(text.c_str(), text.size());
}

const InternalCallDefinition kTextAssetCalls[] = {
    {"VorunEngine.TextAsset::get_text", reinterpret_cast<const void*>(&GetText)},
};
const InternalCallTable g_TextAssetCalls(0, kTextAssetCalls, std::size(kTextAssetCalls));
} // namespace
