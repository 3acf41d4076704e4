#pragma once
// The text-rendering module's start-up and shutdown: the generation cache is purged once per
// frame while the module runs and flushed when it stops. Main thread.

struct ModuleClassPairTable;

// Adds the module's class-pair table (a text mesh needs a transform and a mesh renderer) and its
// initialise and clean-up callbacks.
void RegisterTextRenderingModule();
const ModuleClassPairTable& GetTextRenderingModuleClassPairTable();
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();
