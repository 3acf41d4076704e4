#include "Runtime/Serialize/ScriptTransfer.h"

namespace
{
ScriptTransferBackends s_Provided;
ScriptTransferBackends s_Installed;
} // namespace

void CreateScriptTransferBackends() { s_Installed = s_Provided; }

void SetScriptTransferBackendProvider(const ScriptTransferBackends& backends) { s_Provided = backends; }

const ScriptTransferBackends& GetScriptTransferBackends() { return s_Installed; }

// No instance, or no back-end for the kind: the object has no managed fields to transfer.
void TransferScriptingObject(BinaryStreamWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache)
{
    if (instance != nullptr && s_Installed.write != nullptr)
        s_Installed.write(transfer, instance, klass, cache);
}

void TransferScriptingObject(BinaryStreamRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache)
{
    if (instance != nullptr && s_Installed.read != nullptr)
        s_Installed.read(transfer, instance, klass, cache);
}

void TransferScriptingObject(ReferenceRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache)
{
    if (instance != nullptr && s_Installed.remap != nullptr)
        s_Installed.remap(transfer, instance, klass, cache);
}

void TransferScriptingObject(TypeTreeBuilder& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache)
{
    if (instance != nullptr && s_Installed.buildTypeTree != nullptr)
        s_Installed.buildTypeTree(transfer, instance, klass, cache);
}

void TransferScriptingObject(const char* className, TypeTreeCheckedRead& transfer, ScriptingObjectPtr instance,
                             ScriptingClassPtr klass, const MonoScriptCache* cache)
{
    if (instance != nullptr && s_Installed.checkedRead != nullptr)
        s_Installed.checkedRead(className, transfer, instance, klass, cache);
}
