/*
 * Gives each camera rendering test a known starting point: fixed device capabilities, one sample
 * of anti-aliasing and a fresh settings object published in the manager context. SetUp builds on
 * the base fixture and TearDown undoes the global parts before the base fixture ends. Tests then
 * change the sample count, the tier settings or the capabilities in place.
 */
#pragma once
// Cameras with a recording main device, graphics settings in their slot, a quality anti-aliasing
// value and the camera targets' release checks; render textures made here are destroyed after the test.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

class CameraRenderingTest : public CameraTest
{
  protected:
    // These formats are computed during static initialization, before any SetUp has run, so they
    // do not depend on the capabilities set there.
    static inline const uint32_t kGraphicsFormatRGBAHalf = GetRenderTextureGraphicsFormat(kRTFormatARGBHalf, false);
    static inline const uint32_t kGraphicsFormatB10G11R11 =
        GetRenderTextureGraphicsFormat(kRTFormatRGB111110Float, false);
    static inline const uint32_t kGraphicsFormatA2B10G10R10 =
        GetRenderTextureGraphicsFormat(kRTFormatARGB2101010, false);

    // Returns a reference to one shared value. The query installed in SetUp captures nothing and
    // reads it at every call, so AntiAliasing() = 4 in a test takes effect at once.
    static int32_t& AntiAliasing()
    {
        static int32_t s_Value = 1;
        return s_Value;
    }

    void SetUp() override
    {
        CameraTest::SetUp();
        CameraTargets::InstallReleaseChecks();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.hasMultisample = true;
        caps.hasDepthTextures = true;
        caps.supportsDeferredLighting = true;
        caps.supportsDeferredShading = true;
        caps.graphicsTier = 2;
        // Adds the two bits to every format word and leaves the other bits as they were.
        for (uint32_t& word : caps.formatCaps)
            word |= kGraphicsFormatCapRender | kGraphicsFormatCapSample;
        // The value is static and outlives a test, so a count left by the previous one is reset
        // here.
        AntiAliasing() = 1;
        SetCameraAntiAliasingQuery([] { return AntiAliasing(); });
        m_Settings = &Produce<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, m_Settings);
    }
    void TearDown() override
    {
        // The pool is emptied before it is destroyed, and both happen while m_Device still exists.
        GetRenderBufferManager().Cleanup();
        RenderBufferManager::Destroy();
        // The context holds a plain pointer to the settings, so the slot is cleared before the
        // base fixture tears down.
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        SetCameraAntiAliasingQuery(nullptr);
        CameraTest::TearDown();
    }

    // The tier is read at each call: with graphicsTier at 2 from SetUp this is m_TierSettings[2],
    // and a test that changes the tier gets another entry.
    TierGraphicsSettings& Tier() { return m_Settings->m_TierSettings[GetGraphicsCaps().graphicsTier]; }

    RenderTexture& MakeTexture(int32_t width = 256, int32_t height = 128)
    {
        RenderTexture& texture = Produce<RenderTexture>();
        texture.Reset();
        texture.OnCreatedOrLoaded(4);
        texture.SetWidth(width);
        texture.SetHeight(height);
        return texture;
    }

    // As a member, the device is constructed before SetUp and destroyed after TearDown.
    ScopedMainRecordingDevice m_Device;
    GraphicsSettings* m_Settings = nullptr;
};
