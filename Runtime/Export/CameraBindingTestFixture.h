#pragma once
// Test-only: the binding fixture on a landscape screen of 800 x 400 pixels that cameras size
// themselves from, with the managed camera class declared (it arrives with the script API).
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

class CameraBindingTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        UpdateScreenSizeAndOrientation(800, 400, kLandscapeLeft);
        SetCameraScreenSizeQuery(
            [](int32_t& width, int32_t& height)
            {
                width = GetScreenManager().GetWidth();
                height = GetScreenManager().GetHeight();
            });
        DeclareCoreModuleClasses({"Camera"});
    }
    void TearDown() override
    {
        SetCameraScreenSizeQuery(nullptr);
        ResetScreenManagerIPhoneState();
        BindingTest::TearDown();
    }

    // A camera on a new active game object.
    Camera& MakeCamera()
    {
        GameObject& gameObject = MakeChild("Eye", nullptr);
        Camera& camera = Make<Camera>();
        camera.Reset();
        EXPECT_TRUE(AddComponent(gameObject, camera));
        return camera;
    }
};
