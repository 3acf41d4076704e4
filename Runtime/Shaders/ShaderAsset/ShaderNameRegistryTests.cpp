/*
 * Checks how shader names resolve to shader objects: the table of renamed shaders, look-up by name
 * through the script mapper, look-up for references, and reading the mapper back from a stream.
 * The fixture puts a mapper of its own in the manager context, and Register adds shaders to it
 * under chosen names. Registered shaders are not built, which lets a test observe that a look-up
 * parses one.
 */
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace ShaderTest;

class ShaderNameRegistryTest : public testing::Test
{
  protected:
    ShaderNameRegistryTest()
    {
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(nullptr, ScriptMapper::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // The manager found in the context is kept before it is replaced, because the destructor
        // has to put the same pointer back.
        m_Saved = GetManagerFromContext(kScriptMapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        // A pass context that already exists is left alone; m_OwnsContext records whether the
        // destructor has one to destroy.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
    }
    ~ShaderNameRegistryTest() override
    {
        // The shaders go while the mapper is still in the context and the pass context still
        // exists. The mapper is then taken out of the context before it is destroyed, so the
        // context does not keep a dead pointer.
        for (Shader* shader : m_Shaders)
            DestroyShader(shader);
        SetManagerPtrInContext(kScriptMapper, m_Saved);
        DestroySingleObject(m_Mapper);
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
    }
    // Puts the name in the parsed form and in the mapper's index alike. The fixture destroys the
    // shader, and the same name may be registered more than once.
    Shader* Register(const char* name, int32_t hideFlags = 0)
    {
        Shader* shader = NewShader(ShaderOf(name, {SubShaderOf({NormalPass("P", nullptr)})}));
        shader->SetHideFlags(hideFlags);
        m_Shaders.push_back(shader);
        m_Mapper->GetShaders().Add(shader->GetInstanceID(), EngineString(name));
        return shader;
    }

    // As a member it exists before the constructor's body runs and goes after the destructor's
    // body, so it outlasts the shaders and the mapper.
    ScopedMainRecordingDevice m_Device;
    ScriptMapper* m_Mapper = nullptr;
    GameManager* m_Saved = nullptr;
    std::vector<Shader*> m_Shaders;
    bool m_OwnsContext = false;
};

TEST(ShaderNameUpdates, OldNamesMapToTheirCurrentNamesByteForByte)
{
    struct Case
    {
        const char* old;
        const char* current;
    };
    for (const Case& c :
         {Case{"Diffuse", "Legacy Shaders/Diffuse"}, Case{" Diffuse", "Legacy Shaders/Diffuse"},
          Case{"Transparent/Cutout/Bumped Diffuse", "Legacy Shaders/Transparent/Cutout/Bumped Diffuse"},
          Case{"RenderFX/Skybox", "Skybox/6 Sided"},
          Case{"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"}})
    {
        const char* updated = GetUpdatedShaderName(EngineString(c.old));
        ASSERT_NE(updated, nullptr) << c.old;
        EXPECT_STREQ(updated, c.current);
    }
    // Matching is case-sensitive, and a name that is already current gives null rather than
    // itself.
    EXPECT_EQ(GetUpdatedShaderName(EngineString("diffuse")), nullptr);
    EXPECT_EQ(GetUpdatedShaderName(EngineString("Legacy Shaders/Diffuse")), nullptr);
}

TEST_F(ShaderNameRegistryTest, FindShaderUsesTheIndexThenTheUpdatedName)
{
    Shader* legacy = Register("Legacy Shaders/Diffuse");
    EXPECT_EQ(LookUpRegistered(legacy->GetInstanceID()), legacy) << legacy->GetInstanceID();
    EXPECT_EQ(m_Mapper->GetShaders().m_ObjectToName.size(), 1u);
    // Only the current name was registered, so "Diffuse" is found by way of its updated name.
    // "diffuse" has neither an entry nor an update and gives null.
    EXPECT_EQ(m_Mapper->FindShader(EngineString("Diffuse")), legacy);
    EXPECT_EQ(m_Mapper->FindShader(EngineString("Legacy Shaders/Diffuse")), legacy);
    EXPECT_EQ(m_Mapper->FindShader(EngineString("diffuse")), nullptr);
}

TEST_F(ShaderNameRegistryTest, AHiddenCopyReplacesNoCandidateButAVisibleOneDoes)
{
    Shader* visible = Register("Test/Twice");
    // With hide flags 61 the second shader does not displace the first; the third, with flags 0,
    // does.
    Register("Test/Twice", 61);
    EXPECT_EQ(m_Mapper->FindShader(EngineString("Test/Twice")), visible);
    Shader* later = Register("Test/Twice");
    EXPECT_EQ(m_Mapper->FindShader(EngineString("Test/Twice")), later);
}

TEST_F(ShaderNameRegistryTest, ReferencesSearchTheListOrTheRegistry)
{
    Shader* base = Register("Test/Base");
    std::vector<InstanceID> dependencies;
    // With true, only the dependency list is searched, and it is still empty. With false, the
    // registry is searched and the hit is added to the list, once even when it is looked up twice.
    EXPECT_EQ(FindShaderForReference(EngineString("Test/Base"), dependencies, true), nullptr);
    EXPECT_EQ(FindShaderForReference(EngineString("Test/Base"), dependencies, false), base);
    EXPECT_EQ(FindShaderForReference(EngineString("Test/Base"), dependencies, false), base);
    ASSERT_EQ(dependencies.size(), 1u);
    // The look-up parsed the shader.
    EXPECT_NE(base->GetRuntimeShader(), nullptr);
    // The earlier look-up left the shader's ID in the list, so the search limited to the list now
    // succeeds.
    EXPECT_EQ(FindShaderForReference(EngineString("Test/Base"), dependencies, true), base);
    EXPECT_EQ(FindShaderForReference(EngineString("Test/Missing"), dependencies, false), nullptr);
}

TEST_F(ShaderNameRegistryTest, ReadingKeepsTheFirstNameOfAShaderAndRebuildsTheIndex)
{
    Shader* first = Register("Test/A");
    Shader* second = Register("Test/B");
    auto write = [this](auto& transfer) { m_Mapper->TransferFields(transfer); };
    // The size, 4 + 2 * 24 + 4 = 56 bytes, is asserted because the patch uses fixed offsets: it
    // copies 4 bytes from offset 4, in the first entry's reference, to offset 28, in the second's.
    InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(write);
    // count, then per entry the reference (4 + 8 bytes) and the 6-byte name padded to 8.
    ASSERT_EQ(bytes.size(), 4u + 2 * (12 + 4 + 8) + 4u);
    // Make the second entry name the first shader too.
    std::memcpy(bytes.data() + 4 + 24, bytes.data() + 4, 4);

    auto* read = static_cast<ScriptMapper*>(
        Object::Produce(nullptr, ScriptMapper::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    auto readInto = [read](auto& transfer) { read->TransferFields(transfer); };
    InMemoryTransfer::ReadStreamOf(bytes, readInto);
    ASSERT_EQ(read->GetShaders().m_ObjectToName.size(), 1u);
    // The entry written first belongs to the shader with the lower instance ID, so the expected
    // name is worked out from the IDs.
    const bool firstIsA = first->GetInstanceID() < second->GetInstanceID();
    EXPECT_STREQ(read->GetShaders().m_ObjectToName.begin()->second.c_str(), firstIsA ? "Test/A" : "Test/B");
    // This mapper was filled by the transfer alone, so finding the shader by name shows that the
    // name index was rebuilt.
    EXPECT_EQ(read->FindShader(EngineString(firstIsA ? "Test/A" : "Test/B")), firstIsA ? first : second);
    DestroySingleObject(read);
}
} // namespace
