/*
 * Walks a list of script ids from the front and returns the first live script that passes a test,
 * either on its class or on its name. The instantiation lookup runs the class search over the
 * script manager's list, then uses the script's cache and kind to decide between returning it and
 * logging a reason.
 */
#include "Runtime/Mono/MonoScriptLookup.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptKind.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <string_view>

namespace
{
// List order decides between duplicates: the earliest matching script hides later ones.
template <typename Matches> MonoScript* FindFirstScript(const dynamic_array<InstanceID>& scripts, Matches matches)
{
    for (InstanceID id : scripts)
    {
        Object* object = ResolvePPtr(id);
        // The type check has to come before the static_cast below, which verifies nothing itself.
        if (object == nullptr || !object->Is(MonoScript::GetClassType()))
            continue;
        MonoScript* script = static_cast<MonoScript*>(object);
        if (matches(*script))
            return script;
    }
    return nullptr;
}

// Compares length and bytes, because a part cut out of a longer name has no terminating zero of
// its own.
bool Equals(const EngineString& text, std::string_view part)
{
    return std::string_view(text.c_str(), text.size()) == part;
}
} // namespace

MonoScript* FindMonoScriptForClass(const dynamic_array<InstanceID>& scripts, ScriptingClassPtr klass)
{
    // A null klass would match the first script whose own class is null, so
    // FindMonoScriptForInstantiation rejects null before calling this.
    return FindFirstScript(scripts, [klass](const MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* FindMonoScriptByName(const dynamic_array<InstanceID>& scripts, const char* name)
{
    const std::string_view full(name);
    // "Game.UI.Mover" has its last dot at index 7, giving "Game.UI" and "Mover". ".Mover" gives an
    // empty namespace and so matches only a script without one, while "Mover" matches in whatever
    // namespace comes first. The name must not be null.
    const size_t dot = full.rfind('.');
    if (dot == std::string_view::npos)
        return FindFirstScript(scripts,
                               [full](const MonoScript& script) { return Equals(script.GetScriptClassName(), full); });
    const std::string_view nameSpace = full.substr(0, dot);
    const std::string_view className = full.substr(dot + 1);
    return FindFirstScript(
        scripts, [&](const MonoScript& script)
        { return Equals(script.GetScriptClassName(), className) && Equals(script.GetNameSpace(), nameSpace); });
}

MonoScript* FindMonoScriptForInstantiation(ScriptingClassPtr klass)
{
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    const MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? FindMonoScriptForClass(manager->GetScripts(), klass) : nullptr;
    if (script == nullptr)
        return nullptr;
    const char* className = ScriptingClassGetName(klass);
    const int32_t kind = script->GetScriptKind();
    // Both a built cache and a kind from 0 to 2 are needed. Kind -4 gets the message about
    // abstract classes, and other failures, such as -6, get the one about the base class.
    if (script->GetScriptCache() != nullptr && IsValidScriptKind(kind))
    {
        if (script->GetClass() != nullptr)
            return script;
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                 className)
                        .c_str());
    }
    else if (kind == kScriptKindAbstract)
        ErrorString(FormatString("Can not create instance of abstract class '%s'.", className).c_str());
    else
        ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                 "ScriptableObject.",
                                 className)
                        .c_str());
    return nullptr;
}
