/*
 * Checks that copying between depth render textures is accepted for a region that covers the whole
 * mip and is refused with one error for a smaller region.
 */
#include "Runtime/Graphics/Texture/CopyTexture.h"

#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"

namespace
{
// HasDepthFormat must hold for this colour format, which the test asserts before it relies on it.
constexpr int32_t kDepthFormat = 1;

TEST_F(RenderTextureTest, DepthTargetsCopyWholeMipsOnly)
{
    GetGraphicsCaps().hasDepthTextures = true;
    RenderTexture& source = Make(64, 32);
    RenderTexture& destination = Make(64, 32);
    source.SetColorFormat(kDepthFormat);
    destination.SetColorFormat(kDepthFormat);
    ASSERT_TRUE(source.HasDepthFormat());
    struct Case
    {
        int32_t x, y, width, height, dx, dy;
        bool copies;
    };
    // The third region fits inside the destination at row 16 but is still refused, as it is half
    // the mip.
    for (const Case& c :
         {Case{0, 0, 64, 32, 0, 0, true}, Case{0, 0, 32, 32, 0, 0, false}, Case{0, 0, 64, 16, 0, 16, false}})
    {
        LogCapture log;
        m_Device->ClearCalls();
        EXPECT_EQ(CopyTextureRegion(&source, 0, 0, c.x, c.y, c.width, c.height, &destination, 0, 0, c.dx, c.dy),
                  c.copies);
        EXPECT_EQ(m_Device->CountCalls("CopyTextureElement"), c.copies ? 1u : 0u);
        // Even the accepted copy, though requested as a region, must reach the device as an
        // element copy.
        EXPECT_EQ(m_Device->CountCalls("CopyTextureRegion"), 0u);
        EXPECT_EQ(log.CountMessage("Graphics.CopyTexture called with depth resource with region not fitting whole "
                                   "subresource"),
                  c.copies ? 0u : 1u);
    }
}
} // namespace
