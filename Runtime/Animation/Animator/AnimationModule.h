#pragma once
// The animation module's registration with the module registry: its class table, and start-up
// and clean-up callbacks that publish and withdraw the module's engine interface. Main thread.
void RegisterAnimationModule();
