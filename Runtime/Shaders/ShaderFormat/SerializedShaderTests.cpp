/*
 * Checks the stored bytes and the reading back of the parsed shader records, using
 * InMemoryTransfer to write them into byte vectors. Two builders make a filled sub-program and
 * shader, and two small readers pick integers and strings out of the bytes at offsets worked out
 * by hand. Some tests compare exact sizes and offsets, while others read the bytes back and
 * compare the records. Two local structs borrow the type names of real records, so that stored
 * data can take forms that the real records do not write.
 */
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using InMemoryTransfer::Bytes;

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// Copies four bytes instead of casting the pointer, as the offset need not suit the alignment of
// an int32_t. The bytes are taken in the host's order, and at + 4 must stay within the vector.
int32_t ReadInt(const Bytes& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Takes the length word and then that many characters from four bytes further on. Padding is not
// included, so the caller rounds up to find the next field: 5 characters stored at 16 end at 25,
// and the next field is at 28.
std::string ReadText(const Bytes& bytes, size_t at)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + at + 4), static_cast<size_t>(ReadInt(bytes, at)));
}

// Fills records at several depths: plain parameters, a constant buffer, a struct inside it and
// that struct's members. m_NameIndex and m_KeywordIndices are left alone, because writing the pass
// derives them from the names and from m_Keywords.
SerializedSubProgram MakeSubProgram()
{
    SerializedSubProgram sub;
    sub.m_BlobIndex = 3;
    sub.m_Channels.m_Channels = {{0, 0}, {1, 1}, {3, 13}};
    // 0xB is binary 1011, the bits of the sources 0, 1 and 3 listed above.
    sub.m_Channels.m_SourceMap = 0xB;
    sub.m_ShaderHardwareTier = 1;
    sub.m_GpuProgramType = 4;
    VectorParameter color;
    color.m_Name = "_Color";
    color.m_Index = 16;
    color.m_Dim = 4;
    sub.m_VectorParams.push_back(color);
    MatrixParameter mvp;
    mvp.m_Name = "vorun_MatrixVP";
    mvp.m_RowCount = 4;
    sub.m_MatrixParams.push_back(mvp);
    TextureParameter texture;
    texture.m_Name = "_MainTex";
    texture.m_SamplerIndex = 0;
    texture.m_Dim = 2;
    sub.m_TextureParams.push_back(texture);
    ConstantBuffer buffer;
    buffer.m_Name = "Globals";
    buffer.m_Size = 80;
    buffer.m_VectorParams.push_back(color);
    StructParameter structure;
    structure.m_Name = "Light";
    structure.m_StructSize = 32;
    structure.m_VectorMembers.push_back(color);
    buffer.m_StructParams.push_back(structure);
    sub.m_ConstantBuffers.push_back(buffer);
    BufferBinding binding;
    binding.m_Name = "Globals";
    binding.m_Index = 1;
    sub.m_ConstantBufferBindings.push_back(binding);
    sub.m_Samplers.push_back({0x10, 2});
    sub.m_ShaderRequirements = 0x21;
    sub.m_Keywords.Enable(ShaderKeywords::GetOrCreateIndex("FORMAT_TEST_ON"));
    return sub;
}

// Builds one sub-shader with two passes, the first with programs and the second a reference by
// name. Fields not set here go out with their defaults, which the round trip has to keep too.
SerializedShader MakeShader()
{
    SerializedShader shader;
    shader.m_Name = "Test/Format";
    shader.m_FallbackName = "Diffuse";
    shader.m_Dependencies.push_back({"BaseMap", "Test/Base"});
    SerializedProperty color;
    color.m_Name = "_Color";
    color.m_Description = "Main Color";
    color.m_Attributes.push_back("HDR");
    color.m_Type = kSerializedPropertyColor;
    color.m_DefValue[0] = 0.5f;
    color.m_DefValue[3] = 1.0f;
    shader.m_PropInfo.m_Props.push_back(color);
    SerializedProperty texture;
    texture.m_Name = "_MainTex";
    texture.m_Type = kSerializedPropertyTexture;
    texture.m_DefTexture.m_DefaultName = "white";
    texture.m_DefTexture.m_TexDim = 2;
    shader.m_PropInfo.m_Props.push_back(texture);

    SerializedSubShader sub;
    sub.m_LOD = 200;
    sub.m_Tags.tags[ShaderTagNameToID("RenderType")] = ShaderTagNameToID("Opaque");
    SerializedPass pass;
    pass.m_Name = "FORWARD";
    pass.m_State.m_Name = "FORWARD";
    pass.m_State.zWrite.val = 1.0f;
    pass.m_State.culling.name = Name("_Cull");
    pass.m_State.m_Tags.tags[kShaderTagLightMode] = ShaderTagNameToID("FORWARDBASE");
    pass.m_State.m_LOD = 7;
    // 6 is binary 110, so bits 1 and 2 are set for the vertex and fragment stages. Names in a
    // stage without its bit do not get into the pass's table.
    pass.m_ProgramMask = 6;
    pass.programs[kProgramStageVertex].m_SubPrograms.push_back(MakeSubProgram());
    pass.programs[kProgramStageFragment].m_SubPrograms.push_back(SerializedSubProgram());
    sub.m_Passes.push_back(pass);
    SerializedPass use;
    use.m_Type = kSerializedPassUse;
    use.m_UseName = "Test/Base/SHADOWCASTER";
    sub.m_Passes.push_back(use);
    shader.m_SubShaders.push_back(sub);
    return shader;
}

// A float value as it is stored, with the name as written.
struct StoredFloatValue
{
    float val;
    EngineString name;
    // Has the real record's type name, but a plain string as its name, so a test can store text
    // without going through TransferPropertyName.
    static const char* GetTypeString() { return "SerializedShaderFloatValue"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("val", val);
        transfer.Transfer("name", name);
    }
};

// A stored state that has only its name.
struct OldState
{
    EngineString m_Name;
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("m_Name", m_Name); }
};

// A string is a length word, its characters and padding up to four bytes. For "white" that is 4 +
// 5 + 3 = 12 bytes, and the int32 m_TexDim behind it makes 16.
TEST(SerializedShader, StringsTakeTheirLengthWordAndPadToFour)
{
    SerializedTextureProperty property;
    property.m_DefaultName = "white";
    property.m_TexDim = 4;
    const Bytes bytes = InMemoryTransfer::WriteStream(property);
    ASSERT_EQ(bytes.size(), 12u + 4u);
    EXPECT_EQ(ReadText(bytes, 0), "white");
    EXPECT_EQ(ReadInt(bytes, 12), 4);

    property.m_DefaultName = "";
    EXPECT_EQ(InMemoryTransfer::WriteStream(property).size(), 4u + 4u);
}

// Writes the raw string and reads it as a SerializedShaderFloatValue. The text "<noninit>" must
// give index -1, while the other texts must give a name that GetName returns unchanged.
TEST(SerializedShader, NoninitNameReadsBackAsAConstantAnyOtherAsAProperty)
{
    struct Case
    {
        const char* name;
        bool constant;
    };
    for (const Case& c : {Case{"<noninit>", true}, Case{"_Cull", false}, Case{"", false}})
    {
        SerializedShaderFloatValue value;
        value.val = 2.0f;
        StoredFloatValue stored{2.0f, EngineString(c.name)};
        const Bytes bytes = InMemoryTransfer::WriteStream(stored);
        SerializedShaderFloatValue read;
        InMemoryTransfer::ReadStream(bytes, read);
        EXPECT_EQ(read.name.index == -1, c.constant) << c.name;
        EXPECT_EQ(read.val, 2.0f);
        if (!c.constant)
        {
            EXPECT_STREQ(read.name.GetName(), c.name);
        }
    }
}

// The count takes 4 bytes, "AlphaTag" 4 + 8 = 12 and "first" 4 + 5 + 3 = 12, so the strings start
// at 4, 16 and 28. Writing in id order would put "ZuluTag" first and fail here.
TEST(SerializedShader, TagMapsAreWrittenSortedByName)
{
    SerializedTagMap map;
    // "Zulu" is registered first, so its id is the smaller one.
    map.tags[ShaderTagNameToID("ZuluTag")] = ShaderTagNameToID("last");
    map.tags[ShaderTagNameToID("AlphaTag")] = ShaderTagNameToID("first");
    const Bytes bytes = InMemoryTransfer::WriteStream(map);
    ASSERT_EQ(ReadInt(bytes, 0), 2);
    EXPECT_EQ(ReadText(bytes, 4), "AlphaTag");
    EXPECT_EQ(ReadText(bytes, 16), "first");
    EXPECT_EQ(ReadText(bytes, 28), "ZuluTag");

    SerializedTagMap read;
    InMemoryTransfer::ReadStream(bytes, read);
    EXPECT_EQ(read.tags, map.tags);
}

// Each channel is two bytes, so three of them end at 4 + 6 = 10, and two bytes of padding move
// m_SourceMap to 12.
TEST(SerializedShader, BindChannelsArePaddedBeforeTheSourceMap)
{
    ParserBindChannels channels;
    channels.m_Channels = {{0, 0}, {1, 1}, {3, 13}};
    channels.m_SourceMap = 0xB;
    const Bytes bytes = InMemoryTransfer::WriteStream(channels);
    ASSERT_EQ(bytes.size(), 4u + 6u + 2u + 4u);
    EXPECT_EQ(ReadInt(bytes, 12), 0xB);
}

// Writing what was read must give the same bytes again, which also covers fields without a check
// of their own. The checks on names matter because the parameter records in the stream hold
// numbers, and the text comes back through the pass's name table.
TEST(SerializedShader, WholeShaderRoundTripsThroughTheBinaryAndTheCheckedRead)
{
    SerializedShader shader = MakeShader();
    const Bytes bytes = InMemoryTransfer::WriteStream(shader);

    SerializedShader read;
    // Starts as true, so the check below passes only if ReadStream sets it to false.
    bool failed = true;
    EXPECT_EQ(InMemoryTransfer::ReadStream(bytes, read, 0, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(InMemoryTransfer::WriteStream(read), bytes);

    const SerializedPass& pass = read.m_SubShaders[0].m_Passes[0];
    EXPECT_EQ(read.m_SubShaders[0].m_LOD, 200);
    EXPECT_EQ(pass.m_State.culling.name, Name("_Cull"));
    EXPECT_EQ(pass.m_State.zWrite.val, 1.0f);
    // MakeShader does not set this mask, so 15 is a default carried through the stream.
    EXPECT_EQ(pass.m_State.rtBlend[3].colMask.val, 15.0f);
    const SerializedSubProgram& sub = pass.programs[kProgramStageVertex].m_SubPrograms[0];
    EXPECT_EQ(sub.m_ShaderHardwareTier, 1);
    EXPECT_EQ(sub.m_GpuProgramType, 4);
    EXPECT_STREQ(sub.m_VectorParams[0].m_Name.c_str(), "_Color");
    EXPECT_STREQ(sub.m_ConstantBuffers[0].m_StructParams[0].m_VectorMembers[0].m_Name.c_str(), "_Color");
    EXPECT_STREQ(sub.m_ConstantBufferBindings[0].m_Name.c_str(), "Globals");
    EXPECT_TRUE(sub.m_Keywords.IsEnabled(ShaderKeywords::GetOrCreateIndex("FORMAT_TEST_ON")));
    EXPECT_EQ(sub.m_Samplers[0].sampler, 0x10u);

    TypeTree tree = InMemoryTransfer::BuildTree(shader);
    SerializedShader checked;
    // The checked read does not consume the padding after the last field.
    EXPECT_GE(InMemoryTransfer::ReadChecked(tree, bytes, checked, 0, &failed) + 3, bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(InMemoryTransfer::WriteStream(checked), bytes);
}

// Looks for fragments of the printed tree, so the order of its lines does not matter. progDomain
// is the last of the stage names, so finding it shows that the loop over the stages gets to its
// end.
TEST(SerializedShader, TypeTreeNamesRecordsAndVersionsTheStateAndSubProgram)
{
    SerializedPass pass;
    TypeTree tree = InMemoryTransfer::BuildTree(pass);
    const std::string text = InMemoryTransfer::DescribeTypeTree(TypeTreeIterator(&tree, 0));
    EXPECT_NE(text.find("m_State:SerializedShaderState:"), std::string::npos);
    EXPECT_NE(text.find(":v2\n"), std::string::npos);
    EXPECT_NE(text.find("progDomain:SerializedProgram:"), std::string::npos);
    EXPECT_NE(text.find("m_NameIndices:map:"), std::string::npos);
    EXPECT_NE(text.find("m_SubPrograms:vector:"), std::string::npos);
}

// The tree comes from OldState, so the checked read finds m_Name alone and must leave the rest of
// the new state as it was constructed.
TEST(SerializedShader, FieldsAbsentFromAStoredStateKeepTheirDefaults)
{
    OldState old{"Old"};
    TypeTree tree = InMemoryTransfer::BuildTree(old);
    const Bytes bytes = InMemoryTransfer::WriteStream(old);
    SerializedShaderState fresh;
    InMemoryTransfer::ReadChecked(tree, bytes, fresh);
    EXPECT_STREQ(fresh.m_Name.c_str(), "Old");
    EXPECT_EQ(fresh.m_LOD, 0);
    EXPECT_EQ(fresh.fogMode, -1);
    EXPECT_EQ(fresh.gpuProgramID, -1);
}

// Names are numbered by first use: "_Shared" is 0 for both vectors, "_Other" is 1 and the keyword
// is 2. Resolving goes by the number kept in an entry and not by its position, so the keyword is
// still found under 2 when just two entries are left.
TEST(SerializedShader, PassNameTableSharesIndicesAndResolvesBack)
{
    SerializedPass pass;
    pass.m_ProgramMask = 2;
    SerializedSubProgram sub;
    VectorParameter a;
    a.m_Name = "_Shared";
    sub.m_VectorParams = {a, a};
    MatrixParameter m;
    m.m_Name = "_Other";
    sub.m_MatrixParams = {m};
    sub.m_Keywords.Enable(ShaderKeywords::GetOrCreateIndex("NAMES_TEST_ON"));
    pass.programs[kProgramStageVertex].m_SubPrograms.push_back(sub);
    BuildPassNameIndices(pass);
    const SerializedSubProgram& built = pass.programs[kProgramStageVertex].m_SubPrograms[0];
    EXPECT_EQ(built.m_VectorParams[0].m_NameIndex, 0);
    EXPECT_EQ(built.m_VectorParams[1].m_NameIndex, 0);
    EXPECT_EQ(built.m_MatrixParams[0].m_NameIndex, 1);
    ASSERT_EQ(built.m_KeywordIndices.size(), 1u);
    EXPECT_EQ(built.m_KeywordIndices[0], 2);
    ASSERT_EQ(pass.m_NameIndices.size(), 3u);

    // Forget the names, drop one table entry and add an unknown keyword index.
    SerializedSubProgram& stored = pass.programs[kProgramStageVertex].m_SubPrograms[0];
    stored.m_VectorParams[0].m_Name = "";
    stored.m_VectorParams[1].m_Name = "";
    stored.m_MatrixParams[0].m_Name = "";
    stored.m_KeywordIndices.push_back(77);
    pass.m_NameIndices.erase(pass.m_NameIndices.begin() + 1);
    ResolvePassNames(pass);
    EXPECT_STREQ(stored.m_VectorParams[0].m_Name.c_str(), "_Shared");
    EXPECT_STREQ(stored.m_VectorParams[1].m_Name.c_str(), "_Shared");
    EXPECT_STREQ(stored.m_MatrixParams[0].m_Name.c_str(), "");
    EXPECT_EQ(stored.m_Keywords.Count(), 1);
    EXPECT_TRUE(stored.m_Keywords.IsEnabled(ShaderKeywords::GetOrCreateIndex("NAMES_TEST_ON")));
}

// The geometry stage is bit 3, worth 8, which 6 does not contain. Building the table passes the
// stage over, so its sub-program is stored with m_NameIndex -1 and the text "_Geometry" is not in
// the stream.
TEST(SerializedShader, StagesOutsideTheMaskAreStoredButNotResolved)
{
    SerializedPass pass;
    pass.m_ProgramMask = 6;
    SerializedSubProgram sub;
    VectorParameter a;
    a.m_Name = "_Geometry";
    sub.m_VectorParams = {a};
    pass.programs[kProgramStageGeometry].m_SubPrograms.push_back(sub);
    const Bytes bytes = InMemoryTransfer::WriteStream(pass);
    SerializedPass read;
    InMemoryTransfer::ReadStream(bytes, read);
    ASSERT_EQ(read.programs[kProgramStageGeometry].m_SubPrograms.size(), 1u);
    EXPECT_TRUE(read.m_NameIndices.empty());
    EXPECT_EQ(read.programs[kProgramStageGeometry].m_SubPrograms[0].m_VectorParams[0].m_NameIndex, -1);
}
} // namespace
