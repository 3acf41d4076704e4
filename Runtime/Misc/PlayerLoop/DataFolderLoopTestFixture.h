#pragma once
// Test-only: the player over a data folder that the data writer writes to a temporary folder
// from a scene description: the persistent manager, the scene manager, the global managers the
// test names loaded from "globalgamemanagers", the script manager over the test's script
// assembly, and the real player loop on a scripted clock, with no graphics device.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/EngineString.h"
#include "Tools/DataWriter/TestSupport/DataFolderTestWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CoroutineTestScope;
class GameObject;
class LoadSceneOperation;
class PersistentGameManagerFiles;
class SceneRecord;

class TypeRegistry;

// The object model these tests run in, one per test executable: the script asset and script
// behaviour classes, and the classes `registerExtra` registers (may be null).
class DataFolderLoopObjectModel : public testing::Environment
{
  public:
    explicit DataFolderLoopObjectModel(void (*registerExtra)(TypeRegistry& registry) = nullptr);
    void SetUp() override;
    void TearDown() override;
};

class DataFolderLoopTest : public testing::Test
{
  protected:
    DataFolderLoopTest();
    ~DataFolderLoopTest() override;

    void SetUp() override;
    void TearDown() override;

    // The scene description the data writer writes.
    virtual const char* Description() const = 0;
    // The script assembly, whose classes DefineScriptClasses defines before the script manager
    // looks for them.
    virtual const char* ScriptAssembly() const = 0;
    virtual void DefineScriptClasses() = 0;
    // Engine module assemblies the script manager loads besides the core ones.
    virtual std::vector<const char*> ModuleAssemblies() const { return {}; }
    // The global managers loaded from the folder and made current.
    virtual std::vector<ManagerContextSlot> LoadedManagers() const;

    // Starts loading the first scene and waits until the loading thread has read it; the frames
    // integrate it.
    LoadSceneOperation* LoadFirstScene();
    // From a reset clock, loads the first scene and runs frames of 0.02 s until it is done, at
    // most 8; whether it is.
    bool LoadWrittenScene();
    // One frame of the real loop after the real clock advanced.
    static void RunFrame(double seconds);
    static GameObject* RootGameObject(const SceneRecord& scene);

  private:
    void WriteDataFolder();

    ScopedTemporaryDirectory m_Folder;
    EngineString m_PreviousDirectory;
    std::unique_ptr<CoroutineTestScope> m_Coroutines;
    std::unique_ptr<PersistentGameManagerFiles> m_ManagerFiles;
    LoadableObjectIds m_Written;
    PlayerLoopCallbacks m_SavedCallbacks{};
    bool m_OwnsBehaviourManagers = false;
};
