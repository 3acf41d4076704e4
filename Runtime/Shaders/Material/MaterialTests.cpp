/*
 * Exercises materials on a small shader with a plain and a MAT_KEY variant, while device calls go
 * to a recorder whose call list can be counted. Values go in through the material's setters and
 * are checked in the saved properties and in the shared block; PeekSharedMaterialData shows that
 * block as it stands, while AcquireSharedMaterialData builds and refreshes it first and hands out
 * a reference to release. The fixture destroys the shader and the materials listed in m_Materials.
 * The pass context, colour space, job system and default material are process-wide, so a test that
 * changes one puts it back for the tests after it.
 */
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"

#include "Runtime/GfxDevice/TestSupport/ParallelRenderJobs.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
using ShaderTest::Name;

class MaterialTest : public testing::Test
{
  protected:
    // The recording device is a member, so it is in place before this body builds the shader and
    // stays until after the destructor's body has destroyed it. The pass context is created here
    // when the process has none, and m_OwnsContext remembers that so that a context made elsewhere
    // is left alone.
    MaterialTest()
    {
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
        m_Shader = ShaderTest::BuildShader(MaterialTestData::ParsedMaterialShader("Test/Material"));
    }
    ~MaterialTest() override
    {
        // Materials go before the shader; destroying the shader first would send their blocks to
        // the error shader on the way out.
        for (Material* material : m_Materials)
        {
            material->CleanupOnMainThread();
            DestroySingleObject(material);
        }
        ShaderTest::DestroyShader(m_Shader);
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
    }
    // The fixture destroys what this returns. A test that destroys such a material itself must
    // also take it out of m_Materials, or it would be destroyed twice.
    Material* Make(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Materials.push_back(material);
        return material;
    }

    ScopedMainRecordingDevice m_Device;
    bool m_OwnsContext = false;
    Shader* m_Shader = nullptr;
    std::vector<Material*> m_Materials;
};

// Reads the shared block without building it, so the material must already have one. A missing
// property gives -1, which the tests therefore avoid as a real value.
float SheetFloat(const Material& material, const char* name)
{
    const ShaderPropertySheet& sheet = material.PeekSharedMaterialData()->properties;
    const int32_t index = sheet.FindFloat(Name(name));
    return index >= 0 ? sheet.GetFloat(index) : -1.0f;
}

TEST_F(MaterialTest, MaterialsOfAShaderThatGoesTakeTheLoadedErrorShader)
{
    Shader* going = ShaderTest::BuildShader(MaterialTestData::ParsedMaterialShader("Test/Going"));
    Material* first = Make(going);
    Material* second = Make(going);
    // The control: its shader stays alive, so its block must be left as it is when the other one
    // goes.
    Material* other = Make(m_Shader);
    ASSERT_EQ(first->PeekSharedMaterialData()->shader, going);
    ASSERT_EQ(second->PeekSharedMaterialData()->shader, going);
    // Destroyed while both materials are still alive, and they stay in m_Materials for the fixture
    // to destroy later.
    ShaderTest::DestroyShader(going);
    // No block keeps the destroyed shader.
    EXPECT_EQ(first->PeekSharedMaterialData()->shader, Shader::GetLoadedErrorShader());
    EXPECT_EQ(second->PeekSharedMaterialData()->shader, Shader::GetLoadedErrorShader());
    EXPECT_EQ(other->PeekSharedMaterialData()->shader, m_Shader);
}

TEST_F(MaterialTest, SavedValuesFollowTheShadersDeclarations)
{
    Material* material = Make(m_Shader);
    // Nothing has been set yet: creating the material already copied the shader's default of 0.25
    // and an entry for the texture into the saved properties.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(Name("_Glossiness").index), 0.25f);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.count(Name("_MainTex").index), 1u);

    // Declared: saved and sheet, kept by a rebuild.
    material->SetFloat(Name("_Glossiness"), 0.75f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(Name("_Glossiness").index), 0.75f);
    // Undeclared: only the sheet, dropped by a rebuild.
    material->SetFloat(Name("_Undeclared"), 3.0f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(Name("_Undeclared").index), 0u);
    EXPECT_EQ(SheetFloat(*material, "_Undeclared"), 3.0f);
    // Setting the same shader again is enough to force a rebuild from defaults and saved values.
    // 0.75 was saved and comes back; 3.0 was in the sheet alone and is gone, which SheetFloat
    // reports as -1.
    material->SetShader(m_Shader);
    EXPECT_EQ(SheetFloat(*material, "_Glossiness"), 0.75f);
    EXPECT_EQ(SheetFloat(*material, "_Undeclared"), -1.0f);
    EXPECT_EQ(material->GetFloat(Name("_Glossiness")), 0.75f);
}

TEST_F(MaterialTest, MissingPropertiesAreReportedOnlyWithAUsableShader)
{
    Material* material = Make(m_Shader);
    Material* shaderless = Make(nullptr);
    LogCapture log;
    // The getters fall back to zero values for a missing property, so the log is what tells a
    // missing float from one that is really 0.
    EXPECT_EQ(material->GetFloat(Name("_Nope")), 0.0f);
    EXPECT_EQ(material->GetColor(Name("_Nope")).a, 0.0f);
    EXPECT_EQ(material->GetTexture(Name("_Nope")), kInstanceIDNone);
    EXPECT_TRUE(log.Contains("Material doesn't have a float or range property '_Nope'"));
    EXPECT_TRUE(log.Contains("Material doesn't have a color property '_Nope'"));
    EXPECT_TRUE(log.Contains("Material doesn't have a texture property '_Nope'"));
    log.Clear();
    shaderless->GetFloat(Name("_Nope"));
    shaderless->GetColor(Name("_Nope"));
    shaderless->GetTexture(Name("_Nope"));
    // Only what is logged against the material counts: the error shader's look-up may log too
    // once an earlier test of the process has registered the built-in resources.
    for (const CapturedLogEntry& entry : log.GetEntries())
        EXPECT_NE(entry.instanceID, shaderless->GetInstanceID()) << entry.message;
}

TEST_F(MaterialTest, KeywordsAreSortedAndChangesAreFlaggedOnce)
{
    Material* material = Make(m_Shader);
    material->EnableKeyword("ZED");
    material->EnableKeyword("ALPHA");
    EXPECT_EQ(std::string(material->GetShaderKeywordsString().c_str()), "ALPHA ZED");
    // Building and refreshing here clears the flag left by the two keywords above; without it the
    // check below could not tell whether the repeated enable had set it. The reference is dropped
    // at once so that the block is not held while the material changes.
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    held->Release();
    material->EnableKeyword("ALPHA");
    EXPECT_FALSE(material->PeekSharedMaterialData()->NeedsRefresh());

    // The same two keywords in the other order. They sort to the same "ALPHA ZED", so this does
    // not count as a change and no refresh is asked for.
    dynamic_array<EngineString> same;
    same.push_back(EngineString("ZED"));
    same.push_back(EngineString("ALPHA"));
    material->SetShaderKeywords(same);
    EXPECT_FALSE(material->PeekSharedMaterialData()->NeedsRefresh());
    // A third keyword makes it a real change: the stored string takes it in sorted position and
    // the block is flagged.
    same.push_back(EngineString("MIDDLE"));
    material->SetShaderKeywords(same);
    EXPECT_EQ(std::string(material->GetShaderKeywordsString().c_str()), "ALPHA MIDDLE ZED");
    EXPECT_TRUE(material->PeekSharedMaterialData()->NeedsRefresh());
    material->DisableKeyword("MIDDLE");
    EXPECT_FALSE(material->IsKeywordEnabled("MIDDLE"));
}

TEST_F(MaterialTest, ANewShaderResetsTheQueueAndTheRenderTypeOverride)
{
    Material* material = Make(m_Shader);
    material->SetCustomRenderQueue(3000);
    material->SetTagOverride(ShaderTagNameToID("RenderType"), ShaderTagNameToID("Opaque"));
    material->SetTagOverride(ShaderTagNameToID("Other"), ShaderTagNameToID("Kept"));
    material->SetFloat(Name("_Glossiness"), 0.5f);
    // It is the same shader object, yet setting it still counts as a new shader: the queue goes
    // from 3000 back to -1, and of the two tag overrides the RenderType one is removed.
    material->SetShader(m_Shader);
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    ASSERT_EQ(material->PeekSharedMaterialData()->tagMap.size(), 1u);
    EXPECT_EQ(material->PeekSharedMaterialData()->tagMap[0].first, ShaderTagNameToID("Other"));
    // Saved property values are not part of that reset.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(Name("_Glossiness").index), 0.5f);
}

TEST_F(MaterialTest, AHeldBlockStaysUnchangedWhileTheMaterialChanges)
{
    Material* material = Make(m_Shader);
    material->SetFloat(Name("_Glossiness"), 0.5f);
    // Acquiring first leaves the block built and refreshed, which the job needs:
    // TryAcquireSharedMaterialData gives null for a block that still wants work.
    SharedMaterialData* mainHeld = material->AcquireSharedMaterialData();
    SharedMaterialData* jobHeld = nullptr;
    std::thread job([&] { jobHeld = material->TryAcquireSharedMaterialData(); });
    // Joining before the comparison makes the job's write to jobHeld visible here.
    job.join();
    ASSERT_EQ(jobHeld, mainHeld);
    // The block has two outside holders by now, so the material has to move to a block of its own
    // before writing. The holders go on seeing 0.5 while the material ends at 99.
    for (int i = 0; i < 100; ++i)
        material->SetFloat(Name("_Glossiness"), static_cast<float>(i));
    float seen = -1.0f;
    std::thread reader([&]
                       { seen = jobHeld->properties.GetFloat(jobHeld->properties.FindFloat(Name("_Glossiness"))); });
    reader.join();
    EXPECT_EQ(seen, 0.5f);
    EXPECT_NE(material->PeekSharedMaterialData(), jobHeld);
    EXPECT_EQ(SheetFloat(*material, "_Glossiness"), 99.0f);
    // One release for each of the two acquisitions; the material's own reference is on its newer
    // block.
    jobHeld->Release();
    mainHeld->Release();

    // An invalidated block is refused to the caller of TryAcquireSharedMaterialData. The count of
    // 1 shows that the refusal took no reference, leaving just the material's own.
    material->InvalidateBuiltProperties();
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr);
    EXPECT_EQ(material->PeekSharedMaterialData()->GetRefCount(), 1);
}

TEST_F(MaterialTest, TheRendererInstanceIsMadeOnceAndReused)
{
    Material* material = Make(m_Shader);
    material->SetName("Shiny");
    material->SetFloat(Name("_Glossiness"), 0.5f);
    constexpr InstanceID kRenderer = 12345;
    Material* instance = Material::GetInstantiatedMaterial(material, kRenderer, Material::kInstantiateQuiet);
    // The copy was not made through Make, so it is listed by hand for the fixture to destroy.
    m_Materials.push_back(instance);
    EXPECT_NE(instance, material);
    EXPECT_STREQ(instance->GetName(), "Shiny (Instance)");
    // Passing the instance back in with the same renderer id returns it unchanged, so there is no
    // second copy to list for destruction.
    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, kRenderer, Material::kInstantiateQuiet), instance);
    EXPECT_EQ(instance->GetFloat(Name("_Glossiness")), 0.5f);
    // The block must name the copy as its owner and not the material it was copied from.
    EXPECT_EQ(instance->PeekSharedMaterialData()->ownerInstanceID, instance->GetInstanceID());
}

TEST_F(MaterialTest, SetPassBindsTheKeywordVariantAndRefusesIndicesOutsideTheShader)
{
    Material* material = Make(m_Shader);
    material->EnableKeyword("MAT_KEY");
    ShaderPassContext& context = GetGlobalShaderPassContext();
    const ShaderKeywordSet before = context.keywords;
    EXPECT_NE(material->SetPass(0, context, 0), -1);
    EXPECT_EQ(context.keywords, before);
    // Counted after the successful SetPass, so that a later rise could come from the refused calls
    // alone.
    const size_t calls = m_Device->GetCalls().size();
    // The shader has one subshader with one pass, so 0 is the sole valid index for both. Each
    // pair, pass first and then subshader, puts one index just above or just below that range and
    // keeps the other valid.
    for (const auto& [pass, sub] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        EXPECT_EQ(material->SetPass(pass, context, sub), -1) << pass << " " << sub;
    EXPECT_EQ(m_Device->GetCalls().size(), calls);
}

TEST_F(MaterialTest, SetPassWithShaderAppliesTheCallersPassAndRestoresTheContext)
{
    Material* material = Make(m_Shader);
    material->EnableKeyword("MAT_KEY");
    // The pass is taken straight from the runtime shader, as a caller that has already picked its
    // pass would hand it over.
    Qarn::Pass& pass = *m_Shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
    ShaderPassContext& context = GetGlobalShaderPassContext();
    const ShaderKeywordSet before = context.keywords;
    const size_t calls = m_Device->GetCalls().size();
    EXPECT_NE(material->SetPassWithShader(pass, context, m_Shader, 0), -1);
    EXPECT_EQ(context.keywords, before);
    EXPECT_GT(m_Device->GetCalls().size(), calls) << "the pass reached the device";
}

TEST_F(MaterialTest, APassAppliedWithTheMaterialsKeywordsChoosesTheirVariantAndRestoresTheContext)
{
    Material* material = Make(m_Shader);
    material->EnableKeyword("MAT_KEY");
    // Held across both applications below, so they read the same state hash and property sheet and
    // differ in keywords alone.
    SharedMaterialData* block = material->AcquireSharedMaterialData();
    ASSERT_NE(block, nullptr);
    Qarn::Pass& pass = *m_Shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
    ShaderPassContext& context = GetGlobalShaderPassContext();
    const ShaderKeywordSet before = context.keywords;
    const int32_t key = ShaderKeywords::GetOrCreateIndex("MAT_KEY");

    Qarn::SubProgram* merged[Qarn::kPassStageCount];
    // Filled with a non-null marker that is not dereferenced. A null geometry entry afterwards can
    // then come only from the call writing it, not from the array's starting state.
    std::fill(std::begin(merged), std::end(merged), reinterpret_cast<Qarn::SubProgram*>(1));
    EXPECT_NE(ApplyPassWithMaterialKeywords(*block, context, m_Shader, pass, 0, merged), -1);
    EXPECT_EQ(context.keywords, before);
    ASSERT_NE(merged[kShaderVertex], nullptr);
    EXPECT_TRUE(merged[kShaderVertex]->GetKeywords().IsEnabled(key));
    EXPECT_EQ(merged[kShaderGeometry], nullptr); // stages the pass lacks come back cleared

    // The same pass without the material's keywords takes the plain variant.
    Qarn::SubProgram* plain[Qarn::kPassStageCount] = {};
    // Called directly, without the merge, so the context's own keywords do the choosing. They were
    // just checked to be back to their earlier value, which also shows that nothing of MAT_KEY
    // stayed behind.
    EXPECT_NE(pass.ApplyPass(static_cast<int32_t>(block->stateHash), &block->properties, context, m_Shader, 0, plain),
              -1);
    ASSERT_NE(plain[kShaderVertex], nullptr);
    EXPECT_FALSE(plain[kShaderVertex]->GetKeywords().IsEnabled(key));
    block->Release();
}

// Render jobs beside each other on the workers set the passes of one material at once, each on
// its own device: the material is built and refreshed once, and every job binds its programs.
TEST_F(MaterialTest, RenderJobsBesideEachOtherSetThePassOfOneMaterialAtOnce)
{
    constexpr uint32_t kJobs = 4;
    constexpr int32_t kRounds = 10;
    // Jobs write to their own device and their own counter, so the test itself adds no shared
    // writes; the material is what they have in common.
    RecordingGfxDevice devices[kJobs];
    int32_t refused[kJobs] = {};
    Material* material = Make(m_Shader);
    // The keyword change leaves the block in need of a refresh when the jobs start, so they meet
    // at the build step and not just at a finished block.
    material->EnableKeyword("MAT_KEY");
    const ShaderPassContext& shared = GetGlobalShaderPassContext();
    InitializeJobSystem();
    RunParallelRenderJobs(devices, kJobs,
                          [&](uint32_t index)
                          {
                              // Each job's own copy of the pass context, as render jobs take.
                              ShaderPassContext context = shared;
                              // SetPass merges keywords into the context and restores them, so the
                              // jobs could not share one context without disturbing each other's
                              // variant choice.
                              for (int32_t round = 0; round < kRounds; ++round)
                              {
                                  if (material->SetPass(0, context, 0) == -1)
                                      ++refused[index];
                              }
                          });
    // Shut down before the devices and counters are read on this thread.
    ShutdownJobSystem();
    for (uint32_t j = 0; j < kJobs; ++j)
    {
        EXPECT_EQ(refused[j], 0) << "job " << j;
        // Ten rounds must leave exactly ten shader binds on each device: fewer would mean a lost
        // bind, more a bind that landed on the wrong device.
        EXPECT_EQ(devices[j].CountCalls("SetShadersThreadable"), static_cast<size_t>(kRounds)) << "job " << j;
    }
}

TEST_F(MaterialTest, ColoursAreStoredLinearInALinearProject)
{
    const int32_t saved = GetActiveColorSpace();
    SetActiveColorSpace(kLinearColorSpace);
    // Built after the switch, so the shader's colour default carries the colour mark.
    Shader* shader = ShaderTest::BuildShader(MaterialTestData::ParsedMaterialShader("Test/Linear"));
    Material* material = Make(shader);
    material->SetColor(Name("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    const ShaderPropertySheet& sheet = material->PeekSharedMaterialData()->properties;
    float stored[4] = {};
    // Copies the raw bytes from the sheet, since GetColor converts back and would hide what is
    // stored. The sRGB curve takes 0.5 to ((0.5 + 0.055) / 1.055)^2.4, about 0.214; alpha is not
    // converted and stays 1.
    std::memcpy(stored, sheet.GetValueBytes(sheet.FindVector(Name("_Color"))), sizeof(stored));
    EXPECT_NEAR(stored[0], 0.21404114f, 1e-6f);
    EXPECT_EQ(stored[3], 1.0f);
    EXPECT_NEAR(material->GetColor(Name("_Color")).r, 0.5f, 1e-6f);
    EXPECT_NE(material->SetPass(0, GetGlobalShaderPassContext(), 0), -1);
    // The shader is local to this test, so its material is destroyed first. It was the last one
    // made, which is why pop_back removes the right entry and the fixture does not destroy it
    // again.
    material->CleanupOnMainThread();
    DestroySingleObject(material);
    m_Materials.pop_back();
    ShaderTest::DestroyShader(shader);
    SetActiveColorSpace(saved);
}

TEST_F(MaterialTest, TheCRCFollowsTheDrawingInputs)
{
    Material* a = Make(m_Shader);
    Material* b = Make(m_Shader);
    // Two separate materials with equal contents give the same value, so their instance ids do not
    // enter it.
    EXPECT_EQ(a->ComputeCRC(), b->ComputeCRC());
    a->SetFloat(Name("_Glossiness"), 0.5f);
    EXPECT_NE(a->ComputeCRC(), b->ComputeCRC());
    b->SetFloat(Name("_Glossiness"), 0.5f);
    EXPECT_EQ(a->ComputeCRC(), b->ComputeCRC());
    b->EnableKeyword("MAT_KEY");
    EXPECT_NE(a->ComputeCRC(), b->ComputeCRC());
}
} // namespace

namespace
{
// The material shader with a shadow-caster pass whose vertex variants read _Color.
SerializedShader ParsedCasterShader()
{
    using namespace ShaderTest;
    SerializedShader parsed = MaterialTestData::ParsedMaterialShader("Test/MaterialCaster");
    SerializedPass caster = NormalPass("Caster", "SHADOWCASTER");
    caster.programs[kProgramStageVertex].m_SubPrograms.push_back(Variant({"MAT_KEY"}, 0, "caster-key"));
    VectorParameter color;
    color.m_Name = "_Color";
    color.m_Dim = 4;
    // Runs after the keyed variant was added, so that one reads _Color as well. Without the
    // parameter a tint would not reach the caster and could not change its hash.
    for (SerializedSubProgram& variant : caster.programs[kProgramStageVertex].m_SubPrograms)
        variant.m_VectorParams.push_back(color);
    parsed.m_SubShaders[0].m_Passes.push_back(caster);
    return parsed;
}

// Acquires instead of peeking, because the hash is brought up to date by the refresh. It is copied
// out before the reference is given up.
uint32_t CasterHash(Material& material)
{
    SharedMaterialData* data = material.AcquireSharedMaterialData();
    const uint32_t hash = data->shadowCasterHash;
    data->Release();
    return hash;
}
} // namespace

TEST_F(MaterialTest, TheShadowCasterHashFollowsTheCastersVariantAndItsValues)
{
    Shader* casting = ShaderTest::BuildShader(ParsedCasterShader());
    Material* plain = Make(m_Shader);
    EXPECT_EQ(CasterHash(*plain), 0u) << "no shadow-caster pass";

    Material* a = Make(casting);
    Material* b = Make(casting);
    const uint32_t first = CasterHash(*a);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(CasterHash(*b), first) << "same pass, keywords and values";
    // Keywords choose another variant; values the caster reads change the hash.
    b->EnableKeyword("MAT_KEY");
    const uint32_t keyed = CasterHash(*b);
    EXPECT_NE(keyed, first);
    // Going back to the first keyword set gives the first hash again, so the value depends on the
    // current state and not on the changes that led to it.
    b->DisableKeyword("MAT_KEY");
    EXPECT_EQ(CasterHash(*b), first);
    Material* tinted = Make(casting);
    tinted->SetColor(Name("_Color"), ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f));
    // Switching the keyword on and off leaves the set as it was but makes the block due for a
    // refresh. The hash acquired next is thus worked out with the new colour, and the difference
    // from first comes from that colour alone.
    tinted->EnableKeyword("MAT_KEY");
    tinted->DisableKeyword("MAT_KEY");
    EXPECT_NE(CasterHash(*tinted), first);
    for (Material* material : {a, b, tinted})
    {
        material->CleanupOnMainThread();
        DestroySingleObject(material);
    }
    // The list holds plain, a, b and tinted in that order. Keeping one entry leaves plain to the
    // fixture and drops the three already destroyed, which had to go before their shader.
    m_Materials.resize(1);
    ShaderTest::DestroyShader(casting);
}

TEST_F(MaterialTest, TheDefaultMaterialComesFromTheGraphicsInitialisedCallbacks)
{
    FixedCallbackList<>& list = GlobalCallbacks::Get().afterEngineGraphicsInitialized;
    ASSERT_TRUE(list.IsRegistered(&Material::CreateDefaultMaterial));
    // The test needs to start without a default material, or the invocation below would prove
    // nothing.
    ASSERT_EQ(Material::GetDefault(), nullptr);
    list.Invoke();
    Material* made = Material::GetDefault();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetHideFlags(), Material::kHideAndDontSave);
    // The default material is made without a shader of its own, so its stored id is none.
    EXPECT_EQ(made->GetShaderInstanceID(), kInstanceIDNone);
    // A second run keeps the one made.
    list.Invoke();
    EXPECT_EQ(Material::GetDefault(), made);
    // Not in m_Materials, so it is destroyed here. GetDefault must then give null and not the
    // destroyed object, which also lets this test run again in the same process.
    made->CleanupOnMainThread();
    DestroySingleObject(made);
    EXPECT_EQ(Material::GetDefault(), nullptr);
}
