/*
 * Finds the script methods that answer engine messages, checks their signatures and writes them
 * into a class's method table. FillScriptMethodTable collects the methods of the class and its
 * bases into a sorted name index, then looks up the fixed slots, whose names stand in a table that
 * modules can extend, and after them the registered engine messages. A method that fails its check
 * leaves its slot null, in nearly all cases with a log entry. CheckMessageMethodParameters does
 * the comparing for the built-in slots that take arguments.
 */
#include "Runtime/Mono/MonoScriptCacheMessages.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Script errors: logged as errors, named after this unit.
constexpr int32_t kScriptCacheErrorMode = 0x800 | kLogModeLog;
constexpr const char kScriptCacheLogFile[] = "Runtime/Mono/MonoScriptCache";

// The default for line is evaluated where the call stands, so an entry shows the caller's line.
// LogScriptCacheError has the same default and passes its value on; without that, its entries
// would all show the one line inside it.
void LogScriptCacheEntry(const EngineString& message, int32_t mode, const Object* context, const Object* manager,
                         int32_t line = __builtin_LINE())
{
    LogEntry entry;
    entry.message = message.c_str();
    entry.file = kScriptCacheLogFile;
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = context != nullptr ? context->GetInstanceID() : 0;
    entry.identifier = manager != nullptr ? manager->GetInstanceID() : 0;
    PostLogEntry(entry);
}
void LogScriptCacheError(const EngineString& message, const Object* context, int32_t line = __builtin_LINE())
{
    LogScriptCacheEntry(message, kScriptCacheErrorMode, context, nullptr, line);
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }
const char* ClassName(ScriptingClassPtr klass) { return OrEmpty(ScriptingClassGetName(klass)); }

ScriptingClassPtr CorlibClass(const char* nameSpace, const char* name)
{
    return ScriptingClassFromName(ScriptingGetCorlib(), nameSpace, name);
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int32_t index)
{
    return ScriptingClassFromType(ScriptingMethodGetParamType(method, index));
}

// Null in the table means not implemented, so after a failed check the script is treated as having
// no such method.
ScriptingMethodPtr KeepWhen(bool passes, ScriptingMethodPtr method) { return passes ? method : nullptr; }

ScriptingMethodPtr CheckOnRenderImageParameters(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                const Object* context)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    return KeepWhen(
        CheckMessageMethodParameters2(method, klass, core->RenderTexture, core->RenderTexture, context, nullptr),
        method);
}

ScriptingMethodPtr CheckOnSerializeNetworkViewParameters(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                         const Object* context)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    // A single parameter is checked against BitStream alone. Other counts, 0 and 3 included, go to
    // the two-parameter check, which logs that exactly 2 are needed.
    if (ScriptingMethodGetParamCount(method) == 1)
        return KeepWhen(CheckMessageMethodParameters(method, klass, &core->BitStream, 1, context, nullptr), method);
    return KeepWhen(
        CheckMessageMethodParameters2(method, klass, core->BitStream, core->NetworkMessageInfo, context, nullptr),
        method);
}

ScriptingMethodPtr CheckOnNetworkInstantiateParameters(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                       const Object* context)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    return KeepWhen(CheckMessageMethodParameters(method, klass, &core->NetworkMessageInfo, 1, context, nullptr),
                    method);
}

ScriptingMethodPtr CheckOnAudioFilterReadParameters(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                    const Object* context)
{
    // The method has to take a System.Single array and a System.Int32, in that order.
    ScriptingClassPtr samples = ScriptingArrayClassOf(CorlibClass("System", "Single"), 1);
    return KeepWhen(
        CheckMessageMethodParameters2(method, klass, samples, CorlibClass("System", "Int32"), context, nullptr),
        method);
}

// An entry stands at the index of its ScriptMessageSlot, so the table's order must follow the
// enum. A null checker selects the general rule in CheckFixedSlotMethod; a null name, as in a
// module entry not yet registered, leaves the slot null.
struct ScriptCacheMessage
{
    const char* name;
    ScriptMethodChecker checker;
};

// Writable: modules fill entries 22 to 28 at start-up.
ScriptCacheMessage g_ScriptCacheMessages[kScriptMessageSlotCount] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"__internalAwake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &CheckOnRenderImageParameters},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", &CheckOnSerializeNetworkViewParameters},
    {"OnNetworkInstantiate", &CheckOnNetworkInstantiateParameters},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckOnAudioFilterReadParameters},
    {"OnDidApplyAnimationProperties", nullptr},
};

// The instance methods of the class and its bases up to VorunEngine.Object, by name; for each
// name the most derived class's method, and within a class the first declared. Nodes live in
// temporary memory for the one build.
class ScriptMethodsByName
{
  public:
    explicit ScriptMethodsByName(ScriptingClassPtr klass) : m_Methods(MemLabelId(kMemTempAlloc))
    {
        dynamic_array<ScriptingMethodPtr> declared{MemLabelId(kMemTempAlloc)};
        CollectScriptMethods(klass, declared);
        for (ScriptingMethodPtr method : declared)
        {
            // Static methods go before duplicates are removed, so a static method cannot hide an
            // instance method of the same name in a base class.
            if (ScriptingMethodIsInstance(method))
                m_Methods.push_back(method);
        }
        // Stable: among equal names the first collected (most derived) comes first and stays.
        std::stable_sort(m_Methods.begin(), m_Methods.end(), &NameBefore);
        // If a class declares Update and its base declares Update and Awake, sorting gives Awake,
        // the derived Update, the base Update, and the last one is dropped here. An unstable sort
        // could put the base's Update in front and keep that instead.
        m_Methods.erase(std::unique(m_Methods.begin(), m_Methods.end(),
                                    [](ScriptingMethodPtr a, ScriptingMethodPtr b) { return SameName(a, b); }),
                        m_Methods.end());
    }

    // Exact, case-sensitive.
    ScriptingMethodPtr Find(const char* name) const
    {
        // The binary search needs the same strcmp order that the constructor sorted by.
        auto it = std::lower_bound(m_Methods.begin(), m_Methods.end(), name,
                                   [](ScriptingMethodPtr method, const char* key)
                                   { return std::strcmp(ScriptingMethodGetName(method), key) < 0; });
        return it != m_Methods.end() && std::strcmp(ScriptingMethodGetName(*it), name) == 0 ? *it : nullptr;
    }

  private:
    static bool NameBefore(ScriptingMethodPtr a, ScriptingMethodPtr b)
    {
        return std::strcmp(ScriptingMethodGetName(a), ScriptingMethodGetName(b)) < 0;
    }
    static bool SameName(ScriptingMethodPtr a, ScriptingMethodPtr b)
    {
        return std::strcmp(ScriptingMethodGetName(a), ScriptingMethodGetName(b)) == 0;
    }

    dynamic_array<ScriptingMethodPtr> m_Methods;
};

bool IsStartOrMainSlot(uint32_t slot) { return slot == kScriptStart || slot == kScriptMain; }
bool IsCoroutineStartOrMainSlot(uint32_t slot) { return slot == kScriptCoroutineStart || slot == kScriptCoroutineMain; }

// Sorts methods into ordinary and coroutine slots by return type. A void Start() passes for slots
// 5 and 11; a Start() returning IEnumerator is refused for slot 5 without an error and kept in
// slot 11; an Update() returning IEnumerator is refused with an error.
ScriptingMethodPtr CheckFixedSlotMethod(uint32_t slot, ScriptingMethodPtr method, ScriptingClassPtr klass,
                                        const Object* context)
{
    const ScriptCacheMessage& message = g_ScriptCacheMessages[slot];
    // A slot with its own checker leaves the whole verdict to it; the coroutine test below is not
    // applied.
    if (message.checker != nullptr)
        return message.checker(method, klass, context);
    if (ScriptingMethodGetParamCount(method) > 0)
    {
        LogScriptCacheError(
            FormatString("Script error (%s): %s() can not take parameters.", ClassName(klass), message.name), context);
        return nullptr;
    }
    if (!IsCoroutineMethod(method))
        return method;
    if (IsCoroutineStartOrMainSlot(slot))
        return method;
    if (!IsStartOrMainSlot(slot))
        LogScriptCacheError(
            FormatString("Script error (%s): %s() can not be a coroutine.", ClassName(klass), message.name), context);
    return nullptr;
}

// The first test that fits accepts the parameter. The message must have a parameter type, since it
// is read here without a null test; CheckEngineMessageMethod sees to that before calling.
bool AcceptsEngineMessageParameter(const MessageIdentifier& message, ScriptingClassPtr parameter)
{
    if (const char* scriptClass = message.GetScriptParameterClass())
    {
        if (FindScriptingClassInAssembly("VorunEngine.dll", "VorunEngine", scriptClass) == parameter)
            return true;
    }
    if (parameter == CorlibClass("System", "Object"))
        return true;
    const RuntimeType* type = message.GetParameterType();
    // A type of size 0 is matched by identity through the manager's class mapping. Other types go
    // through IsDerivedFrom, so the parameter's native type need not be the very type the message
    // names.
    if (type->size == 0)
    {
        const MonoManager* manager = GetMonoManagerPtr();
        if (manager != nullptr && manager->GetNativeTypeForScriptingClass(parameter) == type)
            return true;
    }
    else if (const RuntimeType* engineType = FindNativeTypeForScriptingClass(parameter))
    {
        if (RuntimeType::IsDerivedFrom(type, engineType))
            return true;
    }
    // For a message that carries a MonoObject no parameter class is turned down.
    return type == &BuiltinType::MonoObject;
}

ScriptingMethodPtr CheckEngineMessageMethod(const MessageIdentifier& message, ScriptingMethodPtr method,
                                            ScriptingClassPtr klass, const Object* context)
{
    const char* name = message.GetName();
    // The warning does not reject the method: it goes through the same parameter check as the
    // others and can still be bound.
    if (std::strcmp(name, "OnLevelWasLoaded") == 0)
    {
        LogScriptCacheEntry(FormatString("%s was found on %s\n%s", name, ClassName(klass),
                                         "This message has been deprecated and will be removed in a later version of "
                                         "Vorun.\nAdd a delegate to SceneManager.sceneLoaded instead to get "
                                         "notifications after scene loading has completed"),
                            kLogModeWarning, context, nullptr);
    }
    const int32_t parameters = ScriptingMethodGetParamCount(method);
    // A method without parameters is accepted even when the message carries a value. Engine
    // messages get no coroutine test, unlike the fixed slots.
    if (parameters == 0)
        return method;
    const char* problem = nullptr;
    // Declared outside the branch because problem points into its text, which has to last until
    // the log call below.
    EngineString wrongType;
    // The order of the tests matters: parameter 0 is read only once the count is known to be 1,
    // and the message's parameter type only once it is known not to be null.
    if (parameters > 1)
        problem = "The message must have 0 or 1 parameters.\n";
    else if (message.GetParameterType() == nullptr)
        problem = "The message may not have any parameters.\n";
    else if (!AcceptsEngineMessageParameter(message, ParameterClass(method, 0)))
    {
        wrongType =
            FormatString("This message parameter has to be of type: %s\n", message.GetParameterType()->className);
        problem = wrongType.c_str();
    }
    if (problem == nullptr)
        return method;
    LogScriptCacheError(FormatString("Script error: %s\n%sThe message will be ignored.", name, problem), context);
    return nullptr;
}
} // namespace

// Method tables are filled when a cache is built, so a registration affects only caches built
// after it. The name is stored as a pointer, not copied, and must stay valid as long as the entry
// is used.
void RegisterScriptCacheMessage(uint32_t index, ScriptMethodChecker checker, const char* name)
{
    VORUN_ASSERT(index < kScriptMessageSlotCount, "script cache message index past the table");
    g_ScriptCacheMessages[index] = {name, checker};
}

// Also null for an index in range whose entry has no name yet.
const char* GetScriptCacheMessageName(uint32_t index)
{
    return index < kScriptMessageSlotCount ? g_ScriptCacheMessages[index].name : nullptr;
}

bool IsCoroutineMethod(ScriptingMethodPtr method)
{
    ScriptingClassPtr enumerator = CorlibClass("System.Collections", "IEnumerator");
    // Only System.Collections.IEnumerator itself counts, not a class that implements it or the
    // generic interface. The null test keeps a return type without a class from matching when
    // IEnumerator was not found.
    return enumerator != nullptr && ScriptingClassFromType(ScriptingMethodGetReturnType(method)) == enumerator;
}

bool CheckMessageMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
                                  int32_t count, const Object* context, const Object* manager)
{
    // The count is compared first, so the loop below reads only parameters that exist.
    if (ScriptingMethodGetParamCount(method) != count)
    {
        const EngineString prefix =
            FormatString("Script error (%s): %s.\n", ClassName(klass), ScriptingMethodGetName(method));
        LogScriptCacheEntry(FormatString("%sThe function must have exactly %i parameters.\n%s", prefix.c_str(), count,
                                         "The function will be ignored."),
                            kScriptCacheErrorMode, context, manager);
        return false;
    }
    ScriptingClassPtr systemObject = CorlibClass("System", "Object");
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        // System.Object, the expected class or one of its bases passes, since each can hold a
        // value of the expected class; a class derived from the expected one fails. When the
        // expected class is null, only System.Object is accepted.
        const bool accepted =
            parameter != nullptr && (parameter == systemObject || parameter == expected[i] ||
                                     (expected[i] != nullptr && ScriptingClassIsSubclassOf(expected[i], parameter)));
        if (accepted)
            continue;
        EngineString message =
            FormatString("Script error(%s): %s.\n", ClassName(klass), ScriptingMethodGetName(method));
        // The first mismatch ends the check, so a method gets one error that lists all expected
        // types, for instance "RenderTexture and RenderTexture".
        message.append("The function parameters have to be of type: ");
        for (int32_t j = 0; j < count; ++j)
        {
            if (j > 0)
                message.append(" and ");
            message.append(ClassName(expected[j]));
        }
        message.append(".\nThe function will be ignored.");
        LogScriptCacheEntry(message, kScriptCacheErrorMode, context, manager);
        return false;
    }
    return true;
}

bool CheckMessageMethodParameters2(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr first,
                                   ScriptingClassPtr second, const Object* context, const Object* manager)
{
    // The array lives on the stack; the check reads it during the call and keeps no pointer to it.
    const ScriptingClassPtr expected[] = {first, second};
    return CheckMessageMethodParameters(method, klass, expected, 2, context, manager);
}

bool CheckMessageMethodParameters3(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr first,
                                   ScriptingClassPtr second, ScriptingClassPtr third, const Object* context,
                                   const Object* manager)
{
    const ScriptingClassPtr expected[] = {first, second, third};
    return CheckMessageMethodParameters(method, klass, expected, 3, context, manager);
}

bool CheckMessageMethodParameters4(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr first,
                                   ScriptingClassPtr second, ScriptingClassPtr third, ScriptingClassPtr fourth,
                                   const Object* context, const Object* manager)
{
    const ScriptingClassPtr expected[] = {first, second, third, fourth};
    return CheckMessageMethodParameters(method, klass, expected, 4, context, manager);
}

void CollectScriptMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
    ScriptingClassPtr systemObject = CorlibClass("System", "Object");
    // Goes from the class upwards, and ScriptMethodsByName relies on that order to prefer the most
    // derived method. The engine's Object is included, System.Object is not. If the engine's class
    // is null the walk runs on to System.Object or the last parent; a null klass collects nothing.
    for (ScriptingClassPtr at = klass; at != nullptr && at != systemObject; at = ScriptingClassGetParent(at))
    {
        ScriptingClassGetMethods(at, methods);
        if (at == engineObject)
            break;
    }
}

size_t GetScriptCacheEngineMessageCount()
{
    const MessageIdentifier::MessageList* messages = MessageIdentifier::GetMessageList();
    return messages != nullptr ? messages->size() : 0;
}

void FillScriptMethodTable(ScriptingClassPtr klass, const Object* context, dynamic_array<ScriptingMethodPtr>& methods)
{
    const MessageIdentifier::MessageList* messages = MessageIdentifier::GetMessageList();
    // Clearing first makes every slot start as null even if the array held a table before. With
    // 100 engine messages the size becomes 29 + 100 = 129; with no message list it is 29.
    methods.clear();
    methods.resize_initialized(kScriptMessageSlotCount + GetScriptCacheEngineMessageCount(), nullptr);

    const ScriptMethodsByName byName(klass);
    for (uint32_t slot = 0; slot < kScriptMessageSlotCount; ++slot)
    {
        const char* name = g_ScriptCacheMessages[slot].name;
        ScriptingMethodPtr method = name != nullptr ? byName.Find(name) : nullptr;
        // If the check refuses the method the slot stays null: a base class's method of the same
        // name is not tried, because the index has already dropped it.
        if (method != nullptr)
            methods[slot] = CheckFixedSlotMethod(slot, method, klass, context);
    }
    if (messages == nullptr)
        return;
    for (const MessageIdentifier* message : *messages)
    {
        const int32_t index = message->GetMessageIndex();
        // The sign test must come before the cast: -1 as size_t plus 29 wraps round to 28, which
        // would pass the size test and overwrite a fixed slot.
        if (!message->HasOption(MessageIdentifier::kSendToScripts) || index < 0 ||
            kScriptMessageSlotCount + static_cast<size_t>(index) >= methods.size())
            continue;
        // Message index 4 lands in slot 33, where GetEngineMessageMethod(4) reads it.
        if (ScriptingMethodPtr method = byName.Find(message->GetName()))
            methods[kScriptMessageSlotCount + static_cast<size_t>(index)] =
                CheckEngineMessageMethod(*message, method, klass, context);
    }
}
