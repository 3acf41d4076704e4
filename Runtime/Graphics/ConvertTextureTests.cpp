/*
 * Checks which calls ConvertTexture refuses, what it logs for them, and the render format table.
 * The fixture sets the graphics caps and owns the textures it makes. The tests steer the outcome
 * by editing those caps between calls, then read the return value and a LogCapture.
 */
#include "Runtime/Graphics/ConvertTexture.h"

#include "Runtime/Graphics/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture2D.h"

#include <string>
#include <vector>

namespace
{
class ConvertTextureTest : public RenderTextureTest
{
  protected:
    ConvertTextureTest()
    {
        // 16 is the bit ConvertTexture requires; the first case of ChecksInOrder leaves just 1 to
        // show that another bit does not satisfy it.
        GetGraphicsCaps().copyTextureSupport = 16 | 1;
        GetGraphicsCaps().npotTextureSupport = 2;
    }
    ~ConvertTextureTest() override
    {
        for (Object* object : m_Textures)
            DestroySingleObject(object);
    }
    Texture2D& MakeTexture(TextureFormat format)
    {
        Object* object = Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        // Stored before InitTexture runs, so the destructor destroys the object even when the
        // expectation below fails.
        m_Textures.push_back(object);
        auto& texture = *static_cast<Texture2D*>(object);
        EXPECT_TRUE(texture.InitTexture(8, 8, format, 0));
        return texture;
    }

  private:
    std::vector<Object*> m_Textures;
};

// Each row passes the checks that stop the rows before it and fails a later one, which pins the
// order as well as the messages. The null row, for instance, has the copy bit and gets past the
// RenderTexture check, which ignores null.
TEST_F(ConvertTextureTest, ChecksInOrder)
{
    Texture2D& source = MakeTexture(kTexFormatRGBA32);
    Texture2D& destination = MakeTexture(kTexFormatRGB24);
    RenderTexture& target = Make(8, 8);
    struct Case
    {
        uint32_t copySupport;
        Texture* destination;
        int32_t destinationElement;
        std::string message;
    };
    const std::vector<Case> cases = {
        {1, &destination, 0, "Graphics.ConvertTexture is not supported on the target device."},
        {16, &target, 0,
         "Graphics.ConvertTexture called with a RenderTexture destination.  Please use Graphics.Blit "
         "instead."},
        {16, nullptr, 0, "Graphics.CopyTexture called with null destination texture"},
        {16, &destination, 1,
         "Graphics.CopyTexture called with invalid destination element index (got 1, have 1 elements/layers)"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().copyTextureSupport = c.copySupport;
        LogCapture log;
        EXPECT_FALSE(ConvertTexture(&source, 0, c.destination, c.destinationElement)) << c.message;
        EXPECT_EQ(log.CountMessage(c.message.c_str()), 1u) << c.message;
        // A total of one shows that the failing check ended the call, with no second error from a
        // later check.
        EXPECT_EQ(log.GetCount(), 1u) << c.message;
    }
}

TEST_F(ConvertTextureTest, DestinationFormatsFollowTheRenderFormatTable)
{
    const std::vector<std::pair<int32_t, int32_t>> table = {{2, 5},   {13, 5},  {3, 0},   {4, 0},   {5, 0},
                                                            {6, 2},   {17, 2},  {7, 4},   {15, 15}, {16, 13},
                                                            {18, 14}, {19, 12}, {20, 11}, {62, 25}, {63, 16}};
    for (const auto& [textureFormat, renderFormat] : table)
        EXPECT_EQ(GetConvertTextureRenderFormat(textureFormat), renderFormat) << textureFormat;
    for (int32_t refused : {1, 8, 10, 12, 14, 64})
        EXPECT_EQ(GetConvertTextureRenderFormat(refused), -1) << refused;

    Texture2D& source = MakeTexture(kTexFormatRGBA32);
    // DXT5 is format 12, which the table maps to -1, so this refusal does not depend on the caps.
    Texture2D& dxt5 = MakeTexture(kTexFormatDXT5);
    LogCapture log;
    EXPECT_FALSE(ConvertTexture(&source, 0, &dxt5, 0));
    EXPECT_EQ(log.CountMessage("Unsupported destination format in Graphics.ConvertTexture (12). This is likely "
                               "because the device does not support this format as a rendertarget format."),
              1u);

    // A mapped format the device does not render to is refused the same way.
    Texture2D& rgb = MakeTexture(kTexFormatRGB24);
    // RGB24 is format 3 and maps to 0, so with the render bit cleared it is the caps test that
    // refuses it.
    for (uint32_t& word : GetGraphicsCaps().formatCaps)
        word &= ~kGraphicsFormatCapRender;
    log.Clear();
    EXPECT_FALSE(ConvertTexture(&source, 0, &rgb, 0));
    EXPECT_EQ(log.CountMessage("Unsupported destination format in Graphics.ConvertTexture (3). This is likely "
                               "because the device does not support this format as a rendertarget format."),
              1u);
    // Sets the bit in every word rather than restoring the earlier values; the same call now
    // succeeds, which ties the refusal above to this bit.
    for (uint32_t& word : GetGraphicsCaps().formatCaps)
        word |= kGraphicsFormatCapRender;
    log.Clear();
    EXPECT_TRUE(ConvertTexture(&source, 0, &rgb, 0));
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace
