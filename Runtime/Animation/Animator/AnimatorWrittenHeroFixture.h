#pragma once
// Test-only: the walker controller written by the data writer and loaded by the persistent
// manager, and an Animator with it on a hand-built Hero/Hips/Spine hierarchy.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Director/WalkerControllerBundle.h"
#include "Runtime/Animation/Director/WrittenAnimationData.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The classes of the Animator tests' runtime: the animation assets, the Animator and the textures
// of the data writer's built-in resources.
inline void RegisterAnimatorTestClasses(TypeRegistry& registry)
{
    RegisterAnimationAssetClasses(registry);
    RegisterAnimatorClass(registry);
    RegisterTextureClasses(registry);
}

// Over any test fixture `Base`, set up before the data and torn down after them.
template <typename Base> class WrittenHeroTestOf : public Base
{
  protected:
    void SetUp() override
    {
        Base::SetUp();
        std::string error;
        ASSERT_TRUE(data->Write(Bundle().c_str(), error)) << error;
        idle = data->Load<AnimationClip>(2);
        walk = data->Load<AnimationClip>(3);
        controller = data->Load<AnimatorController>(4);
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(walk, nullptr);
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        // The Animators queue their graphs' destruction, which goes before the loaded assets.
        objects.reset();
        GetDirectorManager().ProcessCommands();
        data.reset();
        Base::TearDown();
    }

    // The description written: the walker, or a variant of it with the same ids.
    virtual std::string Bundle() const { return kWalkerBundle; }

    // Hero/Hips/Spine, Hips at (0, 5, 0); an Animator on Hero with the controller (or `played`),
    // activated.
    Animator& MakeHero(bool applyRootMotion = false, RuntimeAnimatorController* played = nullptr,
                       int32_t updateMode = kAnimatorUpdateNormal)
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
        animator.m_Controller = (played != nullptr ? played : controller)->GetInstanceID();
        animator.m_ApplyRootMotion = applyRootMotion;
        animator.m_UpdateMode = updateMode;
        hero.Activate();
        animator.Initialize();
        return animator;
    }

    std::unique_ptr<WrittenAnimationData> data = std::make_unique<WrittenAnimationData>();
    std::unique_ptr<RendererTestObjects> objects = std::make_unique<RendererTestObjects>();
    AnimationClip* idle = nullptr;
    AnimationClip* walk = nullptr;
    AnimatorController* controller = nullptr;
    Transform* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
};

using WrittenHeroTest = WrittenHeroTestOf<testing::Test>;
