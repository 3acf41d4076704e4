#pragma once
// The managed-field transfer as the transfer layer's script back-ends. The script manager's
// load sequence provides them before it installs the back-ends; its destruction withdraws them,
// so no script object transfers through handler tables that are gone. Main thread.

// Hands the transfer layer the managed-field transfer of every kind that has one.
void ProvideManagedScriptTransferBackends();
// Provides and installs the empty set: script objects have no managed fields again.
void WithdrawManagedScriptTransferBackends();
