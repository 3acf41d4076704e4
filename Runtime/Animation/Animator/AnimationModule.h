#pragma once
// The animation module's registration with the module registry: its class list, and start-up
// and clean-up callbacks that publish and withdraw the module's engine interface. Main thread.
struct ModuleClassPairTable;

// The constraint components, each requiring a transform on its game object. No player class
// registration makes them, so in the player their pairs never apply.
const ModuleClassPairTable& GetAnimationModuleClassList();
void RegisterAnimationModule();
