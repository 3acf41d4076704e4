/*
 * Checks how a program's parameters are collected, sorted and sized, and how property sheets
 * become the packed values block that the device reads. The block tests add parameters, call
 * ComputeValuesSize once, then prepare a block and compare it word by word with a hand-written
 * list. A block holds the global values, one section per constant buffer, textures, buffers and
 * samplers, in that order, so a layout change also means new expected lists and byte sums.
 * PrepareValuesTest shares one parameter set among its tests, so an edit to SetUp shifts the
 * offsets they expect.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// As a constant buffer index, -1 puts a parameter outside all constant buffers, into the global
// section at the front of the block.
constexpr int32_t kGlobal = -1;
constexpr int32_t kNoStruct = -1;

// Both names have an entry in the built-in matrix table, but only the view-projection matrix is
// also kept as a value parameter. Both kinds of storage have to be checked, because either could
// be lost without the other noticing.
TEST(GpuProgramParameters, ObjectMatricesAreTheDevicesAndViewProjectionIsAlsoAParameter)
{
    GpuProgramParameters params;
    PropertyNameSet names;
    params.AddMatrixParam("vorun_ObjectToWorld", 7, 0, kParamTypeFloat, 4, 4, kGlobal, kNoStruct, &names);
    params.AddMatrixParam("vorun_MatrixVP", 9, 0, kParamTypeFloat, 4, 4, kGlobal, kNoStruct, &names);
    const auto& objectToWorld = params.GetBuiltinMatrixParam(kBuiltinMatrixObjectToWorld);
    EXPECT_EQ(objectToWorld.index, 7);
    EXPECT_EQ(objectToWorld.rowCount, 4);
    // Key 0 marks the matrix as global; inside a buffer this would be the buffer's Key().
    EXPECT_EQ(objectToWorld.constantBufferKey, 0u);
    EXPECT_EQ(params.GetBuiltinMatrixParam(kBuiltinMatrixViewProjection).index, 9);
    // Numbers 0 and 5 were added above; the other four entries must keep the -1 that says the
    // program does not use them.
    for (int32_t n : {1, 2, 3, 4})
        EXPECT_EQ(params.GetBuiltinMatrixParam(n).index, -1) << n;
    ASSERT_EQ(params.GetValueParams().size(), 1u);
    EXPECT_EQ(params.GetValueParams()[0].name, FastPropertyName("vorun_MatrixVP"));
    EXPECT_TRUE(params.GetValueParams()[0].IsMatrix());
    // A built-in name has a tagged id, which the device supplies; it stays out of the name set.
    EXPECT_TRUE(FastPropertyName("vorun_MatrixVP").IsBuiltin());
    EXPECT_TRUE(names.empty());
}

TEST(GpuProgramParameters, BuiltinMatrixInABufferTakesTheBuffersKey)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("PerDraw", 128, 1, kConstantBufferOrdinary);
    // The cast to uint32_t matters: a plain -1 widened to 64 bits would set the whole high half,
    // and with it both flag bits, whatever flags the caller meant to pass. With the cast only the
    // low 32 bits say "no struct".
    params.AddMatrixParamWithFlags(
        "_World2Object", 64, 0, kParamTypeFloat, 4, 4, cb,
        uint32_t(kNoStruct) | GpuProgramParameters::kMatrixFlagBit | GpuProgramParameters::kVectorizedFlagBit, nullptr);
    const auto& entry = params.GetBuiltinMatrixParam(kBuiltinMatrixWorldToObject);
    EXPECT_EQ(entry.index, 64);
    // The size 128 sits in the high half and the name id in the low half, so two buffers with the
    // same name but different sizes have different keys.
    EXPECT_EQ(entry.constantBufferKey, (uint64_t(128) << 32) | uint32_t(FastPropertyName("PerDraw").index));
    EXPECT_TRUE(entry.vectorized);
    // The matrix went to the built-in table alone, so it takes no place among the buffer's own
    // values.
    EXPECT_TRUE(params.GetConstantBuffers()[0].valueParams.empty());
}

TEST(GpuProgramParameters, SortsAndSizesFloatsVectorsAndMatrices)
{
    GpuProgramParameters params;
    params.AddMatrixParam("m", 0, 2, kParamTypeFloat, 4, 4, kGlobal, kNoStruct, nullptr);
    params.AddVectorParam("v", 1, 0, kParamTypeFloat, 4, kGlobal, kNoStruct, nullptr);
    params.AddVectorParam("f", 2, 3, kParamTypeFloat, 1, kGlobal, kNoStruct, nullptr);
    params.AddVectorParam("v2", 3, 0, kParamTypeFloat, 2, kGlobal, kNoStruct, nullptr);
    // The parameters were added matrix first, so the order checked below can only come from the
    // sort: floats, then vectors with fewer columns ahead of wider ones, then matrices. The three
    // counts tell where one group ends and the next begins.
    params.ComputeValuesSize();
    const auto& values = params.GetValueParams();
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].name, FastPropertyName("f"));
    EXPECT_EQ(values[1].name, FastPropertyName("v2"));
    EXPECT_EQ(values[2].name, FastPropertyName("v"));
    EXPECT_EQ(values[3].name, FastPropertyName("m"));
    // The counts are of parameters, not elements: f has three floats but counts once, and the
    // two-column v2 counts as a vector just like v.
    EXPECT_EQ(params.GetFloatCount(), 1u);
    EXPECT_EQ(params.GetVectorCount(), 2u);
    EXPECT_EQ(params.GetMatrixCount(), 1u);
    // 4 + float[3] 16 + float2 20 + float4 20 + float4x4[2] 132; empty textures, samplers, buffers 12.
    EXPECT_EQ(params.GetValuesSize(), 4u + 16 + 20 + 20 + 132 + 12);
}

TEST(GpuProgramParameters, FloatArrayAndFloat4TakeSixteenAndTwentyBytes)
{
    GpuProgramParameters params;
    params.AddVectorParam("a", 0, 3, kParamTypeFloat, 1, kGlobal, kNoStruct, nullptr);
    params.AddVectorParam("b", 1, 0, kParamTypeFloat, 4, kGlobal, kNoStruct, nullptr);
    params.ComputeValuesSize();
    EXPECT_EQ(params.GetFloatCount(), 1u);
    EXPECT_EQ(params.GetVectorCount(), 1u);
    // The sum is 52 bytes: 16 for the header and three floats, 20 for the header and one vector, 4
    // for the end of the global section and 12 for the empty texture, buffer and sampler sections.
    EXPECT_EQ(params.GetValuesSize(), 16u + 20 + 4 + 12);
}

TEST(GpuProgramParameters, FilledBuffersReserveOnlyTheirEndWord)
{
    GpuProgramParameters params;
    const int32_t ordinary = params.AddConstantBuffer("Ordinary", 32, 0, kConstantBufferOrdinary);
    const int32_t instanced = params.AddConstantBuffer("VorunInstancing_Props", 8000, 1, kConstantBufferPerInstance);
    params.AddVectorParam("c", 0, 0, kParamTypeFloat, 4, ordinary, kNoStruct, nullptr);
    params.AddVectorParam("colors", 0, 500, kParamTypeFloat, 4, instanced, kNoStruct, nullptr);
    params.AddTextureParam("_MainTex", 0, 0, false, 2, nullptr);
    params.AddBufferParam("data", 3, nullptr, -1, -1);
    params.AddSampler(0x1234, 2);
    params.ComputeValuesSize();
    // The 500 colors are one vector parameter, so the count is 1. Their 8000 bytes are not part of
    // the size, since a per-instance buffer adds just its end word.
    EXPECT_EQ(params.GetConstantBuffers()[1].vectorCount, 1u);
    // global 4, ordinary 4 + 20, per-instance 4, textures 16 + 4, samplers 8 + 4, buffers 20 + 4.
    EXPECT_EQ(params.GetValuesSize(), 4u + 24 + 4 + 20 + 12 + 24);
    // The sampler state goes in the high half and the bind point in the low half of one 64-bit
    // entry, which is why a sampler costs 8 bytes.
    EXPECT_EQ(params.GetSamplers()[0], (uint64_t(0x1234) << 32) | 2u);
}

TEST(GpuProgramParameters, StructMembersKeepOffsetAndShapeOnly)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_PerDraw", 256, 0, kConstantBufferPerInstance);
    const int32_t s = params.AddStructParam("props", 16, 128, 2, cb);
    PropertyNameSet names;
    // The array size 9 passed here and below has nowhere to go, as a StructMember has no such
    // field; the repeat count belongs to the struct, which has 2 elements of 128 bytes.
    params.AddMatrixParam("vorun_ObjectToWorldArray", 0, 9, kParamTypeFloat, 4, 4, cb, s, &names);
    params.AddVectorParam("_Color", 64, 9, kParamTypeHalf, 4, cb, s, &names);
    const auto& members = params.GetConstantBuffers()[0].structParams[0].members;
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].offset, 64);
    EXPECT_EQ(members[1].type, kParamTypeHalf);
    EXPECT_EQ(members[1].rowCount, 1);
    EXPECT_EQ(members[1].columnCount, 4);
    // A struct index sends a parameter to the struct's members instead of the buffer's plain
    // values.
    EXPECT_TRUE(params.GetConstantBuffers()[0].valueParams.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Struct members still report their names to the shader system. The "Array" name counts as a
    // plain one here, unlike the built-in matrix name it starts with.
    EXPECT_EQ(names.size(), 2u);
}

TEST(PropertyNameSet, KeepsPlainNamesSortedAndDistinct)
{
    PropertyNameSet names;
    // The ids 0x40000001 and 0x80000002 carry a built-in tag and are dropped, and the second 5 is
    // a duplicate. -1 has bits 30 and 31 set as well, yet it is kept, and signed order puts it
    // first.
    for (int32_t id : {5, 1, 5, -1, int32_t(0x40000001), int32_t(0x80000002), 3})
        InsertPropertyName(names, id);
    EXPECT_EQ(names, (PropertyNameSet{-1, 1, 3, 5}));
}

TEST(IsArrayParameterName, ChecksTheIndexSuffixAndTheSize)
{
    struct Row
    {
        const char* name;
        int32_t arraySize;
        bool result;
        bool endsWith0;
    };
    // Either condition is enough: "pos" with size 2 is an array without the suffix, and "pos[0]"
    // is one with size 1. "[0]" alone has 3 characters, one short of the minimum, so it has no
    // suffix to find.
    const Row rows[] = {
        {"pos[0]", 1, true, true}, {"pos", 1, false, false}, {"[0]", 1, false, false},
        {"v[0]", 1, true, true},   {"pos", 2, true, false},  {"pos[1]", 1, false, false},
    };
    for (const Row& row : rows)
    {
        // The flag starts as the opposite of the expected value, so a call that leaves it
        // unwritten fails the check.
        bool flag = !row.endsWith0;
        EXPECT_EQ(IsArrayParameterName(row.name, std::char_traits<char>::length(row.name), row.arraySize, &flag),
                  row.result)
            << row.name;
        EXPECT_EQ(flag, row.endsWith0) << row.name;
        // The result must be the same when the caller does not ask for the suffix flag.
        EXPECT_EQ(IsArrayParameterName(row.name, std::char_traits<char>::length(row.name), row.arraySize, nullptr),
                  row.result);
    }
}

TEST(ParseStructMemberName, RecognisesStructElementMembers)
{
    struct Row
    {
        const char* name;
        bool member;
        const char* structName;
        const char* memberName;
        int32_t element;
        const char* error;
    };
    // A true result does not mean the name is usable: the error text has to be empty as well.
    // Nested arrays are refused before the element is written, while an unreadable element leaves
    // 0. An element too large for 32 bits is clamped to 2147483647 without an error.
    const Row rows[] = {
        {"lights[0].color", true, "lights", "color", 0, ""},
        {"lights[12].dir", true, "lights", "dir", 12, ""},
        {"lights[x].color", true, "", "", 0, "array index of struct parameter 'lights[x].color' cannot be recognized"},
        {"a[1].b[2].m", true, "", "", -7, "struct parameter 'a[1].b[2].m' has nested arrays"},
        {"plain", false, "", "", -7, ""},
        {"arr[3]", false, "", "", -7, ""},
        // No "[" before the "].": there is no element to read.
        {"a].b[1", true, "", "", 0, "array index of struct parameter 'a].b[1' cannot be recognized"},
        {"s[99999999999].m", true, "s", "m", 2147483647, ""},
    };
    for (const Row& row : rows)
    {
        EngineString structName, memberName, error;
        // -7 is a marker that no row parses to, so finding it afterwards proves that the element
        // was left alone.
        int32_t element = -7;
        EXPECT_EQ(ParseStructMemberName(row.name, structName, memberName, element, error), row.member) << row.name;
        EXPECT_EQ(structName.to_std_string(), row.structName) << row.name;
        EXPECT_EQ(memberName.to_std_string(), row.memberName) << row.name;
        EXPECT_EQ(element, row.element) << row.name;
        EXPECT_EQ(error.to_std_string(), row.error) << row.name;
    }
}
} // namespace

namespace
{
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// The words are copied out with memcpy because the block is a byte array; its size is taken to be
// a multiple of 4, and spare bytes at the end would be left out of the comparison.
std::vector<uint32_t> Words(const dynamic_array<uint8_t>& block)
{
    std::vector<uint32_t> words(block.size() / 4);
    std::memcpy(words.data(), block.data(), words.size() * 4);
    return words;
}

// One program with something in every section but samplers: three global values, one buffer of
// each type, four textures that differ in dimension and multisampling, and two buffers.
class PrepareValuesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        params.AddVectorParam("pv_a", 0, 3, kParamTypeFloat, 1, kGlobal, kNoStruct, nullptr);
        params.AddVectorParam("pv_b", 1, 0, kParamTypeFloat, 4, kGlobal, kNoStruct, nullptr);
        params.AddMatrixParam("pv_m", 2, 0, kParamTypeFloat, 4, 4, kGlobal, kNoStruct, nullptr);
        const int32_t ordinary = params.AddConstantBuffer("PV_Ordinary", 16, 0, kConstantBufferOrdinary);
        params.AddVectorParam("pv_c", 0, 0, kParamTypeFloat, 4, ordinary, kNoStruct, nullptr);
        const int32_t instanced = params.AddConstantBuffer("VorunInstancing_PV", 64, 1, kConstantBufferPerInstance);
        params.AddVectorParam("pv_inst", 0, 4, kParamTypeFloat, 4, instanced, kNoStruct, nullptr);
        const int32_t builtin = params.AddConstantBuffer("PV_Builtin", 16, 2, kConstantBufferBuiltin);
        params.AddVectorParam("pv_builtin", 0, 0, kParamTypeFloat, 4, builtin, kNoStruct, nullptr);
        params.AddTextureParam("pv_tex", 2, 1, false, 2, nullptr);
        params.AddTextureParam("pv_tex3d", 3, -1, false, 3, nullptr);
        params.AddTextureParam("pv_any", 4, -1, true, 1, nullptr);
        params.AddTextureParam("pv_unset", 5, -1, false, 2, nullptr);
        params.AddBufferParam("pv_buf0", 0, nullptr, -1, -1);
        params.AddBufferParam("pv_buf1", 1, nullptr, -1, -1);
        // Sizing comes last because it also sorts the parameters, and the headers in a block give
        // a parameter's place in the sorted list.
        params.ComputeValuesSize();
    }
    GpuProgramParameters params;
};

TEST_F(PrepareValuesTest, WritesOnlyWhatTheSheetHolds)
{
    ShaderPropertySheet sheet;
    const float two[2] = {1, 2};
    sheet.SetFloatArray(FastPropertyName("pv_a"), two, 2);
    sheet.SetVector(FastPropertyName("pv_b"), Vector4f(3, 4, 5, 6));
    sheet.SetVector(FastPropertyName("pv_c"), Vector4f(7, 7, 7, 7));
    const Vector4f instances[2] = {Vector4f(8, 8, 8, 8), Vector4f(9, 9, 9, 9)};
    sheet.SetVectorArray(FastPropertyName("pv_inst"), instances, 2);
    sheet.SetVector(FastPropertyName("pv_builtin"), Vector4f(1, 1, 1, 1));
    sheet.SetTextureWithID(FastPropertyName("pv_tex"), 5, 2);
    // The dimension is 2 but the parameter wants 3, so this texture is skipped. pv_any accepts
    // dimension 4 because its own is 1, and pv_unset is skipped because its texture id is 0.
    sheet.SetTextureWithID(FastPropertyName("pv_tex3d"), 6, 2);
    sheet.SetTextureWithID(FastPropertyName("pv_any"), 9, 4);
    sheet.SetTextureWithID(FastPropertyName("pv_unset"), 0, 2);
    sheet.SetBuffer(FastPropertyName("pv_buf1"), 77);
    // A float under a vector parameter's name is not in the vector range.
    sheet.SetFloat(FastPropertyName("pv_c"), 100);

    dynamic_array<uint8_t> block;
    // A byte already in the array must survive, which shows that the block is appended and not
    // written over the start.
    block.push_back(0xAB);
    params.PrepareValues(sheet, block);
    ASSERT_EQ(block[0], 0xAB);
    block.erase(block.begin());
    // A header holds the element count in its high half and the parameter's place within its
    // section in the low half. pv_a has 2 of its 3 elements in the sheet, so its count is 2 and no
    // zero follows. pv_m is not in the sheet and leaves no header at all. The built-in buffer is a
    // bare 0xFFFF even though the sheet has pv_builtin. A texture entry is unit, sampler,
    // multisampled and texture id; a buffer entry is index and handle.
    const std::vector<uint32_t> expected = {
        (2u << 16) | 0,
        Bits(1),
        Bits(2),
        (1u << 16) | 1,
        Bits(3),
        Bits(4),
        Bits(5),
        Bits(6),
        0xFFFF,
        (1u << 16) | 0,
        Bits(7),
        Bits(7),
        Bits(7),
        Bits(7),
        0xFFFF,
        (2u << 16) | 0,
        Bits(8),
        Bits(8),
        Bits(8),
        Bits(8),
        Bits(9),
        Bits(9),
        Bits(9),
        Bits(9),
        0xFFFF,
        0xFFFF,
        2,
        2,
        1,
        0,
        5,
        4,
        uint32_t(-1),
        1,
        9,
        1,
        77,
        0xFFFFFFFFu,
        0,
    };
    EXPECT_EQ(Words(block), expected);
    EXPECT_LE(block.size(), params.GetValuesSize());
}

// Turns a patch into one line of text, so that a failed comparison shows all its fields at once:
// destination, name, source, extra, sampler and available/count.
std::string Describe(const GpuProgramParameters::DeferredPatch& patch)
{
    FastPropertyName name;
    name.index = patch.name;
    return std::to_string(patch.destination) + " " + name.GetName() + " " + std::to_string(patch.sourceIndex) + " " +
           std::to_string(patch.extra) + " " + std::to_string(patch.samplerWord) + " " +
           std::to_string(patch.available) + "/" + std::to_string(patch.count);
}

TEST_F(PrepareValuesTest, ResolvedValuesFillEveryParameterAndRecordWhatIsNotFinal)
{
    ShaderPropertySheet local;
    local.SetVector(FastPropertyName("pv_b"), Vector4f(3, 4, 5, 6));
    local.SetTextureWithID(FastPropertyName("pv_tex"), 5, 2);
    local.SetBuffer(FastPropertyName("pv_buf1"), 77);
    ShaderPropertySheet global;
    const float two[2] = {1, 2};
    global.SetFloatArray(FastPropertyName("pv_a"), two, 2);
    global.SetVector(FastPropertyName("pv_c"), Vector4f(7, 7, 7, 7));
    global.SetTextureWithID(FastPropertyName("pv_tex3d"), 6, 3);
    global.SetBuffer(FastPropertyName("pv_buf0"), 33);
    // Source offsets depend on how the global sheet arranges its values, so they are looked up
    // instead of being written as numbers.
    auto offsetIn = [&](int32_t kind, const char* name)
    { return std::to_string(global.GetValueOffset(global.FindProperty(kind, FastPropertyName(name)))); };

    dynamic_array<uint8_t> block;
    GpuProgramParameters::DeferredPatches patches;
    bool usedDefault = false;
    LogCapture log;
    params.PrepareResolvedValues(&local, &global, block, 1000, &patches, &usedDefault);

    // Unlike PrepareValues, this writes every global parameter: pv_a now has count 3 with a zero
    // for the missing element, and pv_m, which neither sheet has, falls back to the identity
    // matrix.
    std::vector<uint32_t> expected = {(3u << 16) | 0, Bits(1), Bits(2), 0,       (1u << 16) | 1,
                                      Bits(3),        Bits(4), Bits(5), Bits(6), (1u << 16) | 2};
    for (int i = 0; i < 16; ++i)
        expected.push_back(Bits(Matrix4x4f::identity[i]));
    // The per-instance and built-in buffers are end words alone here. The third word of pv_any is
    // 0, where PrepareValues wrote 1 for a texture from the sheet.
    const std::vector<uint32_t> rest = {
        0xFFFF, (1u << 16) | 0, Bits(7), Bits(7), Bits(7), Bits(7), 0xFFFF, 0xFFFF, 0xFFFF,
        // Textures: the local one, the global 3D one, and defaults for the other two.
        4, 2, 1, 0, 5, 3, uint32_t(-1), 0, 6, 4, uint32_t(-1), 0, 0, 5, uint32_t(-1), 0, 0,
        // Buffers, then no samplers.
        0, 33, 1, 77, 0xFFFFFFFFu, 0};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Words(block), expected);
    EXPECT_LE(block.size(), params.GetValuesSize());

    using Kind = GpuProgramParameters::DeferredPatchKind;
    // Destinations are the base 1000 plus a byte position. pv_a's data starts at 4, behind its
    // header; pv_m's at 16 + 20 + 4 = 40; pv_c's at 112. A texture patch points at the start of
    // its entry, 144 + 16 = 160, but a buffer patch points at the handle, 4 bytes into the entry
    // at 208. The source -1 of pv_m marks a default.
    const std::pair<Kind, std::string> lists[] = {
        {GpuProgramParameters::kPatchFloat, "1004 pv_a " + offsetIn(kShaderPropFloat, "pv_a") + " 0 0 2/3"},
        {GpuProgramParameters::kPatchVector, "1112 pv_c " + offsetIn(kShaderPropVector, "pv_c") + " 0 0 1/1"},
        {GpuProgramParameters::kPatchMatrix, "1040 pv_m -1 0 0 1/1"},
        {GpuProgramParameters::kPatchTexture,
         "1160 pv_tex3d " + offsetIn(kShaderPropTexture, "pv_tex3d") + " 3 -1 1/1"},
        {GpuProgramParameters::kPatchBuffer, "1212 pv_buf0 " + offsetIn(kShaderPropBuffer, "pv_buf0") + " 0 0 1/1"},
    };
    // The float count is 3 though one patch covers it, because values are counted in elements. 2/3
    // in the patch says that the global sheet held two of those three.
    const uint64_t counts[] = {3, 1, 1, 1, 1};
    for (const auto& [kind, patch] : lists)
    {
        // One entry per list also means that local values leave no patch, and neither do the two
        // textures that fell back to the default.
        ASSERT_EQ(patches.lists[kind].size(), 1u) << kind;
        EXPECT_EQ(Describe(patches.lists[kind][0]), patch);
        EXPECT_EQ(patches.counts[kind], counts[kind]);
    }
    EXPECT_TRUE(usedDefault);
    // The multisampled sampler "pv_any" got the plain default texture.
    EXPECT_EQ(log.CountMessage("A non-multisampled texture being bound to a multisampled sampler. Disabling in order "
                               "to avoid undefined behavior. Please enable the bindMS flag on the texture."),
              1u);
}

TEST(PrepareResolvedValues, ShortArraysAreZeroFilledAndPatchedForTheirWholeCount)
{
    GpuProgramParameters params;
    params.AddVectorParam("rv_four", 0, 4, kParamTypeFloat, 4, kGlobal, kNoStruct, nullptr);
    params.ComputeValuesSize();
    ShaderPropertySheet global;
    const Vector4f two[2] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8)};
    global.SetVectorArray(FastPropertyName("rv_four"), two, 2);
    dynamic_array<uint8_t> block;
    GpuProgramParameters::DeferredPatches patches;
    params.PrepareResolvedValues(nullptr, &global, block, 0, &patches, nullptr);
    std::vector<uint32_t> expected = {(4u << 16) | 0};
    for (int i = 1; i <= 8; ++i)
        expected.push_back(Bits(float(i)));
    // The global array holds two of the four vectors, so the other two become 8 zero words.
    expected.resize(expected.size() + 8, 0);
    expected.insert(expected.end(), {0xFFFF, 0, 0xFFFFFFFFu, 0});
    EXPECT_EQ(Words(block), expected);
    ASSERT_EQ(patches.lists[GpuProgramParameters::kPatchVector].size(), 1u);
    EXPECT_EQ(patches.lists[GpuProgramParameters::kPatchVector][0].available, 2);
    EXPECT_EQ(patches.lists[GpuProgramParameters::kPatchVector][0].count, 4);
    EXPECT_EQ(patches.counts[GpuProgramParameters::kPatchVector], 4u);
    // Without a patch target nothing is recorded, and values from the local sheet never patch.
    dynamic_array<uint8_t> again;
    // The same sheet passed as the local one gives the same bytes, so where a value comes from
    // changes the patches but not the block.
    params.PrepareResolvedValues(&global, nullptr, again, 0, nullptr, nullptr);
    EXPECT_EQ(Words(again), expected);
}

TEST(PrepareResolvedValues, MaterialValuesFillTheirParametersWhateverTheArraySizes)
{
    // Each parameter against what the material's own sheet holds for it: single values of every
    // kind, the first of a longer array, a cut array and an array padded with zeros.
    GpuProgramParameters params;
    // The device indices skip 4, 6 and 7, so they differ from the sorted places from mv_padded on:
    // it has index 5 but header place 4, and mv_matrix has index 8 but place 5.
    params.AddVectorParam("mv_float", 0, 0, kParamTypeFloat, 1, kGlobal, kNoStruct, nullptr);
    params.AddVectorParam("mv_single", 1, 0, kParamTypeFloat, 4, kGlobal, kNoStruct, nullptr);
    params.AddVectorParam("mv_first", 2, 0, kParamTypeFloat, 4, kGlobal, kNoStruct, nullptr);
    params.AddVectorParam("mv_cut", 3, 2, kParamTypeFloat, 4, kGlobal, kNoStruct, nullptr);
    params.AddVectorParam("mv_padded", 5, 3, kParamTypeFloat, 4, kGlobal, kNoStruct, nullptr);
    params.AddMatrixParam("mv_matrix", 8, 0, kParamTypeFloat, 4, 4, kGlobal, kNoStruct, nullptr);
    params.ComputeValuesSize();
    ShaderPropertySheet local;
    local.SetFloat(FastPropertyName("mv_float"), 9.0f);
    local.SetVector(FastPropertyName("mv_single"), Vector4f(1, 2, 3, 4));
    const Vector4f three[3] = {Vector4f(5, 5, 5, 5), Vector4f(6, 6, 6, 6), Vector4f(7, 7, 7, 7)};
    local.SetVectorArray(FastPropertyName("mv_first"), three, 3);
    local.SetVectorArray(FastPropertyName("mv_cut"), three, 3);
    // Only two of the three vectors are handed over, one fewer than the parameter's array size,
    // which forces the padding.
    local.SetVectorArray(FastPropertyName("mv_padded"), three, 2);
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = float(i + 10);
    local.SetMatrix(FastPropertyName("mv_matrix"), matrix);

    dynamic_array<uint8_t> block;
    GpuProgramParameters::DeferredPatches patches;
    params.PrepareResolvedValues(&local, nullptr, block, 0, &patches, nullptr);
    // mv_first takes 5; mv_cut takes 5 and 6; mv_padded takes 5 and 6, then zeros.
    std::vector<uint32_t> expected = {(1u << 16) | 0, Bits(9), (1u << 16) | 1, Bits(1),
                                      Bits(2),        Bits(3), Bits(4),        (1u << 16) | 2};
    expected.insert(expected.end(), 4, Bits(5));
    expected.push_back((2u << 16) | 3);
    expected.insert(expected.end(), 4, Bits(5));
    expected.insert(expected.end(), 4, Bits(6));
    expected.push_back((3u << 16) | 4);
    expected.insert(expected.end(), 4, Bits(5));
    expected.insert(expected.end(), 4, Bits(6));
    expected.insert(expected.end(), 4, 0u);
    expected.push_back((1u << 16) | 5);
    for (int i = 0; i < 16; ++i)
        expected.push_back(Bits(float(i + 10)));
    expected.insert(expected.end(), {0xFFFF, 0, 0xFFFFFFFFu, 0});
    EXPECT_EQ(Words(block), expected);
    EXPECT_LE(block.size(), params.GetValuesSize());
    // Everything came from the local sheet, and zero padding does not count as a missing value, so
    // there is nothing to fill in later.
    for (const auto& list : patches.lists)
        EXPECT_TRUE(list.empty());
}

TEST_F(PrepareValuesTest, SectionsGoToTheDevice)
{
    RecordingGfxDevice device;
    ShaderPropertySheet sheet;
    sheet.SetTextureWithID(FastPropertyName("pv_tex"), 5, 2);
    dynamic_array<uint8_t> block;
    params.PrepareValues(sheet, block);
    // Global and three buffer sections are end words alone; the texture section follows.
    const uint8_t* textures = block.data() + 4 * 4;
    const uint8_t* behind = ApplyTextureSection(textures, device, kShaderFragment);
    // The section is a 4-byte count and one 16-byte entry; the other three textures are not in the
    // sheet and take no space.
    EXPECT_EQ(behind, textures + 4 + 16);
    ASSERT_EQ(device.GetCallsNamed("SetTextures").size(), 1u);
    EXPECT_EQ(device.GetCallsNamed("SetTextures")[0].arguments, "2,1,ptr");
    // The buffer section is the end word alone; then no samplers.
    const uint8_t* samplers = behind + 4;
    // An empty sampler section still moves the position past its count word, but makes no call to
    // the device.
    EXPECT_EQ(ApplySamplerSection(samplers, device, kShaderFragment), samplers + 4);
    EXPECT_EQ(device.GetCallsNamed("SetStageResourceHandles").size(), 0u);
    EXPECT_EQ(samplers + 4, block.data() + block.size());
}
} // namespace

namespace
{
// The base class records a pointer argument only as text, so this override copies the handles
// themselves to let a test compare them.
class HandleRecordingDevice : public RecordingGfxDevice
{
  public:
    void SetStageResourceHandles(int32_t shaderStage, int32_t count, const uint64_t* handles) override
    {
        stage = shaderStage;
        received.assign(handles, handles + count);
    }
    int32_t stage = -1;
    std::vector<uint64_t> received;
};

TEST(ApplySamplerSection, HandsUnalignedEntriesToTheDevice)
{
    // A leading word puts the 8-byte entries on a 4-byte boundary, as in a values block.
    const uint32_t words[] = {0xFFFF, 2, 0x11, 0x22, 0x33, 0x44};
    const uint8_t* section = reinterpret_cast<const uint8_t*>(words) + 4;
    HandleRecordingDevice device;
    // The section's length is its count word plus two 8-byte entries, and the leading 0xFFFF lies
    // outside it.
    EXPECT_EQ(ApplySamplerSection(section, device, kShaderVertex), section + 4 + 16);
    EXPECT_EQ(device.stage, kShaderVertex);
    // Within an entry the low word comes first in memory, so 0x11, 0x22 reads as 0x22 in the high
    // half and 0x11 in the low one.
    EXPECT_EQ(device.received, (std::vector<uint64_t>{(uint64_t(0x22) << 32) | 0x11, (uint64_t(0x44) << 32) | 0x33}));
}
} // namespace
