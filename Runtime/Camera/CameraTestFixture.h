#pragma once
// Cameras on game objects with a transform, a render manager and an 800 x 400 screen; every
// object made, and every component added to a game object made, is destroyed after the test.
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

class CameraTest : public testing::Test
{
  protected:
    static constexpr int32_t kScreenWidth = 800;
    static constexpr int32_t kScreenHeight = 400;

    static void ScreenSize(int32_t& width, int32_t& height)
    {
        width = GetScreenManager().GetWidth();
        height = GetScreenManager().GetHeight();
    }

    void SetUp() override
    {
        UpdateScreenSizeAndOrientation(kScreenWidth, kScreenHeight, kLandscapeLeft);
        SetCameraScreenSizeQuery(&ScreenSize);
        CreateRenderManager();
    }
    void TearDown() override
    {
        // Components the code under test added to the test's game objects (a script adding its
        // own) go too, before everything made, so that none outlives the test.
        std::vector<InstanceID> destroyed = m_Made;
        for (InstanceID id : m_Made)
        {
            Object* object = LookUpRegistered(id);
            if (object == nullptr || !object->Is(GameObject::GetClassType()))
                continue;
            const GameObject& gameObject = *static_cast<GameObject*>(object);
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            {
                const InstanceID component = gameObject.GetComponentAtIndex(i).GetInstanceID();
                if (std::find(m_Made.begin(), m_Made.end(), component) == m_Made.end())
                    destroyed.push_back(component);
            }
        }
        for (auto it = destroyed.rbegin(); it != destroyed.rend(); ++it)
        {
            if (Object* object = LookUpRegistered(*it))
                DestroySingleObject(object);
        }
        DestroyRenderManager();
        SetCameraScreenSizeQuery(nullptr);
        ResetScreenManagerIPhoneState();
    }

    template <typename T> T& Produce()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    // An active game object at the position with a camera; the camera looks down -z.
    Camera& MakeCamera(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), float depth = 0.0f,
                       InstanceID targetTexture = kInstanceIDNone)
    {
        GameObject& gameObject = Produce<GameObject>();
        gameObject.SetName("Camera");
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Produce<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        transform.SetPosition(position);
        Camera& camera = Produce<Camera>();
        camera.Reset();
        camera.m_Depth = depth;
        camera.m_TargetTexture = targetTexture;
        EXPECT_TRUE(AddComponent(gameObject, camera));
        gameObject.Activate();
        return camera;
    }

    std::vector<InstanceID> m_Made;
};
