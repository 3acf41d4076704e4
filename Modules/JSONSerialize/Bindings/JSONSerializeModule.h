#pragma once
// The JSON serialization module's registration: an empty class table, and initialise and
// clean-up callbacks that add the JSON read kind's handler table to every load of the managed
// assemblies and its command lists to every script class's cache, and take both back. Main
// thread.

struct ModuleClassPairTable;

void RegisterModule_JSONSerialize();
// The module's native class table: empty, the module has no native classes.
const ModuleClassPairTable& GetJSONSerializeModuleClassTable();
void InitializeJSONSerializeModule();
void CleanupJSONSerializeModule();

// Builds the kind-9 table and registers it, replacing an earlier one.
void RegisterJsonHandlerTables();
