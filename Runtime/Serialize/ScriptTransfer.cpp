#include "Runtime/Serialize/ScriptTransfer.h"

namespace
{
ScriptTransferBackends s_Provided;
ScriptTransferBackends s_Installed;

// No instance, or no back-end for the kind: the object has no managed fields to transfer.
template <typename Function, typename... Arguments>
void CallIfInstalled(Function backend, TorvicObject* instance, Arguments&&... arguments)
{
    if (instance != nullptr && backend != nullptr)
        backend(arguments...);
}
} // namespace

void CreateScriptTransferBackends() { s_Installed = s_Provided; }

void SetScriptTransferBackendProvider(const ScriptTransferBackends& backends) { s_Provided = backends; }

const ScriptTransferBackends& GetScriptTransferBackends() { return s_Installed; }

void TransferScriptingObject(BinaryStreamWrite& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache)
{
    CallIfInstalled(s_Installed.write, instance, transfer, instance, klass, cache);
}

void TransferScriptingObject(BinaryStreamRead& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache)
{
    CallIfInstalled(s_Installed.read, instance, transfer, instance, klass, cache);
}

void TransferScriptingObject(ReferenceRemapTransfer& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache)
{
    CallIfInstalled(s_Installed.remap, instance, transfer, instance, klass, cache);
}

void TransferScriptingObject(TypeTreeBuilder& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache)
{
    CallIfInstalled(s_Installed.buildTypeTree, instance, transfer, instance, klass, cache);
}

void TransferScriptingObject(const char* className, TypeTreeCheckedRead& transfer, TorvicObject* instance,
                             TorvicClass* klass, const MonoScriptCache* cache)
{
    CallIfInstalled(s_Installed.checkedRead, instance, className, transfer, instance, klass, cache);
}
