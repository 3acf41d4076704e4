// Shader descriptions into Shader objects: the parsed form read back through the engine's
// transfer, one LZ4 block per platform with the GL ES and Metal entries, the built-in shaders of
// the default resources, the script mapper in globalgamemanagers, and errors with their paths.
#include "Tools/DataWriter/ShaderDescription.h"

#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderFormat/GpuPrograms/CompiledProgramReader.h"
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"
#include "Runtime/Shaders/ShaderFormat/ShaderPlatformBlob.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tools/DataWriter/Base64.h"
#include "Tools/DataWriter/BuiltinDistanceFieldShader.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"
#include "Tools/DataWriter/ShaderDescriptionTestData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace DataWriterTest;
using ShaderWriterTest::kLitShader;

// A parse error is recorded without ending the test, and the result of BuildShaderObject is not
// looked at, so a caller has to check that `error` is empty before it uses the bytes.
std::vector<uint8_t> BuildFromText(const char* json, std::string& error)
{
    rapidjson::Document description;
    description.Parse(json);
    EXPECT_FALSE(description.HasParseError());
    std::vector<uint8_t> bytes;
    BuildShaderObject(description, bytes, error);
    return bytes;
}

// Owns the object ReadBack puts in it. An ASSERT that fails returns from the test function early,
// and the destructor still runs then, so no test has to tear the shader down by hand.
struct ReadShader
{
    Shader* shader = nullptr;
    ~ReadShader()
    {
        // Null when the test ended before ReadBack filled it.
        if (shader != nullptr)
        {
            // The cleanup is a call on the object, so it has to come before the object is
            // destroyed.
            shader->CleanupOnMainThread();
            DestroySingleObject(shader);
        }
    }
};

// Read through the stream read with no device: the first platform's entries.
void ReadBack(const std::vector<uint8_t>& bytes, ReadShader& read)
{
    // Produce returns a plain Object; the cast holds because the type asked for is the Shader
    // class. The object goes into `read` before the transfer starts, so it already has its owner
    // while it is being filled.
    read.shader = static_cast<Shader*>(
        Object::Produce(nullptr, Shader::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    Shader* shader = read.shader;
    const InMemoryTransfer::Bytes stored(bytes.begin(), bytes.end());
    // The lambda is generic because ReadStreamOf chooses the transfer type. The root transfer runs
    // over the same bytes the writer made, so a field written in the wrong order or size shifts
    // what is read after it.
    InMemoryTransfer::ReadStreamOf(stored, [shader](auto& transfer) { TransferObjectRoot(*shader, transfer); });
}

// Decodes one blob entry into a record the caller owns, or gives null when the shader has no entry
// at that index. Entries go variant by variant, vertex before fragment: 0 and 1 are the first
// variant's, 2 and 3 the second's.
std::unique_ptr<SerializedSubProgram> Entry(const Shader& shader, uint32_t index)
{
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!shader.GetSubProgramBlob(index, data, length))
        return nullptr;
    size_t codeOffset = 0;
    return ReadCompiledProgram(data, length, codeOffset);
}

// Built from the iterators, so the length comes from the record and a zero byte would not cut the
// text short.
std::string Code(const SerializedSubProgram& record)
{
    return std::string(record.m_ProgramCode.begin(), record.m_ProgramCode.end());
}

TEST(ShaderDescription, ParsedFormReadsBackThroughTheShaderTransfer)
{
    std::string error;
    const std::vector<uint8_t> bytes = BuildFromText(kLitShader, error);
    // Stops here on a failed build, since ReadBack would otherwise read an incomplete object.
    ASSERT_EQ(error, "");
    ReadShader read;
    ReadBack(bytes, read);
    // A reference into the shader that `read` owns, good only as long as `read` lives.
    const SerializedShader& parsed = *read.shader->GetParsedForm();
    EXPECT_STREQ(parsed.m_Name.c_str(), "Test/Lit");
    EXPECT_STREQ(read.shader->GetName(), "Test/Lit");
    EXPECT_STREQ(parsed.m_FallbackName.c_str(), "Legacy Shaders/Diffuse");
    ASSERT_EQ(parsed.m_PropInfo.m_Props.size(), 2u);
    EXPECT_EQ(parsed.m_PropInfo.m_Props[0].m_Type, kSerializedPropertyColor);
    EXPECT_FLOAT_EQ(parsed.m_PropInfo.m_Props[0].m_DefValue[1], 0.5f);
    EXPECT_STREQ(parsed.m_PropInfo.m_Props[1].m_DefTexture.m_DefaultName.c_str(), "white");
    EXPECT_EQ(parsed.m_PropInfo.m_Props[1].m_DefTexture.m_TexDim, 2);

    ASSERT_EQ(parsed.m_SubShaders.size(), 2u);
    const SerializedSubShader& first = parsed.m_SubShaders[0];
    EXPECT_EQ(first.m_LOD, 200);
    // Tag and value are both held as ids, so each side of the comparison goes through
    // ShaderTagNameToID.
    EXPECT_EQ(first.m_Tags.tags.at(ShaderTagNameToID("Queue")), ShaderTagNameToID("Geometry+1"));
    ASSERT_EQ(first.m_Passes.size(), 3u);
    const SerializedPass& pass = first.m_Passes[0];
    EXPECT_STREQ(pass.m_State.m_Name.c_str(), "FORWARD");
    EXPECT_EQ(pass.m_State.m_Tags.tags.at(ShaderTagNameToID("LIGHTMODE")), ShaderTagNameToID("FORWARDBASE"));
    EXPECT_FLOAT_EQ(pass.m_State.zTest.val, 4.0f);
    // This state comes from a material property, so its name is checked where the fixed states
    // around it are checked by `val`.
    EXPECT_STREQ(pass.m_State.zWrite.name.GetName(), "_ZWrite");
    // Checks target 3 as well as target 0, so a blend state that reached only the first target
    // would fail.
    EXPECT_FLOAT_EQ(pass.m_State.rtBlend[3].srcBlend.val, 5.0f);
    EXPECT_FLOAT_EQ(pass.m_State.rtBlend[0].destBlendAlpha.val, 10.0f);
    EXPECT_FLOAT_EQ(pass.m_State.stencilRef.val, 3.0f);
    EXPECT_FLOAT_EQ(pass.m_State.stencilOpBack.pass.val, 2.0f);
    // Use and grab passes sit in the same list as normal ones, in order. Each is told apart by
    // m_Type and carries just a name here: the pass it borrows, or the texture it grabs into.
    EXPECT_EQ(first.m_Passes[1].m_Type, kSerializedPassUse);
    EXPECT_STREQ(first.m_Passes[1].m_UseName.c_str(), "Legacy Shaders/VertexLit/SHADOWCASTER");
    EXPECT_EQ(first.m_Passes[2].m_Type, kSerializedPassGrab);
    EXPECT_STREQ(first.m_Passes[2].m_TextureName.c_str(), "_GrabTexture");

    // Per variant a vertex and a fragment record sharing the blob indices of every platform.
    const std::vector<SerializedSubProgram>& vertex = pass.programs[kProgramStageVertex].m_SubPrograms;
    const std::vector<SerializedSubProgram>& fragment = pass.programs[kProgramStageFragment].m_SubPrograms;
    ASSERT_EQ(vertex.size(), 2u);
    ASSERT_EQ(fragment.size(), 2u);
    // The index is twice the variant plus the stage, with 0 for vertex and 1 for fragment. The
    // second variant's vertex record is therefore 2 * 1 + 0 = 2, and Entry and GetSubProgramBlob
    // take the same number.
    EXPECT_EQ(vertex[0].m_BlobIndex, 0u);
    EXPECT_EQ(fragment[0].m_BlobIndex, 1u);
    EXPECT_EQ(vertex[1].m_BlobIndex, 2u);
    EXPECT_EQ(vertex[1].m_GpuProgramType, 0);
    EXPECT_EQ(vertex[1].m_ShaderHardwareTier, 1);
    EXPECT_EQ(vertex[1].m_ShaderRequirements, 1);
    // Keyword indices come from the shared ShaderKeywords table, so looking the name up here gives
    // the index the read used. The check on the first variant makes sure the keyword was not set
    // on both.
    EXPECT_TRUE(vertex[1].m_Keywords.IsEnabled(ShaderKeywords::GetOrCreateIndex("FOG_LINEAR")));
    EXPECT_FALSE(vertex[0].m_Keywords.IsEnabled(ShaderKeywords::GetOrCreateIndex("FOG_LINEAR")));
}

TEST(ShaderDescription, GlesEntriesHoldTheWholeTextInTheVertexRecord)
{
    std::string error;
    const std::vector<uint8_t> bytes = BuildFromText(kLitShader, error);
    ASSERT_EQ(error, "");
    ReadShader read;
    ReadBack(bytes, read);
    const std::unique_ptr<SerializedSubProgram> vertex = Entry(*read.shader, 0);
    const std::unique_ptr<SerializedSubProgram> fragment = Entry(*read.shader, 1);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    // Both records have the same program type although just one holds text; the Metal block below
    // differs, with a type of its own for the fragment stage.
    EXPECT_EQ(vertex->m_GpuProgramType, 4);
    EXPECT_EQ(fragment->m_GpuProgramType, 4);
    // A find result of 0 means the text starts with the string, so nothing may come before the
    // version line; GLSL ES requires #version to be first.
    EXPECT_EQ(Code(*vertex).find("#version 300 es\n#ifdef VERTEX\n"), 0u);
    EXPECT_NE(Code(*vertex).find("#ifdef FRAGMENT"), std::string::npos);
    EXPECT_EQ(Code(*fragment), "");
    // Parameters and channels are read from the vertex record, the one that also carries the
    // program text.
    ASSERT_EQ(vertex->m_VectorParams.size(), 1u);
    EXPECT_STREQ(vertex->m_VectorParams[0].m_Name.c_str(), "_Color");
    ASSERT_EQ(vertex->m_TextureParams.size(), 1u);
    EXPECT_EQ(vertex->m_TextureParams[0].m_Dim, 2);
    EXPECT_EQ(vertex->m_TextureParams[0].m_SamplerIndex, 0);
    EXPECT_EQ(vertex->m_Channels.m_SourceMap, 1);
    // A plain variant's entry is its text as it stands.
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    // Entry 2 is the vertex entry of the second variant. It is fetched raw and not through Entry,
    // because its bytes are the text itself and not a compiled record: the version line begins at
    // byte 0.
    ASSERT_TRUE(read.shader->GetSubProgramBlob(2, data, length));
    EXPECT_EQ(GetCompiledProgramType(data, length), 0u);
    EXPECT_EQ(std::string(data, data + length).find("#version 300 es"), 0u);
    // Two variants of two stages fill entries 0 to 3, so 4 is the first index past the end and the
    // call has to return false.
    EXPECT_FALSE(read.shader->GetSubProgramBlob(4, data, length));
}

TEST(ShaderDescription, EveryPlatformIsOneLz4Block)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    // The shader description is spliced in as the value of the "shader" key, so it has to be a
    // complete JSON value. The "fields" beside it are applied over the built object, which is why
    // m_Name reads "Renamed" below and not "Test/Lit".
    const std::string project = std::string(R"({"globalAssets": [{"class": "Shader", "id": 2, "shader": )") +
                                kLitShader + R"(, "fields": {"m_Name": "Renamed"}}]})";
    ASSERT_EQ(Build(project, files), "");
    const rapidjson::Document dump = DumpBytes(folder / "assets", FindFile(files, "globalgamemanagers.assets")->bytes);
    const rapidjson::Value* object = DumpedObject(dump, 2);
    ASSERT_NE(object, nullptr);
    const rapidjson::Value& fields = (*object)["fields"];
    EXPECT_STREQ(fields["m_Name"].GetString(), "Renamed");
    ASSERT_EQ(fields["platforms"].Size(), 2u);
    // 9 is OpenGL ES 3 and 14 is Metal. The position in this array is also the index into offsets,
    // compressedLengths and decompressedLengths.
    EXPECT_EQ(fields["platforms"][0].GetUint(), 9u);
    EXPECT_EQ(fields["platforms"][1].GetUint(), 14u);
    std::vector<uint8_t> blob;
    const rapidjson::Value& packed = fields["compressedBlob"]["base64"];
    // Offsets and lengths count bytes of the blob, so the base64 text of the dump has to be
    // decoded before they can be compared with it.
    ASSERT_TRUE(DecodeBase64(packed.GetString(), packed.GetStringLength(), blob));
    EXPECT_EQ(fields["offsets"][0].GetUint(), 0u);
    // The blocks lie back to back with no gap and nothing after the last. With compressed lengths
    // of 300 and 200, the offsets are 0 and 300 and the blob is 500 bytes.
    EXPECT_EQ(fields["offsets"][1].GetUint(), fields["compressedLengths"][0].GetUint());
    EXPECT_EQ(blob.size(), fields["compressedLengths"][0].GetUint() + fields["compressedLengths"][1].GetUint());
    // The Metal block: the stage texts with the Metal program types.
    std::vector<uint8_t> metal;
    // Index 1 throughout is Metal's place in the platform list. The decompressed length comes
    // first, then the compressed length and the offset.
    DecompressPlatformBlob(blob, metal, fields["decompressedLengths"][1].GetUint(),
                           fields["compressedLengths"][1].GetUint(), fields["offsets"][1].GetUint());
    ASSERT_FALSE(metal.empty());
    const uint8_t* entry = nullptr;
    uint32_t length = 0;
    size_t codeOffset = 0;
    // Entry 1 is the first variant's fragment stage, the same index as in the GL ES block, which
    // lets one parsed form serve both platforms.
    ASSERT_TRUE(GetProgramDataEntry(metal.data(), metal.size(), 1, entry, length));
    const std::unique_ptr<SerializedSubProgram> fragment = ReadCompiledProgram(entry, length, codeOffset);
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(fragment->m_GpuProgramType, 24);
    // On Metal the fragment record holds its own stage text, where the GL ES fragment record is
    // empty.
    EXPECT_EQ(Code(*fragment), "fragment main0");
}

TEST(ShaderDescription, DefaultResourcesHoldTheBuiltinShadersAndManagersTheScriptMapper)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    // The description asks only for a PreloadData object, so the shaders found below under ids 17
    // and 68 were added by the writer itself.
    ASSERT_EQ(Build(R"({"defaultResources": [{"class": "PreloadData", "id": 7}]})", files), "");
    const rapidjson::Document resources =
        DumpBytes(folder / "resources", FindFile(files, kDefaultResourcesFileName)->bytes);
    const rapidjson::Value* error = DumpedObject(resources, 17);
    const rapidjson::Value* clear = DumpedObject(resources, 68);
    ASSERT_NE(error, nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_STREQ((*error)["class"].GetString(), "Shader");
    EXPECT_STREQ((*error)["fields"]["m_ParsedForm"]["m_Name"].GetString(), "Hidden/InternalErrorShader");
    EXPECT_STREQ((*clear)["fields"]["m_ParsedForm"]["m_Name"].GetString(), "Hidden/InternalClear");
    // One pass for each combination of clearing colour, depth and stencil: 2 * 2 * 2 = 8. The
    // clear shader's own test below checks their states.
    EXPECT_EQ((*clear)["fields"]["m_ParsedForm"]["m_SubShaders"][0]["m_Passes"].Size(), 8u);

    const rapidjson::Document managers =
        DumpBytes(folder / "managers", FindFile(files, kGlobalManagersFileName)->bytes);
    // Local ids in this file start at 1 while the manager index starts at 0, hence the + 1.
    const rapidjson::Value* mapper = DumpedObject(managers, kScriptMapper + 1);
    ASSERT_NE(mapper, nullptr);
    EXPECT_STREQ((*mapper)["class"].GetString(), "ScriptMapper");
}

TEST(ShaderDescription, TheUIShadersTakeStencilColourMaskAndDepthTestFromPropertiesWithAVariantPerClipKeyword)
{
    // Looked up once, before either shader is built; the variants of both are compared against
    // these same indices.
    const int32_t clipRect = ShaderKeywords::GetOrCreateIndex("VORUN_UI_CLIP_RECT");
    const int32_t alphaClip = ShaderKeywords::GetOrCreateIndex("VORUN_UI_ALPHA_CLIP");
    for (const auto& [id, name] : {std::pair<int64_t, const char*>{10770, "UI/Default"}, {10771, "UI/DefaultETC1"}})
    {
        SCOPED_TRACE(name);
        const BuiltinShaderDescription* builtin = nullptr;
        for (const BuiltinShaderDescription& description : GetBuiltinShaderDescriptions())
            if (description.localID == id)
                builtin = &description;
        // A missing entry ends the whole test here, before the pointer is used.
        ASSERT_NE(builtin, nullptr);
        rapidjson::Document description;
        description.Parse(builtin->json);
        ASSERT_FALSE(description.HasParseError()) << description.GetErrorOffset();
        std::string error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildShaderObject(description, bytes, error)) << error;
        ReadShader read;
        ReadBack(bytes, read);
        const SerializedShader& parsed = *read.shader->GetParsedForm();
        EXPECT_STREQ(parsed.m_Name.c_str(), name);
        // Held as std::string so that std::find compares the characters with the wanted literals
        // and not their addresses.
        std::vector<std::string> properties;
        for (const SerializedProperty& property : parsed.m_PropInfo.m_Props)
            properties.push_back(property.m_Name.c_str());
        for (const char* wanted : {"_MainTex", "_Color", "_StencilRef", "_StencilOp", "_StencilCompare",
                                   "_StencilReadMask", "_StencilWriteMask", "_ColorWriteMask", "_UseAlphaClip"})
            EXPECT_NE(std::find(properties.begin(), properties.end(), wanted), properties.end()) << wanted;
        // Compared as two booleans, so it fails both when 10771 lacks the alpha texture and when
        // 10770 has it.
        EXPECT_EQ(std::find(properties.begin(), properties.end(), "_AlphaTex") != properties.end(), id == 10771);

        ASSERT_EQ(parsed.m_SubShaders.size(), 1u);
        ASSERT_EQ(parsed.m_SubShaders[0].m_Passes.size(), 1u);
        const SerializedPass& pass = parsed.m_SubShaders[0].m_Passes[0];
        const SerializedShaderState& state = pass.m_State;
        // A state driven by a property keeps the property's name in place of a fixed value, and
        // names are compared by index. A state stored as a plain number would fail here even if
        // the number were right.
        EXPECT_EQ(state.zTest.name.index, ShaderTest::Name("vorun_GUIZTestMode").index);
        EXPECT_EQ(state.rtBlend[0].colMask.name.index, ShaderTest::Name("_ColorWriteMask").index);
        EXPECT_EQ(state.stencilRef.name.index, ShaderTest::Name("_StencilRef").index);
        EXPECT_EQ(state.stencilReadMask.name.index, ShaderTest::Name("_StencilReadMask").index);
        EXPECT_EQ(state.stencilWriteMask.name.index, ShaderTest::Name("_StencilWriteMask").index);
        EXPECT_EQ(state.stencilOp.comp.name.index, ShaderTest::Name("_StencilCompare").index);
        EXPECT_EQ(state.stencilOp.pass.name.index, ShaderTest::Name("_StencilOp").index);
        EXPECT_FLOAT_EQ(state.zWrite.val, 0.0f);

        const std::vector<SerializedSubProgram>& vertex = pass.programs[kProgramStageVertex].m_SubPrograms;
        // Two independent keywords give 2 * 2 = 4 variants.
        ASSERT_EQ(vertex.size(), 4u);
        for (size_t i = 0; i < vertex.size(); ++i)
        {
            // The variant number is read as bits: bit 0 is the clip rectangle and bit 1 the alpha
            // clip. Variant 0 has neither keyword, 1 the rectangle, 2 the alpha clip and 3 both,
            // so the order of variants in the description matters.
            EXPECT_EQ(vertex[i].m_Keywords.IsEnabled(clipRect), (i & 1) != 0) << i;
            EXPECT_EQ(vertex[i].m_Keywords.IsEnabled(alphaClip), (i & 2) != 0) << i;
        }
    }
}

TEST(ShaderDescription, TheClearShaderPassesClearColourDepthAndStencilByBits)
{
    rapidjson::Document description;
    // Taken by its place in the list, unlike the UI shaders, which are found by id. Putting
    // another shader ahead of it would make this test read the wrong description.
    description.Parse(GetBuiltinShaderDescriptions()[1].json);
    std::string error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildShaderObject(description, bytes, error)) << error;
    ReadShader read;
    ReadBack(bytes, read);
    const std::vector<SerializedPass>& passes = read.shader->GetParsedForm()->m_SubShaders[0].m_Passes;
    ASSERT_EQ(passes.size(), 8u);
    // The pass number is a bit set: 1 for colour, 2 for depth, 4 for stencil. Pass 5 is 4 + 1, so
    // its colour mask is 15, its depth write 0 and its stencil pass operation 2.
    for (int i = 0; i < 8; ++i)
    {
        const SerializedShaderState& state = passes[static_cast<size_t>(i)].m_State;
        EXPECT_FLOAT_EQ(state.rtBlend[0].colMask.val, (i & 1) != 0 ? 15.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(state.zWrite.val, (i & 2) != 0 ? 1.0f : 0.0f) << i;
        // Does not depend on the bits: the depth test is the same in all eight passes.
        EXPECT_FLOAT_EQ(state.zTest.val, 8.0f) << i;
        EXPECT_FLOAT_EQ(state.stencilOp.pass.val, (i & 4) != 0 ? 2.0f : 0.0f) << i;
    }
}

// Each case goes through the full folder build, so the expected path starts at globalAssets and
// names each key and array index down to the bad value.
TEST(ShaderDescription, BadDescriptionsAreReportedWithTheirPath)
{
    const struct
    {
        // Spliced in as the value of the "shader" key, so each text must be valid JSON by itself;
        // the faults are in the meaning and not the syntax. For a platform named twice, the path
        // points at the second one, index 1.
        const char* shader;
        const char* error;
    } cases[] = {
        {R"([])", "globalAssets[0].shader: expected a shader description object"},
        {R"({"nmae": "x"})", "globalAssets[0].shader.nmae: no such key in this description"},
        {R"({"platforms": [11]})", "globalAssets[0].shader.platforms[0]: expected 9 (OpenGL ES 3) or 14 (Metal)"},
        {R"({"platforms": [9, 9]})", "globalAssets[0].shader.platforms[1]: platform named twice"},
        {R"({"subShaders": [{"passes": [{"type": "other"}]}]})",
         "globalAssets[0].shader.subShaders[0].passes[0].type: expected normal, use or grab"},
        {R"({"subShaders": [{"passes": [{"type": "use"}]}]})",
         "globalAssets[0].shader.subShaders[0].passes[0].use: a use-pass names \"Shader/PASS\""},
        {R"({"subShaders": [{"passes": [{"state": {"zTest": "Always"}}]}]})",
         "globalAssets[0].shader.subShaders[0].passes[0].state.zTest: expected a number or \"[_Property]\""},
        {R"({"subShaders": [{"passes": [{"variants": [{"channels": [[0]]}]}]}]})",
         "globalAssets[0].shader.subShaders[0].passes[0].variants[0].channels[0]: expected [source, target]"},
        {R"({"subShaders": [{"passes": [{"variants": [{"glsl": [1]}]}]}]})",
         "globalAssets[0].shader.subShaders[0].passes[0].variants[0].glsl[0]: expected a line of text"},
        {R"({"properties": [{"type": "Colour"}]})",
         "globalAssets[0].shader.properties[0].type: expected Color, Vector, Float, Range or Texture"},
    };
    for (const auto& test : cases)
    {
        std::vector<DataFolderFile> files;
        const std::string project =
            std::string(R"({"globalAssets": [{"class": "Shader", "id": 2, "shader": )") + test.shader + "}]}";
        // Build returns an empty string on success, so a description that is wrongly accepted
        // fails here too. The whole message is compared, and a mismatch does not stop the
        // remaining cases.
        EXPECT_EQ(Build(project, files), test.error) << test.shader;
    }
}
} // namespace

namespace
{
TEST(ShaderDescription, TheDistanceFieldShaderHasEveryPropertySlotOfTheRichTextPackage)
{
    rapidjson::Document description;
    // The temporary string lasts only to the end of this statement. That is enough, because this
    // form of Parse copies the strings it keeps into the document.
    description.Parse(BuiltinDistanceFieldShaderJson().c_str());
    ASSERT_FALSE(description.HasParseError()) << description.GetErrorOffset();
    std::string error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildShaderObject(description, bytes, error)) << error;
    ReadShader read;
    ReadBack(bytes, read);
    const SerializedShader& parsed = *read.shader->GetParsedForm();
    EXPECT_STREQ(parsed.m_Name.c_str(), "Quillo/Distance Field");
    std::vector<std::string> properties;
    for (const SerializedProperty& property : parsed.m_PropInfo.m_Props)
        properties.push_back(property.m_Name.c_str());
    // The package's slot names, and the property names it sets by name; the environment matrix is
    // a uniform only.
    std::vector<std::string> wanted;
// The slot list is a macro that applies its argument to each slot. This one uses only the property
// name and drops the slot and field, so a slot added to the list is wanted here without a change
// to the test.
#define VORUN_QLR_WANT_SLOT(slot, field, name) wanted.emplace_back(name);
    VORUN_QLR_PROPERTY_SLOTS(VORUN_QLR_WANT_SLOT)
#undef VORUN_QLR_WANT_SLOT
    wanted.insert(wanted.end(), {"_ShaderFlags", "_DepthTest", "_CullMode"});
    // One comparison covers both directions: each name has to be a property, except
    // _EnvironmentMatrix, which must not be one.
    for (const std::string& name : wanted)
        EXPECT_EQ(std::find(properties.begin(), properties.end(), name) != properties.end(),
                  name != "_EnvironmentMatrix")
            << name;
    // One less for the environment matrix. Together with the loop above, this also catches a
    // property that the shader declares but the list does not name.
    EXPECT_EQ(properties.size(), wanted.size() - 1);

    const SerializedPass& pass = parsed.m_SubShaders[0].m_Passes[0];
    // These two states are driven by names added to the list by hand above, and the stencil ones
    // by slot names.
    EXPECT_EQ(pass.m_State.zTest.name.index, ShaderTest::Name("_DepthTest").index);
    EXPECT_EQ(pass.m_State.culling.name.index, ShaderTest::Name("_CullMode").index);
    EXPECT_EQ(pass.m_State.stencilRef.name.index, ShaderTest::Name("_StencilRef").index);
    EXPECT_EQ(pass.m_State.stencilOp.comp.name.index, ShaderTest::Name("_StencilCompare").index);
    const std::vector<SerializedSubProgram>& vertex = pass.programs[kProgramStageVertex].m_SubPrograms;
    // One variant without keywords and one for each of the four. The keywords are not combined,
    // which would take 2 * 2 * 2 * 2 = 16 variants.
    ASSERT_EQ(vertex.size(), 5u);
    const char* keywords[] = {"QUILLO_UNDERLAY", "QUILLO_GLOW", "QUILLO_MASK_SOFT", "QUILLO_MASK_HARD"};
    for (size_t i = 0; i < vertex.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(vertex[i].m_Keywords.IsEnabled(ShaderKeywords::GetOrCreateIndex(keywords[k])), i == k + 1)
                << i << " " << keywords[k];
}
} // namespace
