/*
 * Checks the pixel format rows and the functions that read them against expectations written out
 * by hand. A plain row number is turned into a format, passed to the function under test, and the
 * result is compared with a literal. Some tests sweep the whole range of rows, others pick rows
 * where the columns differ in a telling way. The tests share no mutable state and can run in any
 * order. Their checks are non-fatal and stream the row or input on failure, so one run lists the
 * mismatches together. Because the row numbers are literals, renumbering or editing a row shows up
 * here.
 */
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// The enum names only the first value and the count, so other rows are reached by a cast. Its
// fixed uint32_t underlying type makes the cast well defined for any index, but the accessors
// still need one below kGfxPixelFormatCount.
GfxPixelFormat Row(uint32_t index) { return GfxPixelFormat(index); }

// The description of every row: rows 1 to 52 as thirteen groups named by their first row, the
// one-component name widened to RG, RGB and RGBA for the group's other rows.
std::string ExpectedDescription(uint32_t row)
{
    // Entry i stands for rows 4 * i + 1 to 4 * i + 4, so the order is part of the expectation.
    // "R16 SFloat" at index 11, for example, covers rows 45 to 48. Each name must begin with the
    // single letter R, which is cut off when the name is widened.
    static const char* const kGroupFirstRows[] = {
        "R8 sRGB",  "R8 UNorm", "R8 SNorm", "R8 UInt",  "R8 SInt",    "R16 UNorm",  "R16 SNorm",
        "R16 UInt", "R16 SInt", "R32 UInt", "R32 SInt", "R16 SFloat", "R32 SFloat",
    };
    // Indexed by the position of a row within its group of four.
    static const char* const kChannels[] = {"R", "RG", "RGB", "RGBA"};
    struct Named
    {
        uint32_t row;
        const char* description;
    };
    // Holds row 0 and rows 53 to 144, which follow no regular pattern. Descriptions are not
    // unique: rows 78, 140 and 141 share "RGBA4 UNorm", so a description cannot serve as a key
    // back to a row.
    static const Named kNamedRows[] = {{0, "None"},
                                       {53, "RGB10A2 UNorm"},
                                       {54, "RGB10A2 UInt"},
                                       {55, "RGB10A2 SInt"},
                                       {56, "RGB9E5 UFloat"},
                                       {57, "RG11B10 UFloat"},
                                       {58, "Alpha8 UNorm"},
                                       {59, "Alpha16 UNorm"},
                                       {60, "BGR8 sRGB"},
                                       {61, "BGRA8 sRGB"},
                                       {62, "BGR8 UNorm"},
                                       {63, "BGRA8 UNorm"},
                                       {64, "BGR8 SNorm"},
                                       {65, "BGRA8 SNorm"},
                                       {66, "BGR8 UInt"},
                                       {67, "BGRA8 UInt"},
                                       {68, "BGR8 SInt"},
                                       {69, "BGRA8 SInt"},
                                       {70, "BGR10A2 UNorm"},
                                       {71, "BGR10A2 UInt"},
                                       {72, "BGR10A2XR sRGB"},
                                       {73, "BGR10A2XR UNorm"},
                                       {74, "BGR10XR sRGB"},
                                       {75, "BGR10XR UNorm"},
                                       {76, "BGRA10XR sRGB"},
                                       {77, "BGRA10XR UNorm"},
                                       {78, "RGBA4 UNorm"},
                                       {79, "BGRA4 UNorm"},
                                       {80, "R5G6B5 UNorm"},
                                       {81, "B5G6B5 UNorm"},
                                       {82, "RGB5A1 UNorm"},
                                       {83, "BGR5A1 UNorm"},
                                       {84, "A1RGB5 UNorm"},
                                       {85, "ARGB8 sRGB"},
                                       {86, "ARGB8 UNorm"},
                                       {87, "ARGB32 SFloat"},
                                       {88, "D16 UInt"},
                                       {89, "D24 UInt"},
                                       {90, "D24 UInt S8 UInt"},
                                       {91, "D32 SFloat"},
                                       {92, "D32 SFloat S8 UInt"},
                                       {93, "S8 UInt"},
                                       {94, "RGB Compressed DXT1 sRGB"},
                                       {95, "RGB Compressed DXT1 UNorm"},
                                       {96, "RGBA Compressed DXT3 sRGB"},
                                       {97, "RGBA Compressed DXT3 UNorm"},
                                       {98, "RGBA Compressed DXT5 sRGB"},
                                       {99, "RGBA Compressed DXT5 UNorm"},
                                       {100, "R Compressed BC4 UNorm"},
                                       {101, "R Compressed BC4 SNorm"},
                                       {102, "RG Compressed BC5 UNorm"},
                                       {103, "RG Compressed BC5 SNorm"},
                                       {104, "RGB Compressed BC6H UFloat"},
                                       {105, "RGB Compressed BC6H SFloat"},
                                       {106, "RGBA Compressed BC7 sRGB"},
                                       {107, "RGBA Compressed BC7 UNorm"},
                                       {108, "RGB Compressed PVRTC 2BPP sRGB"},
                                       {109, "RGB Compressed PVRTC 2BPP UNorm"},
                                       {110, "RGB Compressed PVRTC 4BPP sRGB"},
                                       {111, "RGB Compressed PVRTC 4BPP UNorm"},
                                       {112, "RGBA Compressed PVRTC 2BPP sRGB"},
                                       {113, "RGBA Compressed PVRTC 2BPP UNorm"},
                                       {114, "RGBA Compressed PVRTC 4BPP sRGB"},
                                       {115, "RGBA Compressed PVRTC 4BPP UNorm"},
                                       {116, "RGB Compressed ETC UNorm"},
                                       {117, "RGB Compressed ETC2 sRGB"},
                                       {118, "RGB Compressed ETC2 UNorm"},
                                       {119, "RGBA Compressed ETC2 punchthrough sRGB"},
                                       {120, "RGBA Compressed ETC2 punchthrough UNorm"},
                                       {121, "RGBA Compressed ETC2 sRGB"},
                                       {122, "RGBA Compressed ETC2 UNorm"},
                                       {123, "R Compressed EAC UNorm"},
                                       {124, "R Compressed EAC SNorm"},
                                       {125, "RG Compressed EAC UNorm"},
                                       {126, "RG Compressed EAC SNorm"},
                                       {127, "RGBA Compressed ASTC4X4 sRGB"},
                                       {128, "RGBA Compressed ASTC4X4 UNorm"},
                                       {129, "RGBA Compressed ASTC5X5 sRGB"},
                                       {130, "RGBA Compressed ASTC5X5 UNorm"},
                                       {131, "RGBA Compressed ASTC6X6 sRGB"},
                                       {132, "RGBA Compressed ASTC6X6 UNorm"},
                                       {133, "RGBA Compressed ASTC8X8 sRGB"},
                                       {134, "RGBA Compressed ASTC8X8 UNorm"},
                                       {135, "RGBA Compressed ASTC10X10 sRGB"},
                                       {136, "RGBA Compressed ASTC10X10 UNorm"},
                                       {137, "RGBA Compressed ASTC12X12 sRGB"},
                                       {138, "RGBA Compressed ASTC12X12 UNorm"},
                                       {139, "YUV"},
                                       {140, "RGBA4 UNorm"},
                                       {141, "RGBA4 UNorm"},
                                       {142, "RGBA4"},
                                       {143, "RGBA4"},
                                       {144, "YUV"}};
    // Row 7 gives (7 - 1) % 4 = 2, "RGB", and (7 - 1) / 4 = 1, "R8 UNorm"; dropping the R and
    // joining them gives "RGB8 UNorm". Row 0 has to stay out of this branch, because the unsigned
    // row - 1 would wrap to a huge index.
    if (row >= 1 && row <= 52)
        return kChannels[(row - 1) % 4] + std::string(kGroupFirstRows[(row - 1) / 4]).substr(1);
    for (const Named& named : kNamedRows)
        if (named.row == row)
            return named.description;
    // Reached when a row is in neither table, such as one added by raising the count. The text
    // matches no real description, so the comparison fails and names the row.
    return "missing from the expectations";
}
} // namespace

// The loop bound is the format count itself, so a new row is covered at once and needs an expected
// name.
TEST(GfxPixelFormat, DescriptionOfEveryRow)
{
    for (uint32_t row = 0; row < kGfxPixelFormatCount; ++row)
        EXPECT_STREQ(GetGfxPixelFormatDescription(Row(row)).c_str(), ExpectedDescription(row).c_str()) << row;
}

TEST(GfxPixelFormat, RowsAreConsistent)
{
    // Starts at 1 because row 0 has fallback 0, which is its own number, and would fail the check
    // against self-reference below.
    for (uint32_t row = 1; row < kGfxPixelFormatCount; ++row)
    {
        const GfxPixelFormatDesc& d = GetGfxPixelFormatDesc(Row(row));
        // Fallback and alpha columns hold row numbers that callers can pass straight back to the
        // unchecked accessor, so they must stay below the count. Zero passes, as it means none.
        EXPECT_LT(d.fallbackFormat, kGfxPixelFormatCount) << row;
        EXPECT_LT(d.alphaFormat, kGfxPixelFormatCount) << row;
        // A row that is its own fallback would be the shortest possible endless chain.
        EXPECT_NE(d.fallbackFormat, row) << row;
        EXPECT_LE(d.alphaComponents, 1u) << row;
        EXPECT_NE(d.blockSize, 0u) << row;
        // Selectors 0 to 3 pick a component, 4 and 5 the constants zero and one; nothing above 5
        // has a meaning.
        for (uint32_t selector : d.swizzle)
            EXPECT_LE(selector, uint32_t(kGfxSwizzleOne)) << row;
        // Every fallback chain ends.
        uint32_t steps = 0;
        // Follows fallbacks until 0. A chain without repeats visits at most the 144 non-zero rows,
        // so the step limit is only passed when the chain loops. In that case the walk stops at
        // 146 steps, which makes the check after it fail instead of hanging the test.
        for (uint32_t at = row; at != 0 && steps <= kGfxPixelFormatCount;
             at = GetGfxPixelFormatDesc(Row(at)).fallbackFormat)
            ++steps;
        EXPECT_LE(steps, kGfxPixelFormatCount) << row;
    }
}

TEST(GfxPixelFormat, TellingRows)
{
    struct Case
    {
        uint32_t row;
        uint32_t fallback;
        uint32_t alphaFormat;
        uint32_t textureFormat;
        uint32_t renderTextureFormat;
        uint32_t flags;
    };
    // The render texture value 28 is kGfxRenderTextureFormatNone. Flags are sums of bits: 0x1c is
    // sRGB (4) + normalized (8) + unsigned (16), and 0x29 is compressed (1) + normalized (8) +
    // signed (32). Rows 140 to 143 share fallback 78 and texture format 13 but differ in render
    // texture format, and rows 142 and 143 add the depth bit, 0x100. Row 101 has fallback 10, a
    // two-component row, while row 100 goes to the four-component row 8.
    const Case cases[] = {
        {0, 0, 0, 0, 28, 0},         {1, 4, 4, 0, 28, 0x1c},     {3, 4, 4, 3, 28, 0x1c},
        {7, 8, 8, 3, 28, 0x18},      {41, 0, 44, 0, 19, 0x60},   {48, 52, 48, 17, 2, 0xa0},
        {100, 8, 0, 26, 28, 0x19},   {101, 10, 0, 0, 28, 0x29},  {103, 12, 0, 0, 28, 0x29},
        {139, 0, 0, 21, 28, 0},      {144, 0, 0, 0, 21, 0},      {140, 78, 140, 13, 7, 0x1a},
        {141, 78, 141, 13, 9, 0x1a}, {142, 78, 0, 13, 1, 0x11a}, {143, 78, 0, 13, 3, 0x11a},
    };
    for (const Case& c : cases)
    {
        const GfxPixelFormatDesc& d = GetGfxPixelFormatDesc(Row(c.row));
        EXPECT_EQ(d.fallbackFormat, c.fallback) << c.row;
        EXPECT_EQ(d.alphaFormat, c.alphaFormat) << c.row;
        EXPECT_EQ(d.textureFormat, c.textureFormat) << c.row;
        EXPECT_EQ(d.renderTextureFormat, c.renderTextureFormat) << c.row;
        EXPECT_EQ(d.flags, c.flags) << c.row;
    }
    // Rows 78 and 79 are described as RGBA4 and BGRA4 yet carry the same swizzle, with the red
    // output taken from the blue component. The component order therefore cannot be derived from
    // the description.
    const GfxPixelFormatDesc& rgba4 = GetGfxPixelFormatDesc(Row(78));
    const GfxPixelFormatDesc& bgra4 = GetGfxPixelFormatDesc(Row(79));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(rgba4.swizzle[i], bgra4.swizzle[i]);
    EXPECT_EQ(rgba4.swizzle[0], uint32_t(kGfxSwizzleB));
    // The block is two texels in all three dimensions, depth included, although the row does not
    // have the compressed flag.
    const GfxPixelFormatDesc& yuv = GetGfxPixelFormatDesc(Row(139));
    EXPECT_EQ(yuv.blockSize, 2u);
    EXPECT_EQ(yuv.blockWidth, 2u);
    EXPECT_EQ(yuv.blockHeight, 2u);
    EXPECT_EQ(yuv.blockDepth, 2u);
    // Row 144 is described as "YUV", so its short name and its description are separate
    // expectations.
    EXPECT_STREQ(GetGfxPixelFormatDesc(Row(144)).shortName, "Video");
}

TEST(GfxPixelFormat, TextureFormatRows)
{
    struct Case
    {
        int32_t textureFormat;
        uint32_t linear;
        uint32_t srgb; // 0: the linear row serves sRGB data too
    };
    // The mapping is many to one: formats 10 and 28 both give 95 and 94, and 48 to 53 give the
    // same rows as 54 to 59. Formats 34 and 64 pair the ETC row 116 with the ETC2 row 117 for
    // sRGB, since ETC has no sRGB row of its own and ETC2 decoders also read ETC data. Formats 35
    // to 40 have no row and give 0 in either colour space.
    const Case cases[] = {
        {0, 0, 0},      {1, 58, 0},     {2, 79, 0},     {3, 7, 3},      {4, 8, 4},      {5, 86, 85},    {6, 87, 0},
        {7, 81, 0},     {8, 62, 60},    {9, 59, 0},     {10, 95, 94},   {11, 97, 96},   {12, 99, 98},   {13, 78, 0},
        {14, 63, 61},   {15, 45, 0},    {16, 46, 0},    {17, 48, 0},    {18, 49, 0},    {19, 50, 0},    {20, 52, 0},
        {21, 139, 0},   {22, 56, 0},    {23, 51, 0},    {24, 104, 0},   {25, 107, 106}, {26, 100, 0},   {27, 102, 0},
        {28, 95, 94},   {29, 99, 98},   {30, 109, 108}, {31, 113, 112}, {32, 111, 110}, {33, 115, 114}, {34, 116, 117},
        {35, 0, 0},     {36, 0, 0},     {37, 0, 0},     {38, 0, 0},     {39, 0, 0},     {40, 0, 0},     {41, 123, 0},
        {42, 124, 0},   {43, 125, 0},   {44, 126, 0},   {45, 118, 117}, {46, 120, 119}, {47, 122, 121}, {48, 128, 127},
        {49, 130, 129}, {50, 132, 131}, {51, 134, 133}, {52, 136, 135}, {53, 138, 137}, {54, 128, 127}, {55, 130, 129},
        {56, 132, 131}, {57, 134, 133}, {58, 136, 135}, {59, 138, 137}, {60, 116, 0},   {61, 122, 0},   {62, 6, 0},
        {63, 5, 0},     {64, 116, 117}, {65, 122, 121}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetGfxPixelFormatForTextureFormat(TextureFormat(c.textureFormat), 0), c.linear) << c.textureFormat;
        // A zero in the sRGB column means that asking for sRGB must still return the linear row,
        // not 0. Format 13, for instance, gives 78 for both colour spaces.
        EXPECT_EQ(GetGfxPixelFormatForTextureFormat(TextureFormat(c.textureFormat), 1), c.srgb != 0 ? c.srgb : c.linear)
            << c.textureFormat;
    }
    // These go through the enumerators instead of raw numbers, so they also catch an enumerator
    // that has moved to another value, which the numeric table alone would not notice.
    EXPECT_EQ(GetGfxPixelFormatForTextureFormat(kTexFormatRGBA32, 1), 4u);
    EXPECT_EQ(GetGfxPixelFormatForTextureFormat(kTexFormatRGBA32, 0), 8u);
    EXPECT_EQ(GetGfxPixelFormatForTextureFormat(kTexFormatRGBA4444, 1), 78u);
    EXPECT_EQ(GetGfxPixelFormatForTextureFormat(kTexFormatETC_RGB4, 1), 117u);
}

TEST(GfxPixelFormat, Predicates)
{
    // Rows 91 and 92 are depth formats and count as 32-bit float as well. A float format can be in
    // neither this set nor the half float one: row 56 has the float flag but packs its components.
    const std::set<uint32_t> float32 = {49, 50, 51, 52, 87, 91, 92};
    const std::set<uint32_t> halfFloat = {45, 46, 47, 48};
    // Rows 140 to 143 are left out even though their descriptions also begin with RGBA4.
    const std::set<uint32_t> color16 = {78, 79, 80, 81, 82, 83, 84};
    // Lists the rows for which the non-normalized predicate is false, hence the comparison with a
    // count of 0 in the loop. Rows 0, 139 and 144, which have no flags, are absent and so count as
    // non-normalized.
    const std::set<uint32_t> normalized = {
        1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  21,  22,  23,  24,  25,  26,  27,
        28,  53,  58,  59,  60,  61,  62,  63,  64,  65,  70,  72,  73,  74,  75,  76,  77,  78,  79,
        80,  81,  82,  83,  84,  85,  86,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 106, 107,
        108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
        127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143};
    for (uint32_t row = 0; row < kGfxPixelFormatCount; ++row)
    {
        const GfxPixelFormat f = Row(row);
        EXPECT_EQ(IsGfxPixelFormat32BitFloat(f), float32.count(row) == 1) << row;
        EXPECT_EQ(IsGfxPixelFormatHalfFloat(f), halfFloat.count(row) == 1) << row;
        EXPECT_EQ(IsGfxPixelFormat16BitColor(f), color16.count(row) == 1) << row;
        EXPECT_EQ(IsGfxPixelFormatNonNormalized(f), normalized.count(row) == 0) << row;
    }
    EXPECT_TRUE(IsGfxPixelFormatCompressed(Row(94)));
    EXPECT_FALSE(IsGfxPixelFormatCompressed(Row(53)));
    EXPECT_TRUE(IsGfxPixelFormatSRGB(Row(1)));
    EXPECT_FALSE(IsGfxPixelFormatSRGB(Row(5)));
    EXPECT_TRUE(IsGfxPixelFormatFloat(Row(56)));
    EXPECT_TRUE(IsGfxPixelFormatDepth(Row(88)));
    EXPECT_FALSE(IsGfxPixelFormatStencil(Row(88)));
    EXPECT_TRUE(IsGfxPixelFormatStencil(Row(93)));
    // The depth flag is set here although the description, "RGBA4", mentions no depth.
    EXPECT_TRUE(IsGfxPixelFormatDepth(Row(142)));
    EXPECT_EQ(GetGfxPixelFormatBlockSize(Row(87)), 16u);
    // Depth and stencil are counted as colour components, so D24 with S8 gives 2.
    EXPECT_EQ(GetGfxPixelFormatColorComponents(Row(90)), 2u);
    EXPECT_EQ(GetGfxPixelFormatAlphaComponents(Row(58)), 1u);
    EXPECT_EQ(GetGfxPixelFormatTextureFormat(Row(63)), kTexFormatBGRA32);
}

TEST(GfxPixelFormat, MinimumSize)
{
    // Being compressed does not by itself raise the minimum: DXT1 (94) and ASTC 4x4 (127) report
    // 1, while the PVRTC and ETC rows report 16, 8 and 4. Row 139 reports 1 despite its block
    // being two texels wide.
    const struct
    {
        uint32_t row;
        uint32_t size;
    } cases[] = {{8, 1}, {94, 1}, {108, 16}, {110, 8}, {116, 4}, {126, 4}, {127, 1}, {139, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetGfxPixelFormatMinimumSize(Row(c.row)), c.size) << c.row;
}

// Two ways of sizing compressed images meet here. DXT and ASTC round up to whole blocks: 6x6 in
// ASTC 5x5 takes 2 x 2 blocks of 16 bytes, 64 in all. ETC2 RGB goes by texel area at half a byte
// per texel, so 10x10 is 50 bytes, where whole 4x4 blocks would give 72.
TEST(GfxPixelFormat, ImageSizes)
{
    // Formats with a larger minimum size are raised to it first. For row 108 that is 16 each way,
    // so 4x4 and 16x8 both become 16x16, and 256 texels at 2 bits make 64 bytes. A 2x2 image in
    // row 118 is raised to 4x4 and takes 8 bytes. A zero or negative dimension gives 0 and is not
    // raised to the minimum.
    const struct
    {
        int32_t width;
        int32_t height;
        uint32_t row;
        // Needs 64 bits: 65536 x 65536 texels of 16 bytes are 2^36 bytes, which would wrap to 0 in
        // 32-bit arithmetic.
        uint64_t bytes;
    } cases[] = {
        {0, 16, 8, 0},     {16, 0, 8, 0},   {-4, 4, 8, 0},    {4, -1, 94, 0},
        {3, 3, 94, 8},     {4, 4, 108, 64}, {16, 8, 108, 64}, {10, 10, 118, 50},
        {2, 2, 118, 8},    {3, 5, 8, 60},   {5, 5, 129, 16},  {6, 6, 129, 64},
        {12, 12, 137, 16}, {1, 1, 52, 16},  {7, 3, 60, 63},   {65536, 65536, 87, 68719476736ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeGfxPixelFormatImageSize(c.width, c.height, Row(c.row)), c.bytes)
            << c.width << "x" << c.height << " row " << c.row;
    // One slice is 3 * 5 * 4 = 60 bytes, and four slices make 240. A depth of 0 gives 0, like an
    // empty width or height.
    EXPECT_EQ(ComputeGfxPixelFormatImageSize3D(3, 5, 4, Row(8)), 240u);
    EXPECT_EQ(ComputeGfxPixelFormatImageSize3D(3, 5, 0, Row(8)), 0u);
}

TEST(GfxPixelFormat, TextureFormatColumnMatchesTheFormatTable)
{
    struct Case
    {
        int32_t format;
        // Here the sRGB column holds the row actually returned, with no zero marker, so formats
        // without an sRGB row repeat the linear one, as in 1, 58, 58.
        uint32_t linear, srgb;
    };
    const Case cases[] = {{1, 58, 58},    {3, 7, 3},      {4, 8, 4},      {5, 86, 85},    {8, 62, 60},
                          {14, 63, 61},   {21, 139, 139}, {25, 107, 106}, {28, 95, 94},   {31, 113, 112},
                          {34, 116, 117}, {44, 126, 126}, {47, 122, 121}, {53, 138, 137}, {54, 128, 127},
                          {60, 116, 116}, {61, 122, 122}, {62, 6, 6},     {64, 116, 117}, {65, 122, 121}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetGfxPixelFormatForTextureFormat(TextureFormat(c.format), 0), c.linear) << c.format;
        EXPECT_EQ(GetGfxPixelFormatForTextureFormat(TextureFormat(c.format), 1), c.srgb) << c.format;
    }
}
