/*
 * Checks PassState against recording devices that keep the calls made to them and the descriptions
 * of the states they create. The first tests build states directly and compare the device codes.
 * The next ones go through whole shaders and ApplyPass to check keys, call order, overrides and
 * failed variant choices. The last two run four jobs at once on one pass, to show that the state
 * cache and the variant choice hold up when shared.
 */
#include "Runtime/Shaders/ShaderAsset/PassState.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ParallelRenderJobs.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RenderStateOverride.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShaderTest;

// Gives each test a recording device and makes sure the global pass context exists. The context is
// shared by the process, so the fixture destroys it only when it created it. The device is a
// member and therefore outlives the destructor body, where the context goes away.
class PassStateTest : public testing::Test
{
  protected:
    PassStateTest()
    {
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
    }
    ~PassStateTest() override
    {
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
    }

    // The device states a state builds from the sheet.
    Qarn::StateCacheEntry Build(const Qarn::PassState& state, const ShaderPropertySheet* material)
    {
        Qarn::StateCacheEntry entry;
        // Calls the builder directly, so nothing enters the cache and the entry's key stays 0. The
        // global sheet is null, so values come from the state's constants or the given material.
        state.BuildDeviceStates(m_Device.Get(), material, nullptr, entry);
        return entry;
    }

    ScopedMainRecordingDevice m_Device;
    bool m_OwnsContext = false;
};

TEST_F(PassStateTest, PropertyValuesAreTruncatedAndClampedIntoDeviceCodes)
{
    Qarn::PassState state;
    state.m_RTBlend[0][Qarn::kBlendSrc].name = Name("_SrcBlend");
    state.m_RTBlend[0][Qarn::kBlendDst].name = Name("_DstBlend");
    state.m_Culling.value = 7.0f;
    state.m_ZTest.value = 4.9f;
    state.m_OffsetUnits.value = -2.5f;
    state.m_StencilReadMask.value = 300.0f;
    ShaderPropertySheet material;
    material.SetFloat(Name("_SrcBlend"), 12.7f);
    material.SetFloat(Name("_DstBlend"), -3.0f);
    const Qarn::StateCacheEntry entry = Build(state, &material);
    // 12.7 lies above the highest factor and gives 10, and -3 lies below the lowest and gives 0.
    // The write mask was not set here, so its 15 comes from the constructor.
    EXPECT_EQ(entry.blend->sourceState.targets[0].srcBlend, 10);
    EXPECT_EQ(entry.blend->sourceState.targets[0].dstBlend, 0);
    EXPECT_EQ(entry.blend->sourceState.targets[0].writeMask, 15);
    // 4.9 is cut to 4, not rounded to 5. Likewise the cull mode 7 stops at 2, and -2.5 moves
    // toward zero to -2.
    EXPECT_EQ(entry.depth->sourceState.depthFunc, 4);
    EXPECT_EQ(entry.raster->sourceState.cullMode, 2);
    EXPECT_EQ(entry.raster->sourceState.depthBias, -2);
    EXPECT_EQ(entry.raster->sourceState.depthClip, 1);
    // Masks keep their low 8 bits.
    EXPECT_EQ(entry.stencil->sourceState.readMask, 300 & 0xFF);
    // A changed mask alone does not enable stencil; only an operation that is not default does.
    EXPECT_EQ(entry.stencil->sourceState.stencilEnable, 0);
}

// The generic record replaces the record of each face the cull mode leaves, and a face that is
// culled keeps its own.
TEST_F(PassStateTest, GenericStencilOperationsGoToTheFacesTheCullModeLeaves)
{
    struct Case
    {
        float cull;
        uint8_t frontPass, backPass;
    };
    // Generic pass operation 2, back-face record pass operation 3, front-face record default.
    for (const Case& c : {Case{2.0f, 2, 3}, Case{0.0f, 2, 2}, Case{1.0f, 0, 2}})
    {
        Qarn::PassState state;
        // Mode 2 puts the generic 2 on the front and leaves the back record's 3. Mode 0 puts 2 on
        // both faces. Mode 1 replaces the back record's 3 with 2 and leaves the front at its
        // default of 0.
        state.m_Culling.value = c.cull;
        state.m_StencilOp[Qarn::kStencilPass].value = 2.0f;
        state.m_StencilOpBack[Qarn::kStencilComparison].value = 3.0f;
        state.m_StencilOpBack[Qarn::kStencilPass].value = 3.0f;
        const GfxStencilState& stencil = Build(state, nullptr).stencil->sourceState;
        EXPECT_EQ(stencil.stencilEnable, 1) << c.cull;
        EXPECT_EQ(stencil.stencilPassOpFront, c.frontPass) << c.cull;
        EXPECT_EQ(stencil.stencilPassOpBack, c.backPass) << c.cull;
    }
}

TEST_F(PassStateTest, StateKeysHashThePropertiesTheStatesRead)
{
    // With no properties listed neither sheet is read, so null sheets are fine.
    EXPECT_EQ(Qarn::ComputeStatePropertiesHash({}, nullptr, nullptr), 0u);
    ShaderPropertySheet a, b;
    a.SetFloat(Name("_ZWrite"), 1.0f);
    b.SetFloat(Name("_ZWrite"), 0.0f);
    const std::vector<int32_t> ids = {Name("_ZWrite").index};
    EXPECT_NE(Qarn::ComputeStatePropertiesHash(ids, &a, nullptr), Qarn::ComputeStatePropertiesHash(ids, &b, nullptr));
    // The global sheet holds 0 for the same property, yet the key stays the same because the
    // material's value is found first.
    EXPECT_EQ(Qarn::ComputeStatePropertiesHash(ids, &a, nullptr), Qarn::ComputeStatePropertiesHash(ids, &a, &b));
}

// Follows one pass from its serialized form through key and entry to the device calls. The
// properties get names of their own to this test, and both are declared, so the pass can use its
// cached entry.
TEST_F(PassStateTest, ApplyingANormalPassBindsProgramsThenSetsTheStatesInOrder)
{
    SerializedPass pass = NormalPass("P", "FORWARDBASE");
    pass.m_State.zWrite.name = Name("_ZWriteApply");
    pass.m_State.stencilRef.name = Name("_StencilRefApply");
    SerializedShader parsed = ShaderOf("Test/Apply", {SubShaderOf({pass})});
    SerializedProperty zWrite;
    zWrite.m_Name = "_ZWriteApply";
    zWrite.m_Type = kSerializedPropertyFloat;
    SerializedProperty stencilRef = zWrite;
    stencilRef.m_Name = "_StencilRefApply";
    // Declaring both properties keeps m_StateUsesUndeclaredProperties false; the next test covers
    // the other case.
    parsed.m_PropInfo.m_Props = {zWrite, stencilRef};
    Shader* shader = BuildShader(parsed);
    Qarn::RuntimeShader* runtime = shader->GetRuntimeShader();
    ASSERT_NE(runtime, nullptr);
    Qarn::Pass& built = *runtime->m_SubShaders[0]->m_Passes[0];
    EXPECT_FALSE(built.m_State.m_StateUsesUndeclaredProperties);
    // The stencil reference's property is among the pass's used properties.
    EXPECT_TRUE(std::binary_search(built.m_UsedProperties.begin(), built.m_UsedProperties.end(),
                                   Name("_StencilRefApply").index));

    ShaderPropertySheet material;
    material.SetFloat(Name("_ZWriteApply"), 1.0f);
    // The reference is truncated when the pass is applied, which is why the recorded arguments
    // further down end in 3.
    material.SetFloat(Name("_StencilRefApply"), 3.9f);
    const int32_t key =
        static_cast<int32_t>(Qarn::ComputeStatePropertiesHash(runtime->m_StateProperties, &material, nullptr));
    // Has to come before the calls are cleared: creating the states is recorded as well and would
    // upset the exact list and the count of zero below.
    runtime->PrepareStatesForKey(key, &material, nullptr);
    ShaderPassContext context;
    m_Device->ClearCalls();
    Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
    EXPECT_EQ(built.ApplyPass(key, &material, context, shader, 0, variants), 0x3);
    EXPECT_NE(variants[kShaderVertex], nullptr);
    EXPECT_NE(variants[kShaderFragment], nullptr);
    const std::vector<std::string> expected = {"SetShadersThreadable", "SetBlendState", "SetDepthState",
                                               "SetRasterState", "SetStencilState"};
    // Compares the whole list, so an extra call fails the test just as a wrong order does.
    EXPECT_EQ(m_Device->GetCallNames(), expected);
    EXPECT_EQ(m_Device->GetCallsNamed("SetStencilState")[0].arguments, "ptr,3");
    // The key's entry is used, not rebuilt.
    EXPECT_EQ(m_Device->CountCalls("CreateDepthState"), 0u);
    EXPECT_EQ(built.m_State.FindStateEntry(key)->depth->sourceState.depthWrite, 1);

    // Without the stencil flag only the reference is set; an override replaces the depth state.
    context.applyStencilState = false;
    RenderStateOverride override;
    // Key 0 gives its own entry or, when there is none, the first one. Either way the pointer is a
    // depth state the device already knows.
    override.depth = built.m_State.FindStateEntry(0)->depth;
    override.flags = kOverrideDepth;
    m_Device->ClearCalls();
    // Passing null for the variants also shows that a caller may leave that output out.
    built.ApplyPass(key, &material, context, shader, 0, nullptr, &override);
    EXPECT_EQ(m_Device->CountCalls("SetStencilState"), 0u);
    EXPECT_EQ(m_Device->GetStencilReference(), 3);
    DestroyShader(shader);
}

// A property the shader does not declare can change without being covered by the defaults, so the
// pass builds its states again instead of trusting the key.
TEST_F(PassStateTest, UndeclaredPropertiesRebuildTheStatesAtEveryApplication)
{
    SerializedPass pass = NormalPass("P", nullptr);
    // Only the name is set and the shader gets no property list, so collecting the state's
    // properties raises the undeclared flag.
    pass.m_State.culling.name = Name("_UndeclaredCull");
    Shader* shader = BuildShader(ShaderOf("Test/Undeclared", {SubShaderOf({pass})}));
    Qarn::Pass& built = *shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
    EXPECT_TRUE(built.m_State.m_StateUsesUndeclaredProperties);
    ShaderPassContext context;
    m_Device->ClearCalls();
    built.ApplyPass(0, nullptr, context, shader, 0);
    built.ApplyPass(0, nullptr, context, shader, 0);
    // Two applications with the same key give two creations; a cached entry would give none.
    EXPECT_EQ(m_Device->CountCalls("CreateRasterState"), 2u);
    DestroyShader(shader);
}

TEST_F(PassStateTest, GrabAndUnresolvedPassesClearTheVariantsAndAnswerMinusOne)
{
    for (const int32_t type : {Qarn::kPassGrab, Qarn::kPassUse})
    {
        Qarn::Pass* pass = VORUN_NEW(Qarn::Pass, kMemShader)(type);
        Qarn::SubProgram* variants[Qarn::kPassStageCount];
        // A made-up address that is not null and is never followed. It shows that ApplyPass itself
        // writes the nulls and does not merely leave the array as it was.
        for (auto& variant : variants)
            variant = reinterpret_cast<Qarn::SubProgram*>(0x10);
        ShaderPassContext context;
        EXPECT_EQ(pass->ApplyPass(0, nullptr, context, nullptr, 0, variants), -1);
        for (auto* variant : variants)
            EXPECT_EQ(variant, nullptr);
        pass->Release();
    }
}

// Drives ChooseVariants past its retry limit with no error shader to fall back on, and expects
// nulls instead of leftovers from the rejected rounds.
TEST_F(PassStateTest, AFailedChoiceWithTheErrorShaderMissingLeavesEveryOutputNull)
{
    // Eleven variants the device refuses, each matching one requested keyword better than the
    // plain first variant: the eleventh rejection ends the retries.
    SerializedPass serialized = NormalPass("P", nullptr);
    ShaderPassContext context;
    for (int i = 0; i <= 10; ++i)
    {
        const std::string keyword = "REFUSED_" + std::to_string(i);
        serialized.programs[kProgramStageVertex].m_SubPrograms.push_back(Variant({keyword.c_str()}, -1));
        // All eleven keywords are requested together, so whenever one variant is refused another
        // still matches part of the request, and the choice keeps meeting rejections until the
        // limit.
        context.keywords.Enable(ShaderKeywords::GetOrCreateIndex(keyword.c_str()));
    }
    Shader* shader = BuildShader(ShaderOf("Test/Refused", {SubShaderOf({serialized})}));
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    // The test depends on this: with an error shader present the outputs would be filled from its
    // first pass.
    ASSERT_EQ(Shader::GetErrorShader(), nullptr);
    Qarn::Pass* pass = shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
    Qarn::SubProgram* variants[Qarn::kPassStageCount];
    for (auto& variant : variants)
        variant = reinterpret_cast<Qarn::SubProgram*>(0x10);
    EXPECT_FALSE(pass->m_State.ChooseVariants(shader, context, variants));
    for (auto* variant : variants)
        EXPECT_EQ(variant, nullptr);
    // The failed choice has scheduled this shader for a support recheck, so the pending work is
    // handled while the shader still exists.
    Shader::HandleShaderErrors();
    DestroyShader(shader);
}

// Starts the job system once for all tests of this class and stops it after the last, so the plain
// fixture above runs without workers.
class PassStateWorkersTest : public PassStateTest
{
  protected:
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }
};

// Render jobs on the workers prepare and look up the keys of one pass at once, each on its own
// device: every key gets one entry, and an entry found stays the key's while others are added.
TEST_F(PassStateWorkersTest, JobsPrepareAndFindKeysOfOnePassAtOnce)
{
    constexpr uint32_t kJobs = 4;
    constexpr int32_t kKeys = 40;
    // Everything the jobs touch, gathered so that one pointer can be handed to them. Each job
    // counts in its own slot of added and wrong, so the counters need no atomics; the state is the
    // only part they share.
    struct Run
    {
        RecordingGfxDevice devices[kJobs];
        Qarn::PassState state;
        int32_t added[kJobs] = {};
        int32_t wrong[kJobs] = {};
    };
    Run run;
    JobFence fence;
    ScheduleParallelJob(
        fence,
        [](void* userData, uint32_t index)
        {
            Run& r = *static_cast<Run*>(userData);
            RenderJobDeviceScope scope(r.devices[index]);
            // Each job walks the keys from its own start, so the jobs meet on every key.
            for (int32_t k = 0; k < kKeys; ++k)
            {
                // The jobs start at keys 0, 7, 14 and 21 and wrap at 40, so job 1 walks 7 to 39
                // and then 0 to 6. Each job visits every key once.
                const int32_t key = (k + static_cast<int32_t>(index) * 7) % kKeys;
                if (r.state.PrepareStateForKey(key, nullptr, nullptr))
                    ++r.added[index];
                const Qarn::StateCacheEntry* entry = r.state.FindStateEntry(key);
                // The key has to be compared, because FindStateEntry answers with the first entry
                // when the key is missing, and a null test alone would miss that.
                if (entry == nullptr || entry->key != key || entry->blend == nullptr)
                    ++r.wrong[index];
            }
        },
        &run, kJobs, nullptr, 0);
    // The jobs use run, which lives on this stack, so they must be finished before the results are
    // read or the function returns.
    CompleteFence(fence);
    int32_t added = 0;
    for (uint32_t j = 0; j < kJobs; ++j)
    {
        added += run.added[j];
        EXPECT_EQ(run.wrong[j], 0) << "job " << j;
    }
    // Each key may report success to one job only. A duplicate entry would push the sum above 40
    // and a lost one would leave it below.
    EXPECT_EQ(added, kKeys);
    for (int32_t key = 0; key < kKeys; ++key)
    {
        EXPECT_FALSE(run.state.PrepareStateForKey(key, nullptr, nullptr)) << "key " << key;
        EXPECT_EQ(run.state.FindStateEntry(key)->key, key);
    }
}
// Render jobs beside each other choose the variants of one pass at once, each on its own device:
// each gets the variant of its keywords, and the program's cache holds one answer a set.
TEST_F(PassStateWorkersTest, RenderJobsChooseVariantsOfOnePassAtOnce)
{
    constexpr uint32_t kJobs = 4;
    constexpr int32_t kRounds = 25;
    const char* const keywords[] = {"JOB_KW_A", "JOB_KW_B", "JOB_KW_C"};
    SerializedPass serialized = NormalPass("P", nullptr);
    // Adds one vertex variant for each keyword beside the plain one NormalPass brings.
    for (const char* keyword : keywords)
        serialized.programs[kProgramStageVertex].m_SubPrograms.push_back(Variant({keyword}, 0, keyword));
    Shader* shader = BuildShader(ShaderOf("Test/JobVariants", {SubShaderOf({serialized})}));
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    RecordingGfxDevice devices[kJobs];
    int32_t wrong[kJobs] = {};
    Qarn::PassState& state = shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0]->m_State;
    // Set 0 stays empty and stands for the plain variant; sets 1 to 3 hold one keyword each.
    ShaderKeywordSet sets[4];
    for (int32_t k = 0; k < 3; ++k)
        sets[k + 1].Enable(ShaderKeywords::GetOrCreateIndex(keywords[k]));
    RunParallelRenderJobs(devices, kJobs,
                          [&](uint32_t index)
                          {
                              for (int32_t round = 0; round < kRounds; ++round)
                              {
                                  // In each round the four jobs ask for four different sets, so
                                  // different answers are worked out side by side while the same
                                  // sets come back in later rounds.
                                  const ShaderKeywordSet& set = sets[(round + static_cast<int32_t>(index)) % 4];
                                  ShaderPassContext context;
                                  context.keywords = set;
                                  Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
                                  // Comparing the keywords catches a job that was handed the
                                  // answer to another job's request.
                                  if (!state.ChooseVariants(shader, context, variants) ||
                                      variants[kShaderVertex] == nullptr ||
                                      !(variants[kShaderVertex]->GetKeywords() == set))
                                      ++wrong[index];
                              }
                          });
    for (uint32_t j = 0; j < kJobs; ++j)
        EXPECT_EQ(wrong[j], 0) << "job " << j;
    // The jobs make 100 choices over four sets. Exactly four cached answers show that jobs asking
    // for the same set did not store it twice.
    EXPECT_EQ(state.GetProgram(kShaderVertex)->GetCachedAnswerCount(), 4u);
    DestroyShader(shader);
}
} // namespace
