#pragma once
// The managed fields of script objects, transferred by one back-end per transfer kind. The
// scripting bridge installs its back-ends (CreateScriptTransferBackends runs in the script
// manager's load sequence); until then, and for kinds it leaves out, a script object has no
// managed fields: nothing is written, read, visited or added to a type tree.
// Back-ends are installed on the main thread before any load and only read afterwards.
#include "Runtime/Scripting/ScriptingTypes.h"

class BinaryStreamWrite;
class BinaryStreamRead;
class ReferenceRemapTransfer;
class TypeTreeBuilder;
class TypeTreeCheckedRead;
class MonoScriptCache;

template <typename Kind> struct ScriptTransferBackend
{
    using Function = void (*)(Kind& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                              const MonoScriptCache* cache);
};
// The read through a stored type tree also receives the class name, first.
template <> struct ScriptTransferBackend<TypeTreeCheckedRead>
{
    using Function = void (*)(const char* className, TypeTreeCheckedRead& transfer, ScriptingObjectPtr instance,
                              ScriptingClassPtr klass, const MonoScriptCache* cache);
};

struct ScriptTransferBackends
{
    ScriptTransferBackend<BinaryStreamWrite>::Function write = nullptr;
    ScriptTransferBackend<BinaryStreamRead>::Function read = nullptr;
    ScriptTransferBackend<ReferenceRemapTransfer>::Function remap = nullptr;
    ScriptTransferBackend<TypeTreeBuilder>::Function buildTypeTree = nullptr;
    ScriptTransferBackend<TypeTreeCheckedRead>::Function checkedRead = nullptr;
};

// Installs the back-ends of the managed runtime; without one linked in, the empty set.
void CreateScriptTransferBackends();
// For the scripting bridge (and tests): the set that CreateScriptTransferBackends installs.
void SetScriptTransferBackendProvider(const ScriptTransferBackends& backends);
const ScriptTransferBackends& GetScriptTransferBackends();

void TransferScriptingObject(BinaryStreamWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache);
void TransferScriptingObject(BinaryStreamRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache);
void TransferScriptingObject(ReferenceRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache);
void TransferScriptingObject(TypeTreeBuilder& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache);
void TransferScriptingObject(const char* className, TypeTreeCheckedRead& transfer, ScriptingObjectPtr instance,
                             ScriptingClassPtr klass, const MonoScriptCache* cache);
