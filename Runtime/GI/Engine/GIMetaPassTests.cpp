/*
 * Checks that an albedo request without a real graphics device fails, logs its error once and
 * leaves the destination alone.
 */
#include "Runtime/GI/Engine/GIMetaPass.h"

#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr const char* kNoDevice = "Error: Global Illumination requires a graphics device to render albedo.";

TEST(GIMetaPass, AlbedoIsNotRenderedWithoutAGraphicsDeviceOrOnTheNullRenderer)
{
    const std::vector<GIMetaObject> objects;
    GIMetaRequest request;
    request.width = 2;
    request.height = 2;
    request.objects = &objects;
    // Filled with 7 so that a write of any other value would show.
    std::vector<uint8_t> albedo(2 * 2 * 4, 7);
    for (const bool nullRenderer : {false, true})
    {
        // Stays null in the first round, which runs with no device. The second round installs a
        // recording device that reports the null renderer.
        std::unique_ptr<ScopedMainRecordingDevice> device;
        if (nullRenderer)
        {
            device = std::make_unique<ScopedMainRecordingDevice>();
            (*device)->SetRendererKind(kGfxRendererNull);
        }
        LogCapture log;
        // The request has a size and an object list, so it is not refused for being empty.
        EXPECT_FALSE(RenderGIAlbedo(request, albedo.data())) << nullRenderer;
        EXPECT_EQ(log.CountMessage(kNoDevice), 1u) << nullRenderer;
        EXPECT_EQ(albedo, std::vector<uint8_t>(2 * 2 * 4, 7)) << nullRenderer;
    }
}
} // namespace
