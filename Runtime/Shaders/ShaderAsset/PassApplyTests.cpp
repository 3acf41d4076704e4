// Applying a pass on the main thread keeps a stage's resolved values while its variant and both
// sheets are unchanged: whatever changes between applications, what the stages hold is what a
// fresh resolution gives.
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
using namespace ShaderTest;

// Holds a shader with one pass whose vertex and fragment variants get parameters added by hand, so
// that tests can compare the bytes the pass keeps with newly resolved ones. The variant pointers
// are borrowed from the shader and are valid only until it is destroyed.
class PassApplyTest : public testing::Test
{
  protected:
    PassApplyTest()
    {
        m_Shader = BuildShader(ShaderOf("Test/PassApply", {SubShaderOf({NormalPass("P", nullptr)})}));
        m_Pass = m_Shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
        Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
        ShaderPassContext context;
        // This application serves to fetch the variants, but it also leaves values resolved before
        // the parameters below exist. The tests rely on their first material having another stamp
        // than the empty one kept here for a null material.
        m_Pass->ApplyPass(0, nullptr, context, m_Shader, 0, variants);
        // The vertex stage reads the sheets alone; the fragment stage also a built-in vector.
        GpuProgramParameters& vertex = variants[kShaderVertex]->GetParameters();
        // The second argument places each value in the stage's bytes: the float at 0, the vectors
        // at 16 and 32, and the matrix at 48, where its 16 floats end at 112. The size is computed
        // after the last parameter is added, so that it covers them all.
        vertex.AddVectorParam("_ApplyFloat", 0, 0, kParamTypeFloat, 1, -1, -1, nullptr);
        vertex.AddVectorParam("_ApplyVector", 16, 0, kParamTypeFloat, 4, -1, -1, nullptr);
        vertex.AddVectorParam("_ApplyGlobal", 32, 0, kParamTypeFloat, 4, -1, -1, nullptr);
        vertex.AddMatrixParam("_ApplyMatrix", 48, 0, kParamTypeFloat, 4, 4, -1, -1, nullptr);
        vertex.ComputeValuesSize();
        GpuProgramParameters& fragment = variants[kShaderFragment]->GetParameters();
        fragment.AddVectorParam("_ApplyVector", 0, 0, kParamTypeFloat, 4, -1, -1, nullptr);
        // This is built-in vector 0, the same one that the last case of the change test overwrites
        // on the device.
        fragment.AddVectorParam(GetBuiltinVectorName(0), 16, 0, kParamTypeFloat, 4, -1, -1, nullptr);
        fragment.ComputeValuesSize();
        for (int32_t stage = 0; stage < Qarn::kPassStageCount; ++stage)
            m_Variants[stage] = variants[stage];
    }
    ~PassApplyTest() override { DestroyShader(m_Shader); }

    // Applies the pass and checks each stage against a fresh resolution of the same sheets.
    void ApplyAndExpectFresh(const ShaderPropertySheet* material, const ShaderPassContext& context, const char* what)
    {
        m_Pass->ApplyPass(0, material, context, m_Shader, 0);
        // The arrays are made by the first application on the main thread; an application on
        // another thread uses local ones and would leave this null.
        ASSERT_NE(m_Pass->m_MainThreadValues, nullptr);
        for (int32_t stage : {kShaderVertex, kShaderFragment})
        {
            dynamic_array<uint8_t> fresh{MemLabelId(kMemShader)};
            // Resolving into an empty array bypasses the kept values. It uses the same sheets
            // right after the application, so a difference means the pass held on to stale bytes.
            m_Variants[stage]->GetParameters().PrepareResolvedValues(material, &context.properties, fresh, 0, nullptr,
                                                                     nullptr);
            const dynamic_array<uint8_t>& held = m_Pass->m_MainThreadValues->values[stage];
            EXPECT_EQ(std::vector<uint8_t>(held.begin(), held.end()), std::vector<uint8_t>(fresh.begin(), fresh.end()))
                << what << ", stage " << stage;
        }
    }
    // A resolution that read beyond the two sheets leaves an empty source, so a null variant here
    // means the next application has to resolve again.
    bool VertexValuesKept() const { return m_Pass->m_MainThreadValues->sources[kShaderVertex].variant != nullptr; }

    // The device is declared first, so it is constructed before the shader is built and is still
    // alive when the destructor body destroys the shader.
    ScopedMainRecordingDevice m_Device;
    Shader* m_Shader = nullptr;
    Qarn::Pass* m_Pass = nullptr;
    Qarn::SubProgram* m_Variants[Qarn::kPassStageCount] = {};
};

void FillMaterial(ShaderPropertySheet& sheet, float value)
{
    // The global vector and the matrix are left out on purpose: with no material value for them,
    // they are resolved from the global sheet.
    sheet.SetFloat(Name("_ApplyFloat"), value);
    sheet.SetVector(Name("_ApplyVector"), Vector4f(value, 2, 3, 4));
}

TEST_F(PassApplyTest, EveryChangeReachesTheNextApplication)
{
    // The optional lets a case destroy the sheet and construct another in the same storage, which
    // gives a new material at an unchanged address.
    std::optional<ShaderPropertySheet> material(std::in_place);
    ShaderPropertySheet other;
    FillMaterial(other, 7.0f);
    ShaderPassContext context;
    struct Case
    {
        const char* what;
        // The change receives the optional itself and not the sheet, since one case replaces the
        // whole object.
        std::function<void(std::optional<ShaderPropertySheet>&, ShaderPassContext&)> change;
    };
    const Case cases[] = {
        {"nothing", [](auto&, auto&) {}},
        {"a material value", [](auto& m, auto&) { m->SetFloat(Name("_ApplyFloat"), 5.0f); }},
        {"a material vector component",
         [](auto& m, auto&) { m->SetVectorComponent(Name("_ApplyVector"), 2, Vector4f(), 8.0f); }},
        {"a global value", [](auto&, auto& c) { c.properties.SetVector(Name("_ApplyGlobal"), Vector4f(6, 6, 6, 6)); }},
        {"a global value the material also holds",
         [](auto&, auto& c) { c.properties.SetVector(Name("_ApplyVector"), Vector4f(9, 9, 9, 9)); }},
        {"a global matrix",
         [](auto&, auto& c)
         {
             Matrix4x4f scaled = Matrix4x4f::identity;
             // Doubling one element makes the matrix differ from plain identity.
             scaled[0] = 2.0f;
             c.properties.SetMatrix(Name("_ApplyMatrix"), scaled);
         }},
        {"the material taking over a global value",
         [](auto& m, auto&) { m->SetVector(Name("_ApplyGlobal"), Vector4f(1, 1, 1, 1)); }},
        {"a copy into the material", [&](auto& m, auto&) { *m = other; }},
        {"the global sheet copied", [&](auto&, auto& c) { c.properties = other; }},
        {"the material cleared", [](auto& m, auto&) { m->Clear(true); }},
        {"the global sheet cleared", [](auto&, auto& c) { c.properties.Clear(true); }},
        {"another material where the last one was",
         [](auto& m, auto&)
         {
             // The new sheet has the address of the old one, so only its stamp can tell them
             // apart. If the address were compared, the stage would still hold 1 where a fresh
             // resolution gives 3.
             m.emplace();
             FillMaterial(*m, 3.0f);
         }},
        {"a built-in value",
         [this](auto&, auto&) { m_Device->GetBuiltinParamValuesForWrite().vectors[0] = Vector4f(4, 4, 4, 4); }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a new material and a cleared global sheet, so no sheet change
        // carries over to the next. The built-in vector is not reset, which does no harm as its
        // case comes last.
        material.emplace();
        FillMaterial(*material, 1.0f);
        context.properties.Clear(true);
        context.properties.SetVector(Name("_ApplyGlobal"), Vector4f(2, 2, 2, 2));
        // The first application fills the kept values, the second must notice the change, and the
        // third repeats with nothing changed, where the kept bytes may be reused. For the material
        // value case the float goes from 1 to 5 and then has to stay 5.
        ApplyAndExpectFresh(&*material, context, c.what);
        c.change(material, context);
        ApplyAndExpectFresh(&*material, context, c.what);
        ApplyAndExpectFresh(&*material, context, c.what);
    }
}

TEST_F(PassApplyTest, ValuesAreKeptOnlyWhileTheyDependOnTheSheetsAlone)
{
    ShaderPropertySheet material;
    FillMaterial(material, 1.0f);
    ShaderPassContext context;
    ApplyAndExpectFresh(&material, context, "first");
    EXPECT_TRUE(VertexValuesKept());
    // The fragment stage reads a built-in value, which may change with no sheet changing.
    EXPECT_EQ(m_Pass->m_MainThreadValues->sources[kShaderFragment].variant, nullptr);
    // A null material counts as an empty stamp, so values resolved without a material can be kept
    // like others.
    ApplyAndExpectFresh(nullptr, context, "no material");
    EXPECT_TRUE(VertexValuesKept());

    // A missing texture takes the default texture, which the sheets do not hold.
    m_Variants[kShaderVertex]->GetParameters().AddTextureParam("_ApplyTex", 0, 0, false, 2, nullptr);
    // Adding a parameter changes neither the variant pointer nor a sheet's stamp, and those are
    // all that the pass compares. Emptying the source makes sure that the next application
    // resolves with the new table.
    m_Pass->m_MainThreadValues->sources[kShaderVertex] = {};
    ApplyAndExpectFresh(&material, context, "default texture");
    EXPECT_FALSE(VertexValuesKept());
    // Now the texture is found in the material, so the resolution stays within the sheets and its
    // result can be kept again.
    material.SetTextureWithID(Name("_ApplyTex"), 12, 2);
    ApplyAndExpectFresh(&material, context, "material texture");
    EXPECT_TRUE(VertexValuesKept());
}

TEST(PassApplyChoice, AChoiceFollowsTheKeywordsAndLeavesRemovedVariants)
{
    ScopedMainRecordingDevice device;
    SerializedPass parsed = NormalPass("P", nullptr);
    // This variant joins the one that NormalPass already supplies without keywords, so each stage
    // has two to choose from.
    parsed.programs[kProgramStageVertex].m_SubPrograms.push_back(Variant({"CHOICE_A"}, 0, "vertex a"));
    parsed.programs[kProgramStageFragment].m_SubPrograms.push_back(Variant({"CHOICE_A"}, 0, "fragment a"));
    Shader* shader = BuildShader(ShaderOf("Test/PassApplyChoice", {SubShaderOf({parsed})}));
    Qarn::Pass& pass = *shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
    ShaderKeywordSet withA;
    withA.Enable(ShaderKeywords::GetOrCreateIndex("CHOICE_A"));
    ShaderPassContext plain;
    ShaderPassContext keyed;
    keyed.keywords = withA;
    const auto expectKeywords =
        [&](const ShaderPassContext& context, const ShaderKeywordSet& expected, const char* what)
    {
        Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
        pass.ApplyPass(0, nullptr, context, shader, 0, variants);
        for (int32_t stage : {kShaderVertex, kShaderFragment})
        {
            // A failed assertion leaves only this lambda, so the remaining steps of the test still
            // run.
            ASSERT_NE(variants[stage], nullptr) << what;
            EXPECT_EQ(variants[stage]->GetKeywords(), expected) << what << ", stage " << stage;
        }
    };
    // The pass keeps a single choice, so alternating the contexts makes each application meet the
    // choice of the other keywords. Reusing it without comparing keywords would hand the plain
    // variants to the keyed context. The second round also checks the way back from keyed to
    // plain.
    for (int32_t round = 0; round < 2; ++round)
    {
        expectKeywords(plain, ShaderKeywordSet(), "plain");
        expectKeywords(keyed, withA, "keyed");
    }

    // Variants removed after the choice was made are not chosen again (nor read: they are gone).
    for (int32_t stage : {kShaderVertex, kShaderFragment})
        pass.m_State.GetProgram(stage)->RemoveVariantsWithKeywordSets({withA});
    // The keywords equal those of the last application, so only a changed epoch stops the pass
    // from reusing pointers to the removed variants. The new choice falls back to the variant
    // without keywords, hence the empty set although CHOICE_A is still enabled.
    expectKeywords(keyed, ShaderKeywordSet(), "after the removal");

    DestroyShader(shader);
}
} // namespace
