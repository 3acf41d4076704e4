#pragma once
// Player start-up and shutdown, in the order the shell's boot entry points call them, each on the
// main thread: RuntimeInitialize (RuntimeStartup.h), PlayerInitEngineNoGraphics,
// PlayerInitEngineGraphics after the shell created the graphics device, LoadFirstScene; at the
// end PlayerCleanup and, after the shell destroyed the device, RuntimeCleanup. A start-up stage
// that fails prints its reason and returns false; nothing is unwound.
class AsyncOperation;

// Engine services, the player data archive and the global managers that need no graphics
// device, read from the data folder (made the current directory).
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundlePath);
// Object model, deletion worker, read manager, screen manager and the core player-loop steps.
// Always true.
bool InitializeEngineNoGraphics();

// The engine's graphics start-up: prints the engine version and creates the global pass context.
// The work is done once; later calls return true at once.
bool InitializeEngineGraphics();
// Destroys what InitializeEngineGraphics made (engine shutdown).
void CleanupEngineGraphics();
// Starts graphics: the device checked against the engine's minimum requirements, then every
// global manager and the global assets loaded.
bool PlayerInitEngineGraphics();

// The build's scene 0 ("level0" with "sharedassets0.assets"): with async the load operation,
// which the caller releases, else null once the scene is loaded; then outLevelFileFailed, when
// given, tells whether its level file could not be read (LoadSceneOperation::HasLevelFileFailed).
AsyncOperation* LoadFirstScene(bool async, bool* outLevelFileFailed = nullptr);

// The quit request, then every object unloaded and the engine services torn down. False, with
// everything left in place, when a quit that was not forced was refused.
bool PlayerCleanup(bool forceQuit);
void CleanupEngine();
// Every object destroyed and deleted; the player settings (slot 0) stay.
void UnloadAllObjects();

// What the stage entry points report on: the stage a test makes fail. Test support.
enum class PlayerStartupStage
{
    None,
    InitializeEngine,
    InitializeEngineGraphics,
};
void SetFailingPlayerStartupStage(PlayerStartupStage stage);
