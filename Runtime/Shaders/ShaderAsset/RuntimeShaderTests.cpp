/*
 * Builds shaders from small hand-made parsed forms and checks the runtime shader that comes out:
 * which subshader is chosen, its queue, which passes survive, and what is printed. The fixture
 * supplies a recording device and a pass context, and keeps the built shaders alive until the test
 * ends. Tests steer the outcome through global state, the maximum LOD and the graphics caps, which
 * has to be set before the shader is built. Console and log captures must likewise exist before
 * the build whose messages they check.
 */
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"

#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShaderTest;

class RuntimeShaderTest : public testing::Test
{
  protected:
    // Creates the global pass context only if there is none, and remembers that, so a context made
    // elsewhere outlives the test.
    RuntimeShaderTest()
    {
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
    }
    // The shaders go first, while the context and m_Device still exist; members are destroyed
    // after this body. The LOD limit is process-wide, so it returns to the int32 maximum even when
    // a test stops early.
    ~RuntimeShaderTest() override
    {
        for (Shader* shader : m_Shaders)
            DestroyShader(shader);
        Shader::SetGlobalMaximumLOD(2147483647);
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
    }
    // The fixture owns the shader, so references to its runtime shader stay good for the rest of
    // the test.
    Shader* Build(const SerializedShader& parsed)
    {
        Shader* shader = BuildShader(parsed);
        m_Shaders.push_back(shader);
        return shader;
    }
    // Works on its own copy of the subshader, so calls can be nested inside a ShaderOf list.
    static SerializedSubShader WithTag(SerializedSubShader sub, const char* tag, const char* value)
    {
        sub.m_Tags.tags[ShaderTagNameToID(tag)] = ShaderTagNameToID(value);
        return sub;
    }

    ScopedMainRecordingDevice m_Device;
    std::vector<Shader*> m_Shaders;
    bool m_OwnsContext = false;
};

TEST_F(RuntimeShaderTest, SubshadersAreChosenByLodPathAndPipeline)
{
    // A limit of 200 rules out the subshader with LOD 300: no path gets an entry, yet the active
    // index still reads 0.
    Shader::SetGlobalMaximumLOD(200);
    const Qarn::RuntimeShader& tooDetailed =
        *Build(ShaderOf("Test/Lod", {SubShaderOf({NormalPass("A", "FORWARDBASE")}, 300)}))->GetRuntimeShader();
    EXPECT_EQ(tooDetailed.m_ActiveSubShaderIndex, 0);
    for (const int32_t path : tooDetailed.m_SubShaderIndexByPath)
        EXPECT_EQ(path, -1);
    Shader::SetGlobalMaximumLOD(2147483647);

    // Must be on before the next two builds, because DEFERRED passes are dropped at build time
    // without it.
    GetGraphicsCaps().supportsDeferredShading = true;
    const Qarn::RuntimeShader& forwardFirst =
        *Build(ShaderOf("Test/ForwardFirst",
                        {SubShaderOf({NormalPass("A", "FORWARDBASE")}), SubShaderOf({NormalPass("B", "DEFERRED")})}))
             ->GetRuntimeShader();
    // Entry 2 is the forward path and entry 4 the deferred one. With the forward subshader first,
    // the deferred one behind it is not listed at all.
    EXPECT_EQ(forwardFirst.m_SubShaderIndexByPath[2], 0);
    EXPECT_EQ(forwardFirst.m_SubShaderIndexByPath[4], -1);
    const Qarn::RuntimeShader& deferredFirst =
        *Build(ShaderOf("Test/DeferredFirst",
                        {SubShaderOf({NormalPass("B", "DEFERRED")}), SubShaderOf({NormalPass("A", "FORWARDBASE")})}))
             ->GetRuntimeShader();
    // In the reverse order both are listed, deferred as subshader 0 and forward as 1.
    EXPECT_EQ(deferredFirst.m_SubShaderIndexByPath[4], 0);
    EXPECT_EQ(deferredFirst.m_SubShaderIndexByPath[2], 1);
    GetGraphicsCaps().supportsDeferredShading = false;

    const Qarn::RuntimeShader& always =
        *Build(ShaderOf("Test/Always", {SubShaderOf({NormalPass("A", nullptr)})}))->GetRuntimeShader();
    EXPECT_EQ(always.m_SubShaders[0]->m_RenderPathMask, 5u);

    // The first subshader asks for a pipeline named "Srp", so the untagged one at index 1 becomes
    // active.
    const Qarn::RuntimeShader& pipeline =
        *Build(ShaderOf("Test/Pipeline", {WithTag(SubShaderOf({NormalPass("A", nullptr)}), "RenderPipeline", "Srp"),
                                          SubShaderOf({NormalPass("B", nullptr)})}))
             ->GetRuntimeShader();
    EXPECT_EQ(pipeline.m_ActiveSubShaderIndex, 1);
}

TEST_F(RuntimeShaderTest, QueuesComeFromTheActiveSubshadersTag)
{
    const Qarn::RuntimeShader& plain =
        *Build(ShaderOf("Test/NoQueue", {SubShaderOf({NormalPass("A", nullptr)})}))->GetRuntimeShader();
    // An untagged subshader keeps -1 as its own queue; GetSubShaderQueue turns that into the
    // default of 2000.
    EXPECT_EQ(plain.m_Queue, 2000);
    EXPECT_EQ(plain.m_SubShaders[0]->m_Queue, -1);
    EXPECT_EQ(plain.GetSubShaderQueue(0), 2000);
    const Qarn::RuntimeShader& overlay =
        *Build(ShaderOf("Test/Overlay", {WithTag(SubShaderOf({NormalPass("A", nullptr)}), "QUEUE", "Overlay10")}))
             ->GetRuntimeShader();
    // The number behind the queue name is added to its base: 4000 + 10.
    EXPECT_EQ(overlay.m_Queue, 4010);
    LogCapture log;
    const Qarn::RuntimeShader& bad =
        *Build(ShaderOf("Test/BadQueue", {WithTag(SubShaderOf({NormalPass("A", nullptr)}), "QUEUE", "Queue")}))
             ->GetRuntimeShader();
    // An unknown queue name is logged and then treated like a missing tag.
    EXPECT_EQ(bad.m_Queue, 2000);
    EXPECT_TRUE(log.Contains("Shader Test/BadQueue uses undefined Queue: 'Queue'"));
}

TEST_F(RuntimeShaderTest, UnsupportedPassesTakeTheirRenderPathOrTheSubshaderWithThem)
{
    // A metal program type the GL ES device cannot use leaves the pass without programs.
    constexpr int32_t kMetalType = 23;
    ConsoleCapture console;
    // Only "Add" lacks programs, but "Base" shares its render path and is removed with it.
    // "Always" belongs to neither the removed mode nor its path.
    const Qarn::RuntimeShader& forward =
        *Build(ShaderOf("Test/ForwardAdd",
                        {SubShaderOf({NormalPass("Base", "FORWARDBASE"), NormalPass("Add", "FORWARDADD", kMetalType),
                                      NormalPass("Always", "ALWAYS")})}))
             ->GetRuntimeShader();
    ASSERT_EQ(forward.m_SubShaders.size(), 1u);
    ASSERT_EQ(forward.m_SubShaders[0]->m_Passes.size(), 1u);
    EXPECT_STREQ(forward.m_SubShaders[0]->m_Passes[0]->m_Name.c_str(), "Always");
    EXPECT_NE(console.GetText().find("Unsupported: 'Test/ForwardAdd' - Pass 'Add' has no vertex shader\n"),
              std::string::npos);

    console.Clear();
    // The failing pass has no light mode tag, so its subshader is dropped at once, before the code
    // that prints "All passes removed".
    Shader* untagged = Build(ShaderOf("Test/Untagged", {SubShaderOf({NormalPass("A", nullptr, kMetalType)}),
                                                        SubShaderOf({NormalPass("B", nullptr)})}));
    EXPECT_EQ(untagged->GetRuntimeShader()->m_SubShaders.size(), 1u);
    EXPECT_EQ(console.GetText().find("All passes removed"), std::string::npos);

    SerializedPass grab;
    grab.m_Type = kSerializedPassGrab;
    // Any value above 0 makes the grab pass itself supported, so the first subshader fails solely
    // because nothing but a grab pass is in it.
    GetGraphicsCaps().npotRenderTextureSupport = 2;
    console.Clear();
    Shader* grabOnly = Build(ShaderOf("Test/GrabOnly", {SubShaderOf({grab}), SubShaderOf({NormalPass("B", nullptr)})}));
    EXPECT_EQ(grabOnly->GetRuntimeShader()->m_SubShaders.size(), 1u);
    EXPECT_NE(console.GetText().find("WARNING: Shader Unsupported: 'Test/GrabOnly' - All passes removed\n"),
              std::string::npos);
}

TEST_F(RuntimeShaderTest, NoUsableSubshaderFallsBackToTheDefaultWithBothMessages)
{
    ConsoleCapture console;
    Shader* shader = Build(ShaderOf("Test/Nothing", {SubShaderOf({NormalPass("A", nullptr, 23)})}));
    // A failed build leaves the shared default in place, and IsSupported is a comparison with that
    // pointer.
    EXPECT_FALSE(shader->IsSupported() && shader->GetRuntimeShader() != nullptr);
    const std::string text = console.GetText();
    // "Shader" appears twice because the prefix and the message are printed separately and both
    // contain it.
    EXPECT_NE(
        text.find("ERROR: Shader Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"),
        std::string::npos);
    EXPECT_NE(text.find("WARNING: Shader Unsupported: 'Test/Nothing' - Setting to default shader.\n"),
              std::string::npos);
    // Built once: the parsed form is gone and later parses read nothing.
    EXPECT_EQ(shader->GetParsedForm(), nullptr);
    // With no parsed form left, this must return without building; the name survives because it
    // was copied out before the build.
    shader->ParseIfNeeded();
    EXPECT_STREQ(shader->GetName(), "Test/Nothing");

    console.Clear();
    SerializedShader quiet = ShaderOf("Test/Quiet", {SubShaderOf({NormalPass("A", nullptr, 23)})});
    // Silences the error about missing subshaders.
    quiet.m_DisableNoSubshadersMessage = true;
    Build(quiet);
    EXPECT_EQ(console.GetText().find("ERROR: Shader "), std::string::npos);
}

TEST_F(RuntimeShaderTest, TheBuilderConvertsPropertiesTagsAndStates)
{
    SerializedShader parsed = ShaderOf("Test/Build", {});
    // Names itself as its fallback; the build is expected to clear the name.
    parsed.m_FallbackName = "Test/Build";
    struct PropertyCase
    {
        const char* name;
        int32_t type;
        uint32_t flags;
    };
    // Flag 0x10 takes the color mark from a type 0 property, and 0x20 gives it back: 0x30 is both
    // bits, so _ColorBoth stays marked. On the type 2 property 0x20 alone sets the mark.
    for (const PropertyCase& c :
         {PropertyCase{"_ColorPlain", 0, 0}, PropertyCase{"_ColorLinear", 0, 0x10}, PropertyCase{"_ColorBoth", 0, 0x30},
          PropertyCase{"_VectorPlain", 1, 0}, PropertyCase{"_FloatGamma", 2, 0x20}})
    {
        SerializedProperty property;
        property.m_Name = c.name;
        property.m_Type = c.type;
        property.m_Flags = c.flags;
        parsed.m_PropInfo.m_Props.push_back(property);
    }
    SerializedProperty texture;
    texture.m_Name = "_CubeTex";
    texture.m_Type = kSerializedPropertyTexture;
    texture.m_DefTexture = {"white", 4};
    parsed.m_PropInfo.m_Props.push_back(texture);

    SerializedPass lit = NormalPass("Lit", nullptr);
    lit.m_State.lighting = true;
    SerializedPass caster = NormalPass("Caster", "SHADOWCASTER");
    // Two constant offsets of 1 on a shadow caster are expected to become 0. The next pass takes
    // its factor from a property, so its constant units of 1 must stay.
    caster.m_State.offsetFactor.val = 1.0f;
    caster.m_State.offsetUnits.val = 1.0f;
    SerializedPass casterFromProperty = NormalPass("Caster2", "SHADOWCASTER");
    casterFromProperty.m_State.offsetFactor.name = Name("_Factor");
    casterFromProperty.m_State.offsetUnits.val = 1.0f;
    parsed.m_SubShaders = {
        SubShaderOf({NormalPass("F0", "FORWARDBASE"), NormalPass("F1", "FORWARDADD"), NormalPass("F2", "FORWARDBASE")}),
        SubShaderOf({lit, caster, casterFromProperty})};
    const Qarn::RuntimeShader& runtime = *Build(parsed)->GetRuntimeShader();
    EXPECT_TRUE(runtime.m_FallbackName.empty());

    const ShaderPropertySheet& sheet = *runtime.m_Properties;
    // False both for a property that is not in the sheet and for one without the color bit.
    auto colorMarked = [&](const char* name)
    {
        const int32_t index = sheet.FindVector(Name(name));
        return index >= 0 && (sheet.GetDescriptor(index) & ShaderPropertySheet::kColorBit) != 0;
    };
    EXPECT_TRUE(colorMarked("_ColorPlain"));
    EXPECT_FALSE(colorMarked("_ColorLinear"));
    EXPECT_TRUE(colorMarked("_ColorBoth"));
    EXPECT_FALSE(colorMarked("_VectorPlain"));
    const int32_t floatIndex = sheet.FindFloat(Name("_FloatGamma"));
    ASSERT_GE(floatIndex, 0);
    EXPECT_NE(sheet.GetDescriptor(floatIndex) & ShaderPropertySheet::kColorBit, 0u);
    const int32_t textureOffset = sheet.GetTextureValueOffset(Name("_CubeTex"));
    ASSERT_GE(textureOffset, 0);

    const Qarn::SubShader& forward = *runtime.m_SubShaders[0];
    const int32_t forwardBase = ShaderTagNameToID("FORWARDBASE");
    ASSERT_GE(static_cast<int32_t>(forward.m_PassIndexByLightMode.size()), forwardBase);
    // The table is indexed by tag id minus one, so id 1 is slot 0. F0 and F2 share FORWARDBASE,
    // and the earlier pass wins.
    EXPECT_EQ(forward.m_PassIndexByLightMode[static_cast<size_t>(forwardBase - 1)], 0);

    const Qarn::SubShader& second = *runtime.m_SubShaders[1];
    // An untagged pass with lighting on gets the vertex light mode.
    EXPECT_EQ(second.m_Passes[0]->GetLightModeTagValue(), kShaderTagVertex);
    EXPECT_EQ(second.m_Passes[1]->m_State.m_OffsetFactor.value, 0.0f);
    EXPECT_EQ(second.m_Passes[1]->m_State.m_OffsetUnits.value, 0.0f);
    EXPECT_EQ(second.m_Passes[2]->m_State.m_OffsetUnits.value, 1.0f);
    // Passes 1 and 2 both cast shadows; the first is used.
    EXPECT_EQ(second.m_ShadowCasterPassIndex, 1);
}

// The DEFERRED pass is left out while its subshader stays, and the untagged pass moves up to index
// 0.
TEST_F(RuntimeShaderTest, DeferredPassesAreLeftOutWithoutDeferredSupport)
{
    GetGraphicsCaps().supportsDeferredShading = false;
    const Qarn::RuntimeShader& runtime =
        *Build(ShaderOf("Test/Deferred", {SubShaderOf({NormalPass("D", "DEFERRED"), NormalPass("F", nullptr)})}))
             ->GetRuntimeShader();
    ASSERT_EQ(runtime.m_SubShaders[0]->m_Passes.size(), 1u);
    EXPECT_STREQ(runtime.m_SubShaders[0]->m_Passes[0]->m_Name.c_str(), "F");
}
} // namespace
