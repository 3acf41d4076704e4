/*
 * Runs warm-up against a recording device and checks the draws it leaves there. The fixture builds
 * one shader with an extra high-LOD subshader; a test gets a collection from MakeCollection, fills
 * it with Entry and calls WarmUp. The maximum LOD is global state, so the fixture saves it, lowers
 * or raises it to 600 and puts it back at the end.
 */
#include "Runtime/Shaders/Material/ShaderVariantCollection.h"

#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ShaderVariantCollectionTest : public testing::Test
{
  protected:
    ShaderVariantCollectionTest()
    {
        // The pass context is created before the shader and destroyed after it.
        CreateGlobalShaderPassContext();
        SerializedShader parsed = MaterialTestData::ParsedMaterialShader("Test/WarmUp");
        // A second subshader above the maximum LOD is never warmed up.
        parsed.m_SubShaders.push_back(ShaderTest::SubShaderOf({ShaderTest::NormalPass("High", nullptr)}, 900));
        m_Shader = ShaderTest::BuildShader(parsed);
        m_SavedLOD = Shader::GetGlobalMaximumLOD();
        // 600 lies below the second subshader's 900, so that subshader is out of reach whatever
        // the limit was before.
        Shader::SetGlobalMaximumLOD(600);
    }
    ~ShaderVariantCollectionTest() override
    {
        // The collections go first, while the shader whose id they list still exists.
        for (Object* collection : m_Collections)
            DestroySingleObject(collection);
        Shader::SetGlobalMaximumLOD(m_SavedLOD);
        ShaderTest::DestroyShader(m_Shader);
        DestroyGlobalShaderPassContext();
    }
    ShaderVariantCollection& MakeCollection()
    {
        Object* object =
            Object::Produce(nullptr, ShaderVariantCollection::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Collections.push_back(object);
        return *static_cast<ShaderVariantCollection*>(object);
    }
    ShaderVariantCollection::VariantEntry Entry(int32_t passType, const char* keyword = nullptr)
    {
        ShaderVariantCollection::VariantEntry entry;
        entry.passType = passType;
        if (keyword != nullptr)
            entry.keywords.Enable(ShaderKeywords::GetOrCreateIndex(keyword));
        return entry;
    }

    // As a member it is constructed before the fixture's constructor body runs and destroyed after
    // the destructor body, so the device is there while the shader is built and torn down.
    ScopedMainRecordingDevice m_Device;
    Shader* m_Shader = nullptr;
    int32_t m_SavedLOD = 0;
    std::vector<Object*> m_Collections;
};

TEST_F(ShaderVariantCollectionTest, EachListedVariantDrawsOneZeroTriangleOnce)
{
    ShaderVariantCollection& collection = MakeCollection();
    collection.AddVariant(m_Shader->GetInstanceID(), Entry(kShaderLightModeAlways));
    collection.AddVariant(m_Shader->GetInstanceID(), Entry(kShaderLightModeAlways, "MAT_KEY"));
    // 15 is one past the last light-mode index, 14, so this entry must add no draw: three entries,
    // two draws.
    collection.AddVariant(m_Shader->GetInstanceID(), Entry(15));
    // Drops the calls recorded so far, so that the frame counts below belong to WarmUp alone.
    m_Device->ClearCalls();
    collection.WarmUp();
    EXPECT_TRUE(collection.IsWarmedUp());
    const auto& drawn = m_Device->GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    for (const auto& chunk : drawn)
    {
        EXPECT_EQ(chunk.vertexCount, 3u);
        EXPECT_EQ(chunk.vertexStride, 60u);
        // 3 vertices of 60 bytes make 180 bytes, all zero.
        EXPECT_EQ(chunk.vertexBytes, std::vector<uint8_t>(180, 0));
    }
    // Both draws share one frame; there is no frame per variant.
    EXPECT_EQ(m_Device->CountCalls("BeginFrame"), 1u);
    EXPECT_EQ(m_Device->CountCalls("EndFrame"), 1u);

    // Once only.
    collection.WarmUp();
    EXPECT_EQ(m_Device->GetRecordingDynamicVBO().drawn.size(), 2u);
}

TEST_F(ShaderVariantCollectionTest, TheNullDeviceDrawsNothingButMarksTheCollection)
{
    // The same entry draws on the recording device in the test above, so the empty list here comes
    // from the renderer kind.
    m_Device->SetRendererKind(kGfxRendererNull);
    ShaderVariantCollection& collection = MakeCollection();
    collection.AddVariant(m_Shader->GetInstanceID(), Entry(kShaderLightModeAlways));
    collection.WarmUp();
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_TRUE(m_Device->GetRecordingDynamicVBO().drawn.empty());
}
} // namespace
