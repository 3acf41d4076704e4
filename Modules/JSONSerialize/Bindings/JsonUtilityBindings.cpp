/*
 * Turns JSON text into managed objects and back by running a class's field-transfer commands
 * against a JSON reader or writer. FromJson, the registered internal call, checks its arguments
 * and goes on to FromJsonInternal, which fills the given object or has a new one made. Both ways
 * parse a copy of the text first and touch an object only when that succeeded. A parse error
 * travels as text in an EngineString and becomes a managed exception only in FromJsonInternal.
 */
#include "Modules/JSONSerialize/Bindings/JsonUtilityBindings.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <iterator>
#include <vector>

namespace
{
// Runs the class's commands of the kind, built for this call, on the instance with the transfer
// at the root object.
void RunJsonCommands(ManagedTransferKind kind, void* transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    const ManagedTransferHandlerTable* table = GetManagedTransferHandlerTable(kind);
    // Without a table for the kind nothing is transferred: a read leaves the instance as it was,
    // and a write adds no members.
    if (table == nullptr)
        return;
    ManagedCommandList list;
    const ManagedCommandBuildContext context = {klass, klass, GetCoreScriptingClasses(), 0, kind, table};
    BuildManagedCommandList(context, list, false, nullptr);
    const ManagedCommandArray& commands = list.commands;
    // The cursor points into the local list, which must stay unchanged until the run is over.
    ManagedCommandCursor cursor = {commands.begin(), commands.begin(), commands.end(),
                                   static_cast<int32_t>(commands.size()), static_cast<int32_t>(commands.size())};
    RunManagedTransferCommands(cursor, transfer, {1, instance, klass, -1});
}

void TransferManagedObjectFromJson(JsonDocumentRead& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    RunJsonCommands(kManagedJsonRead, &reader, instance, klass);
}

// A copy the parser may work on.
std::vector<char> TerminatedCopy(const EngineString& text)
{
    // Taken by size and not up to the first zero, so a zero character inside the text does not cut
    // it short; "{}" gives three characters with the terminator.
    std::vector<char> copy(text.c_str(), text.c_str() + text.size());
    copy.push_back('\0');
    return copy;
}

ScriptingObjectPtr FromJson(ScriptingStringPtr json, ScriptingObjectPtr type)
{
    // Tested before the type, so null or empty text gives null without an exception even when the
    // type is null too.
    if (json == nullptr || ScriptingStringGetLength(json) == 0)
        return nullptr;
    if (type == nullptr)
        RaiseArgumentNullException("type");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    // When the engine's Object class is not known, the test for derived classes is skipped and
    // only abstract classes and interfaces are refused.
    const ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass) ||
        (engineObject != nullptr && ScriptingClassDerivesFrom(klass, engineObject)))
        RaiseArgumentException("Cannot deserialize JSON to new instances of type '%s.'", ScriptingClassGetName(klass));
    return JsonUtility::FromJsonInternal(json, nullptr, klass);
}

// The cast drops the signature, so the compiler cannot check FromJson's parameters against the
// managed declaration; the two must be changed together.
const InternalCallDefinition kJsonUtilityCalls[] = {
    {"VorunEngine.JsonUtility::FromJson", reinterpret_cast<const void*>(&FromJson)},
};
const InternalCallTable g_JsonUtilityCalls(0, kJsonUtilityCalls, std::size(kJsonUtilityCalls));
} // namespace

ScriptingObjectPtr DeserializeJsonToNewObject(const EngineString& text, ScriptingClassPtr klass, EngineString& error,
                                              uint32_t transferFlags)
{
    // Declared before the reader and so destroyed after it: the parser works on this buffer.
    std::vector<char> copy = TerminatedCopy(text);
    std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(copy.data(), error, transferFlags);
    if (reader == nullptr)
        return nullptr;
    // The instance is made only after the text has parsed, so bad JSON runs no constructor.
    ScriptingObjectPtr instance = ScriptingObjectNew(klass);
    // Null with an empty error: FromJsonInternal then returns null and raises nothing.
    if (instance == nullptr)
        return nullptr;
    ScriptingObjectPtr exception = nullptr;
    ScriptingRunParameterlessConstructor(instance, &exception);
    // An exception from the constructor is logged and not passed on; the members are still read
    // into the instance as the constructor left it.
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr, true);
    TransferManagedObjectFromJson(*reader, instance, klass);
    return instance;
}

bool DeserializeJsonOverwrite(const EngineString& text, ScriptingObjectPtr object, EngineString& error,
                              uint32_t transferFlags)
{
    std::vector<char> copy = TerminatedCopy(text);
    std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(copy.data(), error, transferFlags);
    if (reader == nullptr)
        return false;
    // No constructor runs here, so fields without a member keep the object's present values. The
    // commands are those of the object's own class.
    TransferManagedObjectFromJson(*reader, object, ScriptingObjectGetClass(object));
    return true;
}

ScriptingObjectPtr JsonUtility::FromJsonInternal(ScriptingStringPtr json, ScriptingObjectPtr object,
                                                 ScriptingClassPtr klass)
{
    const EngineString text = ScriptingStringToCore(json);
    EngineString error;
    ScriptingObjectPtr result = object;
    // The class argument counts only without an object. The result of the overwrite is not looked
    // at, since the error text decides below.
    if (object != nullptr)
        DeserializeJsonOverwrite(text, object, error, 0);
    else
        result = DeserializeJsonToNewObject(text, klass, error, 0);
    // The error goes in as an argument and not as the format, because it may contain percent
    // signs.
    if (!error.empty())
        RaiseArgumentException("%s", error.c_str());
    return result;
}

EngineString SerializeManagedObjectToJson(ScriptingObjectPtr object, int32_t pretty, uint32_t transferFlags)
{
    JsonDocumentWrite writer(transferFlags);
    // Writing can change the object: a null nested class field is given an instance on the way.
    RunJsonCommands(kManagedJsonWrite, &writer, object, ScriptingObjectGetClass(object));
    EngineString text;
    writer.OutputToString(text, pretty);
    return text;
}
