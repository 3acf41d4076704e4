#pragma once
// The load of one scene: on the loading thread it reads the scene's preloaded assets, its
// shared-assets file and its level file; on the main thread it hands the scene's own objects to
// the engine at once, replaces the previous scenes (single mode) and reports the new scene.
// The scene's own objects stay out of the instance-id map until the final step, so scripts
// never see a half-loaded scene; shared assets become live earlier, a budget per frame.
#include "Runtime/Misc/LoadOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PostLoadQueue.h"

class LoadSceneOperation : public LoadOperation
{
  public:
    // Holds one reference on the scene until destroyed.
    LoadSceneOperation(MemLabelId label, PersistentManager& manager, SceneRecord& scene, const EngineString& levelFile,
                       SceneLoadMode mode, bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    // Loading thread.
    void Perform() override;
    // Main thread.
    bool IntegrateTimeSliced(int32_t budgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame != 0; }
    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(std::memory_order_relaxed) != 0; }
    void SetAllowSceneActivation(bool allow) override
    {
        m_AllowSceneActivation.store(allow ? 1 : 0, std::memory_order_relaxed);
    }
    EngineString GetDebugName() override { return m_Scene.GetName(); }

    // Once performed: the level file could not be opened (missing or damaged), so the scene
    // holds none of its objects.
    bool HasLevelFileFailed() const { return m_LevelFileFailed.load(std::memory_order_acquire) != 0; }
    SceneRecord& GetScene() const { return m_Scene; }
    SceneLoadMode GetMode() const { return m_Mode; }

    // Classes whose objects in a level file are assets rather than parts of the scene.
    static bool IsSceneAssetClass(const RuntimeType* type);

  private:
    void CollectPreloadList(dynamic_array<InstanceID>& preload);
    void PushPendingForIntegration();
    void RunPostLoad();
    void IntegrateAdditive();
    void IntegrateSceneObjects();
    void IntegrateSingle();
    void IntegrateFirstScene();

    SceneRecord& m_Scene;
    EngineString m_LevelFile;
    PostLoadQueue m_PostLoadQueue;
    SceneLoadMode m_Mode;
    std::atomic<uint8_t> m_AllowSceneActivation{1};
    std::atomic<uint8_t> m_LevelFileFailed{0};
    uint8_t m_ActivationDelayed = 0;
    uint8_t m_MustCompleteNextFrame;
};
