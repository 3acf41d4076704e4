/*
 * Runs ReadPixels against a recording test device and checks what reaches ReadbackImage. One test
 * reads the clipped rectangle out of the recorded call's arguments; the other checks that refused
 * calls log their message and never get to the device. Both mark the device as inside a frame
 * first, which keeps the message about the system frame buffer from being logged, and clear that
 * mark at the end.
 */
#include "Runtime/Graphics/Texture/Texture2D.h"

#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ReadPixelsTest = TextureTest;

TEST_F(ReadPixelsTest, TheRectangleIsClippedToTheTexture)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(256, 4, kTexFormatRGBA32, 0));
    m_Device->SetInsideFrame(true);
    m_Device->ClearCalls();
    // The left edge is cut: x -10 and width 100 give x 0 and width 90.
    texture.ReadPixels(0, RectInt(-10, 0, 100, 4), 0, 0, 0);
    // The far edges are cut: 256 - 200 leaves 56 columns and 4 - 1 leaves 3 rows.
    texture.ReadPixels(0, RectInt(0, 0, 100, 8), 200, 1, 0);
    const auto reads = Calls("ReadbackImage");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_NE(reads[0].arguments.find("(0 0 90 4),0,0"), std::string::npos) << reads[0].arguments;
    EXPECT_NE(reads[1].arguments.find("(0 0 56 3),200,1"), std::string::npos) << reads[1].arguments;
    m_Device->SetInsideFrame(false);
}

TEST_F(ReadPixelsTest, BadArgumentsAreRefusedWithTheirMessage)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatRGBA32, 0));
    Texture2D& bgra = Make<Texture2D>();
    ASSERT_TRUE(bgra.InitTexture(8, 8, kTexFormatBGRA32, 0));
    m_Device->SetInsideFrame(true);
    // Each case breaks one rule and passes the checks that come before it, so exactly its own
    // message is expected. A new texture has one image, hence the range 0 - 0.
    const struct
    {
        Texture2D* texture;
        int32_t image;
        RectInt rect;
        int32_t destX;
        const char* message;
    } cases[] = {
        {&texture, 0, RectInt(0, 0, 4, 4), 8, "Trying to read pixels out of bounds"},
        {&texture, 0, RectInt(0, 0, 4, 4), -1, "Trying to read pixels out of bounds"},
        {&texture, 0, RectInt(0, 0, -4, 4), 0, "Negative read pixels rectangle width|height"},
        {&texture, 1, RectInt(0, 0, 4, 4), 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {&bgra, 0, RectInt(0, 0, 4, 4), 0,
         "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf"},
    };
    m_Device->ClearCalls();
    for (const auto& c : cases)
    {
        LogCapture log;
        c.texture->ReadPixels(c.image, c.rect, c.destX, 0, 0);
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
    }
    EXPECT_TRUE(Calls("ReadbackImage").empty());
    m_Device->SetInsideFrame(false);
}
} // namespace
