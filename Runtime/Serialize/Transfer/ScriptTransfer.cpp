#include "Runtime/Serialize/Transfer/ScriptTransfer.h"

namespace
{
ScriptTransferBackends g_Provided;
ScriptTransferBackends g_Installed;

// No instance, or no back-end for the kind: the object has no managed fields to transfer.
template <typename Function, typename... Arguments>
void CallIfInstalled(Function backend, TorvicObject* instance, Arguments&&... arguments)
{
    if (instance != nullptr && backend != nullptr)
        backend(arguments...);
}
} // namespace

void CreateScriptTransferBackends() { g_Installed = g_Provided; }

void SetScriptTransferBackendProvider(const ScriptTransferBackends& backends) { g_Provided = backends; }

const ScriptTransferBackends& GetScriptTransferBackends() { return g_Installed; }

void TransferScriptingObject(BinaryStreamWrite& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache)
{
    CallIfInstalled(g_Installed.write, instance, transfer, instance, klass, cache);
}

void TransferScriptingObject(BinaryStreamRead& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache)
{
    CallIfInstalled(g_Installed.read, instance, transfer, instance, klass, cache);
}

void TransferScriptingObject(ReferenceRemapTransfer& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache)
{
    CallIfInstalled(g_Installed.remap, instance, transfer, instance, klass, cache);
}

void TransferScriptingObject(TypeTreeBuilder& transfer, TorvicObject* instance, TorvicClass* klass,
                             const MonoScriptCache* cache)
{
    CallIfInstalled(g_Installed.buildTypeTree, instance, transfer, instance, klass, cache);
}

void TransferScriptingObject(const char* className, TypeTreeCheckedRead& transfer, TorvicObject* instance,
                             TorvicClass* klass, const MonoScriptCache* cache)
{
    CallIfInstalled(g_Installed.checkedRead, instance, className, transfer, instance, klass, cache);
}
