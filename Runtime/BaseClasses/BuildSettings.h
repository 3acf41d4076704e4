#pragma once
// The global manager (context slot 10) that describes the build the player runs: the scenes in
// build order, the rendering features compiled in, the engine version the data was made with,
// the graphics APIs in order of preference and hashes of the build's classes and scripts.
// Read from the global game managers file at start-up; main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <utility>
#include <vector>

class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings)
  public:
    static constexpr PersistentTypeID kClassID = 141;
    static constexpr const char* kOldestCompatibleVersion = "5.0.0a1";

    BuildSettings(MemLabelId label, ObjectCreationMode mode);
    ~BuildSettings() override = default;
    DECLARE_TRANSFER_FIELDS();

    // levelNames: "level%d" for every scene.
    void OnCreatedOrLoaded(int32_t mode) override;

    // Empty for a negative index or one past the end.
    EngineString GetScenePathAt(int32_t index) const;
    // -1 when not found: a bare name matches a scene file's name without extension; a name with
    // '/' matches a whole path, then a short name (ScenePathToShortName). Case-insensitive.
    int32_t GetSceneIndex(const char* name) const;
    const std::vector<EngineString>& GetLevelNames() const { return m_LevelNames; }

    // Reads stop here when the data was built by an engine older than 5.0.0a1.
    bool CheckVersion();

    std::vector<EngineString> scenes;
    std::vector<EngineString> preloadedPlugins;
    std::vector<EngineString> enabledVRDevices;
    std::vector<EngineString> buildTags;
    GUID buildGUID;
    bool reservedFlags[7] = {};
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    EngineString m_Version{"1.6.0"};
    EngineString m_AuthToken;
    // Sorted by type, then hash, after every read.
    std::vector<std::pair<const RuntimeType*, Hash128>> runtimeClassHashes;
    // In file order.
    std::vector<std::pair<Hash128, Hash128>> scriptHashes;
    std::vector<int32_t> m_GraphicsAPIs;

  private:
    std::vector<EngineString> m_LevelNames;
};

BuildSettings* GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();

// "Assets/" put in front and ".vorun" appended unless already there (case-insensitive).
EngineString ConvertSceneNameToPath(const char* name);
// Without extension, and without its first component when under "Assets/".
EngineString ScenePathToShortName(const char* path);
// Case-insensitive; one trailing '/' ignored on each side.
bool PathStartsWithFolder(const char* path, const char* prefix);

// Called for data that the player cannot run: logs and exits by default. Tests install their
// own to see the call; a hook that returns lets the read stop.
using FatalErrorHook = void (*)(const char* message, int32_t exitStatus);
void SetFatalErrorHook(FatalErrorHook hook);
void FatalError(const char* message, int32_t exitStatus);
