/*
 * Checks the stored form of Material by sending materials through in-memory streams and comparing
 * bytes, property maps and the type tree. Write and Read wrap the two directions, and Read
 * finishes with the same OnCreatedOrLoaded call a loaded object gets. The Old structs produce the
 * earlier key layout by hand, which is then read back with its type tree. Tests that need a shader
 * take it from Fixture, and they destroy their materials before the fixture goes away.
 */
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

namespace
{
using ShaderTest::Name;

// The order of the members matters: the device is made before the shader is built, and the
// destructor body destroys the shader while the device still exists.
struct Fixture
{
    ScopedMainRecordingDevice device;
    Shader* shader = ShaderTest::BuildShader(MaterialTestData::ParsedMaterialShader("Test/MaterialTransfer"));
    ~Fixture() { ShaderTest::DestroyShader(shader); }
};

// Cleanup has to run first, while the object still exists.
void Destroy(Material* material)
{
    material->CleanupOnMainThread();
    DestroySingleObject(material);
}

// Bypasses CreateMaterial, so the object has been given neither a shader nor the properties of
// one.
Material* NewUnbuilt()
{
    return static_cast<Material*>(
        Object::Produce(nullptr, Material::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Takes a non-const material because writing one that was never built adds its shader's defaults
// to its sheet.
InMemoryTransfer::Bytes Write(Material& material)
{
    return InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(material, transfer); });
}

// OnCreatedOrLoaded comes after the stream has been read, so it sees the loaded fields. The caller
// owns the result and must pass it to Destroy.
Material* Read(const InMemoryTransfer::Bytes& bytes)
{
    Material* material = NewUnbuilt();
    InMemoryTransfer::ReadStreamOf(bytes, [&](auto& transfer) { TransferObjectRoot(*material, transfer); });
    material->OnCreatedOrLoaded(0);
    return material;
}

// Two materials get the same changes in opposite order and must write equal bytes; a material read
// from those bytes must then hold the same state.
TEST(MaterialTransfer, TheStoredFormDoesNotDependOnTheOrderOfChanges)
{
    Fixture fixture;
    Material* first = Material::CreateMaterial(fixture.shader, 0);
    first->SetFloat(Name("_Glossiness"), 0.5f);
    first->SetColor(Name("_Color"), ColorRGBAf(0.5f, 0.25f, 1, 1));
    first->EnableKeyword("MAT_KEY");
    first->SetTagOverride(ShaderTagNameToID("Queue"), ShaderTagNameToID("Geometry"));
    first->SetPassEnabled(ShaderTagNameToID("ShadowCaster"), false);
    // Names registered in the other order get the other ids.
    FastPropertyName late("_ZLate");
    FastPropertyName early("_AEarly");
    // The two values differ, so finding 2 under early after the round trip shows that sorting by
    // name kept each value with its own name.
    first->GetSavedProperties().m_Floats[late.index] = 1;
    first->GetSavedProperties().m_Floats[early.index] = 2;

    Material* second = Material::CreateMaterial(fixture.shader, 0);
    second->SetPassEnabled(ShaderTagNameToID("ShadowCaster"), false);
    second->SetTagOverride(ShaderTagNameToID("Queue"), ShaderTagNameToID("Geometry"));
    second->EnableKeyword("MAT_KEY");
    second->SetColor(Name("_Color"), ColorRGBAf(0.5f, 0.25f, 1, 1));
    second->SetFloat(Name("_Glossiness"), 0.5f);
    second->GetSavedProperties().m_Floats[early.index] = 2;
    second->GetSavedProperties().m_Floats[late.index] = 1;

    const InMemoryTransfer::Bytes bytes = Write(*first);
    EXPECT_EQ(bytes, Write(*second));
    WriteFuzzSeed("material", bytes);

    Material* read = Read(bytes);
    EXPECT_EQ(read->GetShaderInstanceID(), fixture.shader->GetInstanceID());
    EXPECT_EQ(read->GetFloat(Name("_Glossiness")), 0.5f);
    EXPECT_TRUE(read->IsKeywordEnabled("MAT_KEY"));
    EXPECT_EQ(read->GetSavedProperties().m_Floats.at(early.index), 2.0f);
    ASSERT_EQ(read->PeekSharedMaterialData()->tagMap.size(), 1u);
    // ASSERT ends the test when the list is empty, so the index 0 below is never out of range.
    ASSERT_EQ(read->PeekSharedMaterialData()->disabledPasses.size(), 1u);
    EXPECT_EQ(read->PeekSharedMaterialData()->disabledPasses[0], ShaderTagNameToID("ShadowCaster"));
    // Writing the loaded material again covers stored fields the checks above do not name, such as
    // the colour and the value of the tag.
    EXPECT_EQ(Write(*read), bytes);
    for (Material* material : {first, second, read})
        Destroy(material);
}

// A material that has a shader but an empty sheet must write the same bytes as one built from that
// shader.
TEST(MaterialTransfer, AMaterialNeverBuiltWritesEveryDefaultOfItsShader)
{
    Fixture fixture;
    Material* unbuilt = NewUnbuilt();
    Material* built = Material::CreateMaterial(fixture.shader, 0);
    built->SetName("");
    built->SetTagOverride(ShaderTagNameToID("RenderType"), 0);
    // Only the shader reference set, as a reference remap would leave it.
    auto setShader = [&](auto& transfer) { TransferObjectRoot(*unbuilt, transfer); };
    InMemoryTransfer::Bytes stub = Write(*built);
    // Reads the bytes of the built material but leaves out the OnCreatedOrLoaded call that Read
    // makes, so the shader reference is set without the build step.
    InMemoryTransfer::ReadStreamOf(stub, setShader);
    // Empties what the read has just loaded, so the properties counted below can only have been
    // added by Write.
    unbuilt->GetSavedProperties().Clear();
    const InMemoryTransfer::Bytes written = Write(*unbuilt);
    EXPECT_EQ(unbuilt->GetSavedProperties().m_Floats.count(Name("_Glossiness").index), 1u);
    EXPECT_EQ(unbuilt->GetSavedProperties().m_Colors.count(Name("_Color").index), 1u);
    EXPECT_EQ(unbuilt->GetSavedProperties().m_TexEnvs.count(Name("_MainTex").index), 1u);
    EXPECT_EQ(written, stub);
    Destroy(unbuilt);
    Destroy(built);
}

// The older layout: each key a "FastPropertyName" record holding "name".
struct OldKey
{
    EngineString name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("name", name); }
};
struct OldFloat
{
    OldKey first;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
};
// Has the same three maps in the same order as the current sheet; only the version and the shape
// of the keys differ.
struct OldSheet
{
    std::vector<OldFloat> floats;
    static const char* GetTypeString() { return "VorunPropertySheet"; }
    template <typename T> void Transfer(T& transfer)
    {
        // This version makes the reader choose record keys, since it tests for a stored version of
        // at most 2. With 3 it would look for a plain string under "first".
        transfer.SetVersion(2);
        // Used for both other maps. It has no elements, so its float pairs add no element data to
        // the stream.
        std::vector<OldFloat> none;
        transfer.TransferContainer("m_TexEnvs", "map", none);
        transfer.TransferContainer("m_Floats", "map", floats);
        transfer.TransferContainer("m_Colors", "map", none);
    }
};
// With m_SavedProperties as the only field, the read also meets data that lacks the shader,
// keywords, tags and passes.
struct OldMaterial
{
    OldSheet sheet;
    static const char* GetTypeString() { return "Material"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("m_SavedProperties", sheet); }
};

TEST(MaterialTransfer, RecordKeysOfOlderFilesLoadIntoTheSameMaps)
{
    Fixture fixture;
    OldMaterial old;
    // Three entries with two distinct names: the second "_Glossiness", 0.9, must lose to the
    // first, 0.5, which leaves a map of two.
    old.sheet.floats = {
        {{EngineString("_Glossiness")}, 0.5f}, {{EngineString("_Glossiness")}, 0.9f}, {{EngineString("_Other")}, 2.0f}};
    // Tree and bytes come from the same object, so the tree describes exactly the layout that the
    // checked read has to follow.
    const TypeTree tree = InMemoryTransfer::BuildTree(old);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(old);
    Material* material = NewUnbuilt();
    InMemoryTransfer::ReadCheckedOf(tree, bytes, [&](auto& transfer) { TransferObjectRoot(*material, transfer); });
    const auto& floats = material->GetSavedProperties().m_Floats;
    ASSERT_EQ(floats.size(), 2u);
    // A repeated name keeps its first entry.
    EXPECT_EQ(floats.at(Name("_Glossiness").index), 0.5f);
    EXPECT_EQ(floats.at(Name("_Other").index), 2.0f);
    Destroy(material);
}

TEST(MaterialTransfer, TheTypeTreeHasTheStoredFields)
{
    Fixture fixture;
    Material* material = Material::CreateMaterial(fixture.shader, 0);
    TypeTree tree;
    BuildTypeTreeForObject(*material, tree, 0);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    // Fields are looked up as name and type joined by a colon; ":v6" and ":v3" are the versions of
    // the material and its property sheet. Changing a version, name or type in the layout means
    // changing this list too.
    for (const char* field : {"m_Shader:PPtr<Shader>", "m_ShaderKeywords:string", "m_LightmapFlags:unsigned int",
                              "stringTagMap:map", "disabledShaderPasses:vector", "m_SavedProperties:VorunPropertySheet",
                              "m_TexEnvs:map", "m_Texture:PPtr<Texture>", "m_Colors:map", ":v6", ":v3"})
        EXPECT_NE(described.find(field), std::string::npos) << field;
    Destroy(material);
}
} // namespace
