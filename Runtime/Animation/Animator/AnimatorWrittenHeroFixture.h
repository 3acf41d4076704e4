#pragma once
// Test-only: a controller of two states written by the data writer and loaded by the persistent
// manager, and an Animator with it on a hand-built Hero/Hips/Spine hierarchy.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Tools/DataWriter/DataFolderTestWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline constexpr const char* kWrittenHeroAssetsFile = "sharedassets0.assets";

// Idle moves the root, Hips and Spine's scale, Walk only Hips and Spine's scale; Speed above 0.5
// starts a fixed 0.25 s transition from Idle to Walk.
inline constexpr char kWrittenHeroBundle[] = R"({"scenes": [{"path": "Assets/Scenes/Walk.vorun", "objects": [],
 "assets": [
  {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Idle"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [{"path": "Hips", "property": "position", "keys": [
      {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [0, 2, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "", "property": "position", "keys": [
      {"time": 0, "value": [0, 0, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [0, 0, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "Hips/Spine", "property": "scale", "keys": [
      {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
  {"class": "AnimationClip", "id": 3, "fields": {"m_Name": "Walk"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [{"path": "Hips", "property": "position", "keys": [
      {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 2, "value": [4, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "Hips/Spine", "property": "scale", "keys": [
      {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 2, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
  {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Walker", "m_AnimationClips": [{"ref": 2}, {"ref": 3}]},
   "controller": {"parameters": [{"name": "Speed", "type": "float", "default": 0}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": 0, "loop": true, "transitions": [
        {"to": "Walk", "duration": 0.25, "fixedDuration": true,
         "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]}]},
      {"name": "Walk", "clip": 1, "loop": true, "transitions": []}]}]}}]}]})";

class WrittenHeroTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        CreateAsyncReadManager();
        CreatePersistentManager();
        std::string error;
        ASSERT_TRUE(WriteDescribedDataFolder(kWrittenHeroBundle, m_Folder.Path(), m_Written, error)) << error;
        idle = Load<AnimationClip>(2);
        walk = Load<AnimationClip>(3);
        controller = Load<AnimatorController>(4);
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(walk, nullptr);
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        // The Animators queue their graphs' destruction.
        objects.reset();
        GetDirectorManager().ProcessCommands();
        DestroyLoadedObjects(m_Written);
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }
    template <typename T> T* Load(int64_t localID)
    {
        return dynamic_cast<T*>(LoadWrittenObject(m_Folder.Path() + "/" + kWrittenHeroAssetsFile, localID, m_Written));
    }

    // Hero/Hips/Spine, Hips at (0, 5, 0); an Animator on Hero with the controller, activated.
    Animator& MakeHero(bool applyRootMotion = false)
    {
        GameObject& hero = objects->MakeGameObject("Hero", false);
        GameObject& hipsObject = objects->MakeGameObject("Hips");
        GameObject& spineObject = objects->MakeGameObject("Spine");
        root = hero.QueryTransform();
        hips = hipsObject.QueryTransform();
        spine = spineObject.QueryTransform();
        EXPECT_TRUE(hips->SetParent(root));
        EXPECT_TRUE(spine->SetParent(hips));
        hips->SetLocalPosition(Vector3f(0.0f, 5.0f, 0.0f));
        Animator& animator = objects->Add<Animator>(hero);
        animator.m_Controller = controller->GetInstanceID();
        animator.m_ApplyRootMotion = applyRootMotion;
        hero.Activate();
        animator.Initialize();
        return animator;
    }

    ScopedTemporaryDirectory m_Folder;
    LoadableObjectIds m_Written;
    std::unique_ptr<RendererTestObjects> objects = std::make_unique<RendererTestObjects>();
    AnimationClip* idle = nullptr;
    AnimationClip* walk = nullptr;
    AnimatorController* controller = nullptr;
    Transform* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
};
