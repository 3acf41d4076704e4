#pragma once
// The graphics stage of player start-up, after the shell has created the graphics device. Main
// thread.

// The engine's graphics start-up: prints the engine version and creates the global pass context.
// The work is done once; later calls return true at once.
bool InitializeEngineGraphics();
// Destroys what InitializeEngineGraphics made (engine shutdown).
void CleanupEngineGraphics();
// Starts graphics: false, with the reason printed, when the engine's graphics start-up fails or
// the device does not meet the engine's minimum requirements.
bool PlayerInitEngineGraphics();
