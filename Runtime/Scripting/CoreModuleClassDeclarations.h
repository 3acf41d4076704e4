#pragma once
// The least of the engine's core module "VorunEngine.CoreModule.dll" that the core class table
// needs: every class and static method it names that no compiled declaration provides yet is
// defined at run time, so start-up resolves the table without errors. Declarations of the real
// managed classes (TORVIC_CLASS) take precedence: existing classes and methods are left alone.
// Run after the runtime is initialised, on the main thread.
void DeclareMissingCoreModuleClasses();
