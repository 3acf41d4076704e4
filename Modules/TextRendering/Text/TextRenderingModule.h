#pragma once
// The text-rendering module's start-up and shutdown: the generation cache is purged once per
// frame while the module runs and flushed when it stops. Main thread.

// Adds the module's (empty) class-pair table and its initialise and clean-up callbacks.
void RegisterTextRenderingModule();
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();
