#pragma once
// The object model's start-up and clean-up in engine order: every class registered (the start-up
// list plus the caller's extra classes), the registry numbered, the execution order table made,
// message handlers built, the manager context's classes looked up, the classes' initialise
// callbacks run, message callbacks resolved.
class TypeRegistry;

using ExtraClassRegistration = void (*)(TypeRegistry& registry);
void InitializeObjectModel(ExtraClassRegistration registerExtraClasses = nullptr);
void CleanupObjectModel();
