/*
 * Follows a shader object from its serialized bytes to its runtime shader: which platform's
 * program data is read, which name wins, when the shader is reset to the default runtime shader,
 * and how its shadow-caster pass is found. The base fixture makes sure that a global pass context
 * exists. The derived one also installs an error shader, so that a default runtime shader is there
 * to fall back on.
 */
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/CompiledProgramWriter.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace ShaderTest;

class ShaderTest : public testing::Test
{
  protected:
    ShaderTest()
    {
        // Created only when there is none, and then destroyed by this fixture; a context made
        // elsewhere is left to its maker.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
    }
    ~ShaderTest() override
    {
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
    }
    bool m_OwnsContext = false;
};

// Program data whose single entry names the platform.
std::vector<uint8_t> PlatformData(const char* text)
{
    // The terminating zero is left out, so "metal" becomes an entry of 5 bytes.
    return WriteProgramData({std::vector<uint8_t>(text, text + std::strlen(text))});
}

// A written shader object with one blob entry per platform.
InMemoryTransfer::Bytes WriteShaderWithBlobs(const std::vector<uint32_t>& platforms)
{
    Shader* shader = NewShader(ShaderOf("Test/Blobs", {SubShaderOf({NormalPass("P", nullptr)})}));
    auto section = std::make_unique<ShaderBlobSection>();
    // Platform 9 carries "gles" and the others "metal", so the text read back tells which
    // platform's entry was chosen. The section keeps the order of the list.
    for (const uint32_t platform : platforms)
        AppendPlatformProgramData(*section, platform, PlatformData(platform == 9 ? "gles" : "metal"));
    // Ownership of the section passes to the shader here, so it must be filled before this call.
    shader->SetBlobSection(std::move(section));
    auto write = [shader](auto& transfer) { TransferObjectRoot(*shader, transfer); };
    InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(write);
    DestroyShader(shader);
    // The seed's name lists the platforms in order: {9, 14} gives "shader-9-14" and an empty list
    // gives "shader".
    std::string name = "shader";
    for (const uint32_t platform : platforms)
        name += "-" + std::to_string(platform);
    WriteFuzzSeed(name, bytes);
    return bytes;
}

std::string ReadEntry0(const InMemoryTransfer::Bytes& bytes)
{
    Shader* shader = NewShader(SerializedShader());
    auto read = [shader](auto& transfer) { TransferObjectRoot(*shader, transfer); };
    InMemoryTransfer::ReadStreamOf(bytes, read);
    const uint8_t* entry = nullptr;
    uint32_t length = 0;
    // The condition is evaluated first, so entry and length are used only after the call has
    // filled them. The text is a copy and outlives the shader.
    std::string text = shader->GetSubProgramBlob(0, entry, length) ? std::string(entry, entry + length) : "<none>";
    EXPECT_FALSE(shader->GetSubProgramBlob(1, entry, length));
    EXPECT_STREQ(shader->GetName(), "Test/Blobs");
    EXPECT_TRUE(shader->IsBaked());
    DestroyShader(shader);
    return text;
}

TEST_F(ShaderTest, TheDevicesPlatformEntryIsDecompressedWhenRead)
{
    const InMemoryTransfer::Bytes both = WriteShaderWithBlobs({9, 14});
    const InMemoryTransfer::Bytes glesOnly = WriteShaderWithBlobs({9});
    {
        ScopedMainRecordingDevice metal(4);
        LogCapture log;
        EXPECT_EQ(ReadEntry0(both), "metal");
        EXPECT_EQ(log.GetCount(), 0u);
        // This device wants platform 14. The stream holds only 9, so that entry is used instead
        // and the mismatch is logged, while the read above with both entries logs nothing.
        EXPECT_EQ(ReadEntry0(glesOnly), "gles");
        EXPECT_TRUE(log.Contains("Desired shader compiler platform 14 is not available in shader blob"));
    }
    {
        ScopedMainRecordingDevice gles(3);
        EXPECT_EQ(ReadEntry0(both), "gles");
        // With the null renderer kind the entry for 14, listed first, is read even though the same
        // device took the one for 9 before, and nothing is logged.
        gles->SetRendererKind(kGfxRendererNull);
        LogCapture log;
        EXPECT_EQ(ReadEntry0(WriteShaderWithBlobs({14, 9})), "metal");
        EXPECT_EQ(log.GetCount(), 0u);
        EXPECT_EQ(ReadEntry0(WriteShaderWithBlobs({})), "<none>");
    }
}

TEST_F(ShaderTest, TheParsedFormsNameIsTheShadersName)
{
    ScopedMainRecordingDevice device;
    Shader* named = NewShader(ShaderOf("Foo", {SubShaderOf({NormalPass("P", nullptr)})}));
    // While the parsed form exists, its name wins over one set on the object. Parsing drops the
    // form, so "Foo" has to be carried over to outlast it.
    named->SetName("Other");
    EXPECT_STREQ(named->GetName(), "Foo");
    named->ParseIfNeeded();
    EXPECT_EQ(named->GetParsedForm(), nullptr);
    EXPECT_STREQ(named->GetName(), "Foo");
    DestroyShader(named);

    // An empty parsed name does not replace the name set on the object.
    Shader* unnamed = NewShader(ShaderOf("", {SubShaderOf({NormalPass("P", nullptr)})}));
    unnamed->SetName("Kept");
    unnamed->ParseIfNeeded();
    EXPECT_STREQ(unnamed->GetName(), "Kept");
    DestroyShader(unnamed);
}

TEST_F(ShaderTest, ARecheckThatRemovesEverySubshaderResetsInTheSameCall)
{
    ScopedMainRecordingDevice device;
    // The capability has to be on before the build, because the pass's blend operation depends on
    // it and the shader must start with one supported subshader.
    GetGraphicsCaps().hasBlendMinMax = true;
    SerializedPass pass = NormalPass("P", nullptr);
    pass.m_State.rtBlend[0].blendOp.val = 3.0f;
    Shader* shader = BuildShader(ShaderOf("Test/Recheck", {SubShaderOf({pass})}));
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    ASSERT_EQ(shader->GetRuntimeShader()->m_SubShaders.size(), 1u);
    // The device loses min/max blending: the recheck drops the subshader, the reset follows.
    GetGraphicsCaps().hasBlendMinMax = false;
    // Both requests are queued before the system runs, so a single call has to work off the
    // recheck and the reset together.
    Shader::ScheduleSupportRecheck(shader);
    Shader::ScheduleResetToDefault(shader);
    // Worked off by the player-loop system.
    InstallShaderHandleErrorsSystem(true);
    EXPECT_STREQ(GetPlayerLoopSystemName(kPostLateUpdateShaderHandleErrors), "PostLateUpdate/ShaderHandleErrors");
    // The function is taken from the player-loop table and called by hand, which also shows that
    // installing the system filled the slot.
    PlayerLoopUpdateFunction system = GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateShaderHandleErrors];
    ASSERT_NE(system, nullptr);
    system();
    InstallShaderHandleErrorsSystem(false);
    EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateShaderHandleErrors], nullptr);
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    EXPECT_FALSE(shader->IsSupported());
    DestroyShader(shader);
}

// A render job on another thread queues a shader for the main thread, which resets it at its next
// HandleShaderErrors and not before.
TEST_F(ShaderTest, AResetQueuedOnAnotherThreadWaitsForTheMainThread)
{
    ScopedMainRecordingDevice device;
    Shader* shader = BuildShader(ShaderOf("Test/QueuedReset", {SubShaderOf({NormalPass("P", nullptr)})}));
    // Kept to show that queueing alone leaves the runtime shader in place.
    Qarn::RuntimeShader* runtime = shader->GetRuntimeShader();
    ASSERT_NE(runtime, nullptr);
    std::thread job([shader] { Shader::ScheduleResetToDefault(shader); });
    // Joined before the check, so the request is certainly queued and only the main thread's part
    // is still to come.
    job.join();
    EXPECT_EQ(shader->GetRuntimeShader(), runtime);
    Shader::HandleShaderErrors();
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    DestroyShader(shader);
}

TEST_F(ShaderTest, TheShadowCasterPassIsFoundAndCached)
{
    ScopedMainRecordingDevice device;
    SerializedSubShader noCaster = SubShaderOf({NormalPass("A", nullptr)});
    SerializedSubShader withCaster = SubShaderOf({NormalPass("B", nullptr), NormalPass("C", "SHADOWCASTER")});
    Shader* shader = BuildShader(ShaderOf("Test/Caster", {noCaster, withCaster}));
    int32_t index = -1;
    // The search starts at subshader 0, finds no caster there and goes on to the next, where C is
    // pass 1. The index counts passes within the subshader that holds the pass.
    Qarn::Pass* fromFirst = shader->GetShadowCasterPassToUse(0, index);
    ASSERT_NE(fromFirst, nullptr);
    EXPECT_STREQ(fromFirst->m_Name.c_str(), "C");
    EXPECT_EQ(index, 1);
    // Asking from subshader 1 has to give the same pass object, not a second one.
    EXPECT_EQ(shader->GetShadowCasterPassToUse(1, index), fromFirst);
    // The tag sits on a pass, and SubShaderOf sets no subshader tags, so the search over
    // subshaders answers -1.
    EXPECT_EQ(shader->GetSubShaderWithTagValue(kShaderTagLightMode, kShaderTagShadowCaster), -1);
    DestroyShader(shader);
}

// A shader made in the mode, registered as its maker would: mode 2 under the creation lock, mode
// 1 handed over to the main thread afterwards.
Shader* ProduceShader(ObjectCreationMode mode, InstanceID id = kInstanceIDNone)
{
    if (mode == kCreateObjectDefaultNoLock)
        LockObjectCreation();
    Object* object = Object::Produce(nullptr, Shader::GetClassType(), id, kMemBaseObject, mode);
    if (mode == kCreateObjectDefaultNoLock)
        UnlockObjectCreation();
    if (mode == kCreateObjectFromNonMainThread)
        Object::RegisterInstanceIDLocked(object);
    return static_cast<Shader*>(object);
}

// The error shader made in place of the built-in resource, so its runtime shader is the default
// one. Its first subshader has no shadow-caster pass of its own: a shader on the default answers
// the one it cached, pass 1 of the second subshader.
class ShaderOnTheDefaultRuntimeShaderTest : public ShaderTest
{
  protected:
    ShaderOnTheDefaultRuntimeShaderTest()
    {
        // The order matters: the built-in resources are registered once the persistent manager
        // exists, and only then can the resource's ID be found. The shader made under that ID is
        // what LoadDefaultShaders meets in place of the resource.
        CreatePersistentManager();
        RegisterBuiltinResources(GetBuiltinResourceManager());
        const InstanceID id =
            GetBuiltinResourceManager().FindInstanceID(Shader::GetClassType(), "Internal-ErrorShader.shader");
        m_ErrorShader = ProduceShader(kCreateObjectDefault, id);
        *m_ErrorShader->GetParsedForm() = ShaderOf(
            "Hidden/InternalErrorShader", {SubShaderOf({NormalPass("A", nullptr)}),
                                           SubShaderOf({NormalPass("B", nullptr), NormalPass("C", "SHADOWCASTER")})});
        // Built before LoadDefaultShaders runs, so its runtime shader is ready to become the
        // default one.
        m_ErrorShader->OnCreatedOrLoadedOnLoadingThread();
        m_ErrorShader->OnCreatedOrLoaded(0);
        Shader::LoadDefaultShaders();
    }
    ~ShaderOnTheDefaultRuntimeShaderTest() override
    {
        // The default shaders are unloaded before the error shader they rely on is destroyed, and
        // the managers go last.
        Shader::UnloadDefaultShaders();
        DestroyShader(m_ErrorShader);
        DestroyBuiltinResources(GetBuiltinResourceManager());
        DestroyPersistentManager();
    }

    // Outlasts the destructor's body, so the error shader is destroyed while the device still
    // exists.
    ScopedMainRecordingDevice m_Device;
    Shader* m_ErrorShader = nullptr;
};

// Made on a loading thread, a shader leaves the shared default runtime shader alone and has no
// shadow-caster pass until the main-thread hook builds it; made in another mode it runs PostLoad
// at once.
TEST_F(ShaderOnTheDefaultRuntimeShaderTest, OnlyAShaderMadeOffTheMainThreadSkipsPostLoadWhenConstructed)
{
    Qarn::RuntimeShader* fallback = Shader::GetDefaultRuntimeShader();
    ASSERT_NE(fallback, nullptr);
    // Confirms the setup: the default runtime shader is the error shader's own, so changes made
    // through fallback below reach the object that unbuilt shaders share.
    ASSERT_EQ(m_ErrorShader->GetRuntimeShader(), fallback);
    struct Case
    {
        ObjectCreationMode mode;
        bool postLoaded;
    };
    for (const Case& c : {Case{kCreateObjectDefault, true}, Case{kCreateObjectFromNonMainThread, false},
                          Case{kCreateObjectDefaultNoLock, true}})
    {
        SCOPED_TRACE(c.mode);
        // PostLoad picks the active subshader again.
        fallback->m_ActiveSubShaderIndex = 1;
        Shader* shader = ProduceShader(c.mode);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetRuntimeShader(), fallback);
        // The 1 set above is a marker. PostLoad picks the first subshader and turns it back to 0;
        // a shader made off the main thread leaves it at 1.
        EXPECT_EQ(fallback->m_ActiveSubShaderIndex, c.postLoaded ? 0 : 1);
        int32_t index = -1;
        // After PostLoad the shader has cached C, pass 1 of the default's second subshader,
        // although the search starts at subshader 0. Without PostLoad nothing has been cached yet.
        Qarn::Pass* cached = shader->GetShadowCasterPassToUse(0, index);
        if (c.postLoaded)
        {
            ASSERT_NE(cached, nullptr);
            EXPECT_STREQ(cached->m_Name.c_str(), "C");
            EXPECT_EQ(index, 1);
        }
        else
        {
            EXPECT_EQ(cached, nullptr);
            // The index is written even when there is no pass: it goes from -1 to 0.
            EXPECT_EQ(index, 0);
        }

        // Read and built, each shader finds its own pass.
        *shader->GetParsedForm() = ShaderOf(
            "Test/Made", {SubShaderOf({NormalPass("D", nullptr)}), SubShaderOf({NormalPass("E", "SHADOWCASTER")})});
        // The same two hooks follow in all three modes, so a shader that skipped PostLoad ends up
        // like the others.
        shader->OnCreatedOrLoadedOnLoadingThread();
        shader->OnCreatedOrLoaded(0);
        ASSERT_NE(shader->GetRuntimeShader(), fallback);
        Qarn::Pass* own = shader->GetShadowCasterPassToUse(0, index);
        ASSERT_NE(own, nullptr);
        // The pass cached from the default has been replaced by the shader's own. E is in the
        // second subshader but is its first pass, hence index 0.
        EXPECT_STREQ(own->m_Name.c_str(), "E");
        EXPECT_EQ(index, 0);
        DestroyShader(shader);
    }
    fallback->m_ActiveSubShaderIndex = 0;
}
} // namespace
