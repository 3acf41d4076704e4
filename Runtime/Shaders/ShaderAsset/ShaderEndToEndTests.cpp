// Shaders the data writer wrote to disk, loaded through the persistent manager on a recording
// device of renderer type 11 (OpenGL ES 3) and 16 (Metal): the scene's shader has a subshader the
// device cannot run, a use-pass into another shader, a fallback and entries for platforms 9 and
// 14. The right entry's programs are created, the unusable subshader is gone and each pass
// records the expected device calls.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Misc/PlayerSettings/GlobalSettingsClasses.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/ShaderDescriptionTestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Google Test runs this SetUp once before the first test and TearDown once after the last, so the
// object model is shared by both renderer runs while the fixture rebuilds everything else for
// each.
class ShaderEndToEndEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The global settings classes go in through the callback, and the manager context is set
        // up only once the object model exists.
        InitializeObjectModel(&RegisterGlobalSettingsClasses);
        InitializeManagerContext();
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The variable exists for its initialiser: the environment has to be registered before
// RUN_ALL_TESTS, and static initialisation does that. Google Test takes ownership and deletes the
// object.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ShaderEndToEndEnvironment);

// Wraps the shader list in the one array the document needs. The helper's text lands between the
// brackets, so it has to be bare array elements without brackets of its own.
std::string Description()
{
    return R"json({"globalAssets": [)json" + ShaderWriterTest::FallbackAndUsePassShaders() + "]}";
}

// The parameter is the renderer kind. Each run writes its own data folder and loads from it
// through newly created managers.
class ShaderEndToEndTest : public testing::TestWithParam<GfxDeviceRenderer>
{
  protected:
    void SetUp() override
    {
        CreateAsyncReadManager();
        CreatePersistentManager();
        CreateGlobalShaderPassContext();
        m_Device = std::make_unique<ScopedMainRecordingDevice>();
        // Has to be set before anything is loaded, because a shader keeps only the running
        // platform's program data when it is read.
        m_Device->Get().SetRendererKind(GetParam());
        // What the GL ES probe finds; min/max blending is missing.
        GraphicsCaps& caps = GetGraphicsCaps();
        // Both runs get the same caps; the Metal run still expects program types 23 and 24, not
        // the 4 listed here.
        caps.supportedProgramTypes[0] = 4;
        caps.supportedProgramTypeCount = 1;
        // The first subshader is dropped because of this, which the subshader count in the test
        // relies on.
        caps.hasBlendMinMax = false;
        m_Path = m_Folder / kGlobalAssetsFileName;
        DescriptionDocument document;
        std::string error;
        // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs.
        // The managers, the device and m_Path are therefore set up before the first assertion.
        ASSERT_TRUE(document.Parse(Description(), "shaders.json", error)) << error;
        std::vector<DataFolderFile> files;
        ASSERT_TRUE(BuildDataFolder(document.Root(), DataFolderOptions(), files, error)) << error;
        for (const DataFolderFile& file : files)
        {
            // The builder returns a list of files; just the one the test loads from is put on
            // disk.
            if (file.name == kGlobalAssetsFileName)
            {
                ASSERT_TRUE(SerializedFileWriter::WriteFile(m_Path, file.bytes));
            }
        }
        // Holds a reference to the persistent manager, so it is created after it and reset before
        // it is destroyed.
        m_Files = std::make_unique<PersistentGameManagerFiles>(*GetPersistentManager());
    }
    void TearDown() override
    {
        // The loaded objects go first, while the persistent manager can still map their IDs and
        // the device still exists. Local ID 3 is the shader the test loads. An ID without a
        // registered object is skipped, as after a SetUp that stopped early.
        for (const int64_t localID : {3, 2})
        {
            const InstanceID id = GetPersistentManager()->InstanceIDForPathAndLocalID(m_Path.c_str(), localID);
            if (Object* object = LookUpRegistered(id); object != nullptr)
            {
                Object::SetIsPersistent(object, false);
                object->CleanupOnMainThread();
                DestroySingleObject(object);
            }
        }
        // From here the order is the exact reverse of SetUp: files, device, pass context,
        // persistent manager, async reads.
        m_Files.reset();
        m_Device.reset();
        DestroyGlobalShaderPassContext();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        CleanupGraphicsCaps();
    }

    ScopedTemporaryDirectory m_Folder;
    std::string m_Path;
    std::unique_ptr<PersistentGameManagerFiles> m_Files;
    std::unique_ptr<ScopedMainRecordingDevice> m_Device;
};

TEST_P(ShaderEndToEndTest, TheDevicesEntryIsUsedAndEachPassRecordsItsCalls)
{
    RecordingGfxDevice& device = m_Device->Get();
    // The cast gives null for an object of another class too, so the check below covers both a
    // failed load and a wrong type.
    auto* shader = dynamic_cast<Shader*>(m_Files->LoadObject(m_Path.c_str(), 3));
    ASSERT_NE(shader, nullptr);
    // Must hold before the runtime shader is inspected: an unsupported shader would hand out the
    // shared default one, and the checks below would look at that.
    ASSERT_TRUE(shader->IsSupported());
    const Qarn::RuntimeShader& runtime = *shader->GetRuntimeShader();
    // The min/max subshader is gone; the second one stays, then the fallback's.
    ASSERT_EQ(runtime.m_SubShaders.size(), 2u);
    // The dropped subshader leaves no gap, so index 0 is now the second one of the description.
    const Qarn::SubShader& sub = *runtime.m_SubShaders[0];
    ASSERT_EQ(sub.m_Passes.size(), 2u);
    EXPECT_STREQ(sub.m_Passes[0]->m_Name.c_str(), "MAIN");
    EXPECT_STREQ(sub.m_Passes[1]->m_Name.c_str(), "SHADOW");

    const bool metal = GetParam() == kGfxRendererMetal;
    ShaderPropertySheet material;
    ShaderPassContext context;
    for (Qarn::Pass* pass : sub.m_Passes)
    {
        // Clears what loading or the previous pass recorded, so the comparison sees this pass
        // alone.
        device.ClearCalls();
        // Starts as all nulls, so a stage that ApplyPass does not fill is caught by the assertions
        // below.
        Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
        pass->ApplyPass(0, &material, context, shader, 0, variants);
        const std::vector<std::string> expected = {"SetShadersThreadable", "SetBlendState", "SetDepthState",
                                                   "SetRasterState", "SetStencilState"};
        // Compares the whole list: a missing, extra or reordered device call fails.
        EXPECT_EQ(device.GetCallNames(), expected) << pass->m_Name.c_str();
        ASSERT_NE(variants[kShaderVertex], nullptr);
        ASSERT_NE(variants[kShaderFragment], nullptr);
        // The cast is unchecked and holds only because the recording device created these
        // programs.
        const auto* vertex = static_cast<const RecordedGpuProgram*>(variants[kShaderVertex]->GetGpuProgram());
        const auto* fragment = static_cast<const RecordedGpuProgram*>(variants[kShaderFragment]->GetGpuProgram());
        ASSERT_NE(vertex, nullptr);
        ASSERT_NE(fragment, nullptr);
        // Metal: the stage texts of entry 1; GL ES: the whole text in the vertex program of entry 0.
        EXPECT_EQ(vertex->programType, metal ? 23 : 4);
        EXPECT_EQ(fragment->programType, metal ? 24 : 4);
        // Position 0 means the source starts with the text; a later position or npos fails.
        EXPECT_EQ(vertex->source.find(metal ? "metal vertex" : "#version 300 es\n#ifdef VERTEX"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, ShaderEndToEndTest, testing::Values(kGfxRendererOpenGLES3x, kGfxRendererMetal));
} // namespace
