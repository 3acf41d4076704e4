// Texture uploads through the threaded client: the render thread reads every byte it is given
// after the uploading call has returned.
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"
#include "Runtime/Graphics/Texture/CrunchTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Keeps a copy of each 2D upload's bytes, taken on the render thread.
class UploadCopyingDevice : public RecordingGfxDevice
{
  public:
    void UploadTexture2D(TextureID texture, const TextureUploadDesc& upload) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, upload);
        uploads.emplace_back(upload.data, upload.data + std::max(upload.dataSize, 0));
    }

    std::vector<std::vector<uint8_t>> uploads;
};

class TextureThreadedUploadTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<UploadCopyingDevice>);
        Create("force-gfx-mt");
        GetGraphicsCaps().maxTextureSize = 16384;
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
        {
            object->CleanupOnMainThread();
            DestroySingleObject(object);
        }
        GfxDeviceClientTest::TearDown();
    }
    Texture2D& MakeTexture()
    {
        Object* object = Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return *static_cast<Texture2D*>(object);
    }
    const std::vector<std::vector<uint8_t>>& Uploads() { return static_cast<UploadCopyingDevice&>(Real()).uploads; }

  private:
    std::vector<Object*> m_Objects;
};

// The decrunched blocks live only during the upload call: they go on the stream as bytes.
TEST_F(TextureThreadedUploadTest, CrunchedTexturesStreamTheirDecrunchedBlocks)
{
    const std::vector<uint8_t> container = CrunchContainer(8, 8, 1, 1);
    Texture2D& texture = MakeTexture();
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatDXT1Crunched, 0));
    SharedTextureData* data = VORUN_NEW(SharedTextureData, kMemTexture)(
        kMemTexture, 8, 8, kTexFormatDXT1Crunched, int64_t(container.size()), 1, 1, SharedTextureData::kAllocate);
    std::copy(container.begin(), container.end(), data->data.begin());
    ASSERT_TRUE(texture.SetTextureData(nullptr));
    ASSERT_TRUE(texture.SetTextureData(data));
    ReleaseSharedGfxData(data);
    // The render thread runs the upload only after the call has returned and the temporary
    // memory has been used again.
    Drain();
    texture.Apply(false, false);
    std::vector<uint8_t*> scratch;
    for (int i = 0; i < 4; ++i)
    {
        scratch.push_back(static_cast<uint8_t*>(VORUN_MALLOC(kMemTempAlloc, 32)));
        std::fill(scratch.back(), scratch.back() + 32, uint8_t(0xEE));
    }
    for (uint8_t* block : scratch)
        VORUN_FREE(kMemTempAlloc, block);
    Resume();
    Drain();
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(Uploads()[0], std::vector<uint8_t>(32, 1));
    Resume();
}
} // namespace
