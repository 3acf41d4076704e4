#pragma once
// The module's IPhysics, published while the module runs (InitializePhysicsModule to
// CleanupPhysicsModule). Main thread.
class IPhysics;

IPhysics& GetPhysicsModuleInterface();
