#pragma once
// The managed fields of script objects, transferred by one back-end per transfer kind. The
// scripting bridge installs its back-ends (CreateScriptTransferBackends runs in the script
// manager's load sequence); until then, and for kinds it leaves out, a script object has no
// managed fields: nothing is written, read, visited or added to a type tree.
// Back-ends are installed on the main thread before any load and only read afterwards.
#include "Runtime/Serialize/Transfer/TransferKindList.h"

// The managed records stay opaque here (they are the scripting bridge's ScriptingObjectPtr and
// ScriptingClassPtr); the transfer layer only passes them on.
struct TorvicObject;
struct TorvicClass;

class MonoScriptCache;

template <typename Kind> struct ScriptTransferBackend
{
    using Function = void (*)(Kind& transfer, TorvicObject* instance, TorvicClass* klass, const MonoScriptCache* cache);
};
// The read through a stored type tree also receives the class name, first.
template <> struct ScriptTransferBackend<TypeTreeCheckedRead>
{
    using Function = void (*)(const char* className, TypeTreeCheckedRead& transfer, TorvicObject* instance,
                              TorvicClass* klass, const MonoScriptCache* cache);
};

struct ScriptTransferBackends
{
#define VORUN_SCRIPT_TRANSFER_BACKEND(Kind, backend, ...) ScriptTransferBackend<Kind>::Function backend = nullptr;
    VORUN_TRANSFER_KINDS(VORUN_SCRIPT_TRANSFER_BACKEND)
#undef VORUN_SCRIPT_TRANSFER_BACKEND
};

// Installs the back-ends of the managed runtime; without one linked in, the empty set.
void CreateScriptTransferBackends();
// For the scripting bridge (and tests): the set that CreateScriptTransferBackends installs.
void SetScriptTransferBackendProvider(const ScriptTransferBackends& backends);
const ScriptTransferBackends& GetScriptTransferBackends();

void TransferScriptingObject(BinaryStreamWrite& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache);
void TransferScriptingObject(BinaryStreamRead& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache);
void TransferScriptingObject(ReferenceRemapTransfer& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache);
void TransferScriptingObject(TypeTreeBuilder& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache);
void TransferScriptingObject(const char* className, TypeTreeCheckedRead& transfer, TorvicObject* instance,
                             TorvicClass* klass, const MonoScriptCache* cache);
