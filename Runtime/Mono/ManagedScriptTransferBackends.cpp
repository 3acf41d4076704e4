/*
 * Points five script back-end slots at RunManagedFieldTransfer, where the type of each slot
 * selects the overload, and withdraws them through a default-constructed set.
 */
#include "Runtime/Mono/ManagedScriptTransferBackends.h"

#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Serialize/Transfer/ScriptTransfer.h"

void ProvideManagedScriptTransferBackends()
{
    ScriptTransferBackends backends;
    backends.write = &RunManagedFieldTransfer;
    backends.read = &RunManagedFieldTransfer;
    backends.buildTypeTree = &RunManagedFieldTransfer;
    backends.checkedRead = &RunManagedFieldTransfer;
    backends.remap = &RunManagedFieldTransfer;
    SetScriptTransferBackendProvider(backends);
}

void WithdrawManagedScriptTransferBackends()
{
    SetScriptTransferBackendProvider(ScriptTransferBackends{});
    // Setting the provider installs nothing by itself; this call puts the empty set in force.
    CreateScriptTransferBackends();
}
