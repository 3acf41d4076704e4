/*
 * Tests the path from a JSON description of a material to its stored bytes and back to a live
 * object. Most tests go through the folder builder, so parsing, the material builder and the
 * "fields" step run together, while one calls the builder directly and hands its bytes on as a
 * fuzz seed. The helpers form a chain: one wraps a material in a full description, the next builds
 * the files, and the last picks out the global assets file. The load test creates and destroys its
 * own persistent manager.
 */
#include "Tools/DataWriter/MaterialDescription.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The argument is pasted in unparsed as the value of "material", so a case can also pass something
// that is not an object, such as [].
std::string Description(const std::string& material)
{
    return R"({"globalAssets": [{"class": "Material", "id": 2, "fields": {"m_Name": "Tinted"}, "material": )" +
           material + "}]}";
}

// Stops at the first step that fails, with its message in error; files is filled by the second
// step.
bool Build(const std::string& text, std::vector<DataFolderFile>& files, std::string& error)
{
    DescriptionDocument document;
    if (!document.Parse(text.c_str(), "materials.json", error))
        return false;
    return BuildDataFolder(document.Root(), DataFolderOptions(), files, error);
}

// A failed build is only recorded here and the search still runs, so a caller gets an empty vector
// when the file is absent and has to check for that.
std::vector<uint8_t> GlobalAssets(const std::string& material)
{
    std::vector<DataFolderFile> files;
    std::string error;
    EXPECT_TRUE(Build(Description(material), files, error)) << error;
    for (const DataFolderFile& file : files)
    {
        if (file.name == kGlobalAssetsFileName)
            return file.bytes;
    }
    return {};
}

TEST(MaterialDescription, TheOrderOfTheDescriptionDoesNotChangeTheFile)
{
    // Names first seen here, in opposite orders, so their ids differ in order too.
    const std::vector<uint8_t> forward = GlobalAssets(R"({
        "keywords": ["MD_B", "MD_A"], "floats": {"_MdZeta": 1, "_MdAlpha": 2},
        "colors": {"_MdTint": [0.5, 0.5, 0.5, 1], "_MdBase": [1, 0, 0, 1]},
        "textures": {"_MdMain": {"scale": [2, 2]}, "_MdDetail": {"offset": [0.5, 0]}},
        "tags": {"RenderType": "Opaque", "MdTag": "On"}, "disabledPasses": ["SHADOWCASTER"]})");
    // The same content as above with the members of each object and the two keywords in reverse
    // order.
    const std::vector<uint8_t> backward = GlobalAssets(R"({
        "disabledPasses": ["SHADOWCASTER"], "tags": {"MdTag": "On", "RenderType": "Opaque"},
        "textures": {"_MdDetail": {"offset": [0.5, 0]}, "_MdMain": {"scale": [2, 2]}},
        "colors": {"_MdBase": [1, 0, 0, 1], "_MdTint": [0.5, 0.5, 0.5, 1]},
        "floats": {"_MdAlpha": 2, "_MdZeta": 1}, "keywords": ["MD_A", "MD_B"]})");
    // Two empty results would compare equal, so this check has to come before the comparison.
    ASSERT_FALSE(forward.empty());
    EXPECT_EQ(forward, backward);
}

TEST(MaterialDescription, TheBuilderWritesTheObjectsBytes)
{
    // This is the bare "material" object, without the class, id and "fields" around it, because
    // the builder is called without the folder builder.
    rapidjson::Document material;
    material.Parse(R"({"keywords": ["MD_SEED"], "floats": {"_Glossiness": 0.75, "_Extra": 3},
        "colors": {"_Color": [0.5, 0.5, 0.5, 1]}, "textures": {"_MainTex": {"scale": [2, 2], "offset": [0, 0.5]}},
        "tags": {"RenderType": "Opaque"}, "disabledPasses": ["ShadowCaster"], "renderQueue": 2450})");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildDescribedMaterial(material, bytes, error)) << error;
    EXPECT_GT(bytes.size(), 100u);
    // The seed writer takes the transfer's own byte container, hence the copy from the vector.
    WriteFuzzSeed("described", InMemoryTransfer::Bytes(bytes.begin(), bytes.end()));
}

// Round trip: build the files, write them to a temporary folder, read the object back by path and
// id, then compare it with the description.
TEST(MaterialDescription, AWrittenMaterialLoadsThroughThePersistentManager)
{
    std::vector<DataFolderFile> files;
    std::string error;
    ASSERT_TRUE(Build(Description(R"({"keywords": ["MD_KEY"], "floats": {"_MdGloss": 0.5},
        "colors": {"_MdColor": [0.5, 0.25, 1, 1]}, "textures": {"_MdTex": {"scale": [2, 3], "offset": [0.5, 0.25]}},
        "tags": {"RenderType": "Transparent"}, "disabledPasses": ["Always"], "renderQueue": 3000,
        "enableInstancing": true, "doubleSidedGI": true, "lightmapFlags": 2})"),
                      files, error))
        << error;
    ScopedTemporaryDirectory folder;
    std::string assets;
    for (const DataFolderFile& file : files)
    {
        // Each file of the build goes to disk, but only the path of the global assets file is
        // kept, since the material is looked up there.
        ASSERT_TRUE(SerializedFileWriter::WriteFile(folder / file.name, file.bytes));
        if (file.name == kGlobalAssetsFileName)
            assets = folder / file.name;
    }
    CreatePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    // 2 is the id that Description gives the material. The cast yields null if the object read is
    // of another class, which the next check catches.
    auto* material =
        dynamic_cast<Material*>(manager.ReadObject(manager.InstanceIDForPathAndLocalID(assets.c_str(), 2)));
    ASSERT_NE(material, nullptr);
    // The name comes from "fields", so this also shows that they were applied on top of the
    // material's bytes.
    EXPECT_STREQ(material->GetName(), "Tinted");
    EXPECT_STREQ(material->GetShaderKeywordsString().c_str(), "MD_KEY");
    EXPECT_TRUE(material->IsKeywordEnabled("MD_KEY"));
    const VorunPropertySheet& saved = material->GetSavedProperties();
    // The saved maps are keyed by the index of the property name. The expected values, such as 0.5
    // and 0.25, are exact in binary, so plain equality is enough.
    EXPECT_EQ(saved.m_Floats.at(FastPropertyName("_MdGloss").index), 0.5f);
    EXPECT_EQ(saved.m_Colors.at(FastPropertyName("_MdColor").index).g, 0.25f);
    EXPECT_EQ(saved.m_TexEnvs.at(FastPropertyName("_MdTex").index).m_Scale.y, 3.0f);
    EXPECT_EQ(saved.m_TexEnvs.at(FastPropertyName("_MdTex").index).m_Offset.x, 0.5f);
    EXPECT_EQ(material->GetCustomRenderQueue(), 3000);
    EXPECT_TRUE(material->GetEnableInstancingVariants());
    EXPECT_TRUE(material->GetDoubleSidedGI());
    EXPECT_EQ(material->GetLightmapFlags(), 2u);
    const SharedMaterialData* data = material->PeekSharedMaterialData();
    // The size is asserted first because the next line indexes the first entry.
    ASSERT_EQ(data->tagMap.size(), 1u);
    EXPECT_EQ(data->tagMap[0], std::make_pair(ShaderTagNameToID("RenderType"), ShaderTagNameToID("Transparent")));
    ASSERT_EQ(data->disabledPasses.size(), 1u);
    EXPECT_EQ(data->disabledPasses[0], ShaderTagNameToID("Always"));
    // The material is cleaned up, marked as not persistent and destroyed while the manager still
    // exists; the manager goes last.
    material->CleanupOnMainThread();
    Object::SetIsPersistent(material, false);
    DestroySingleObject(material);
    DestroyPersistentManager();
}

TEST(MaterialDescription, BadDescriptionsNameTheirKey)
{
    // Each row pairs a "material" value with the text expected in the error. The builder's part,
    // such as ".floats._A: expected a number", follows the path "globalAssets[0].material".
    const struct
    {
        std::string material;
        std::string error;
    } cases[] = {
        {R"({"floats": {"_A": "x"}})", "globalAssets[0].material.floats._A: expected a number"},
        {R"({"colors": {"_A": [1, 2, 3]}})", "globalAssets[0].material.colors._A: expected 4 numbers"},
        {R"({"textures": {"_A": {"tiling": [1, 1]}}})", "globalAssets[0].material.textures._A.tiling: no such key"},
        {R"({"keywords": ["A B"]})", "globalAssets[0].material.keywords: a keyword has no spaces"},
        {R"({"renderQueue": 1.5})", "globalAssets[0].material.renderQueue: expected an integer"},
        {R"({"shader": 1})", "globalAssets[0].material.shader: no such key in a material"},
        {R"([])", "globalAssets[0].material: expected an object"},
    };
    for (const auto& row : cases)
    {
        std::vector<DataFolderFile> files;
        std::string error;
        EXPECT_FALSE(Build(Description(row.material), files, error)) << row.material;
        // A substring search, so text around the path and message does not matter.
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}
} // namespace
