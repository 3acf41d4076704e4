#include "Runtime/Graphics/Formats/GfxPixelFormat.h"

#include "Runtime/Utilities/NumberConversion.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint32_t kR = kGfxSwizzleR;
constexpr uint32_t kG = kGfxSwizzleG;
constexpr uint32_t kB = kGfxSwizzleB;
constexpr uint32_t kA = kGfxSwizzleA;
constexpr uint32_t kZ = kGfxSwizzleZero;
constexpr uint32_t kO = kGfxSwizzleOne;

// Rows 1 to 52: thirteen groups of one, two, three and four components of one kind.
struct GfxPixelFormatGroup
{
    uint8_t bytesPerComponent;
    uint32_t flags;
    uint32_t fallback[4];
    uint32_t textureFormat[4];
    uint32_t renderTextureFormat[4];
};

constexpr uint32_t kGroupFirstRow = 1;
constexpr uint32_t kGroupRowCount = 4;

constexpr GfxPixelFormatGroup kGroups[] = {
    {1, 0x1c, {4, 4, 4, 0}, {0, 0, 3, 4}, {28, 28, 28, 0}},         // R8 sRGB
    {1, 0x18, {8, 8, 8, 0}, {63, 62, 3, 4}, {16, 25, 28, 0}},       // R8 UNorm
    {1, 0x28, {12, 12, 12, 0}, {0, 0, 0, 0}, {28, 28, 28, 28}},     // R8 SNorm
    {1, 0x50, {16, 16, 16, 0}, {0, 0, 0, 0}, {28, 28, 28, 28}},     // R8 UInt
    {1, 0x60, {20, 20, 20, 0}, {0, 0, 0, 0}, {28, 28, 28, 28}},     // R8 SInt
    {2, 0x18, {24, 24, 24, 0}, {0, 0, 0, 0}, {28, 23, 28, 10}},     // R16 UNorm
    {2, 0x28, {28, 28, 28, 0}, {0, 0, 0, 0}, {28, 28, 28, 28}},     // R16 SNorm
    {2, 0x50, {32, 32, 32, 0}, {0, 0, 0, 0}, {28, 28, 28, 24}},     // R16 UInt
    {2, 0x60, {36, 36, 36, 0}, {0, 0, 0, 0}, {28, 28, 28, 28}},     // R16 SInt
    {4, 0x50, {0, 0, 0, 0}, {0, 0, 0, 0}, {28, 28, 28, 28}},        // R32 UInt
    {4, 0x60, {0, 0, 0, 0}, {0, 0, 0, 0}, {19, 18, 28, 17}},        // R32 SInt
    {2, 0xa0, {48, 48, 48, 52}, {15, 16, 0, 17}, {15, 13, 28, 2}},  // R16 SFloat
    {4, 0xa0, {52, 52, 52, 0}, {18, 19, 23, 20}, {14, 12, 28, 11}}, // R32 SFloat
};
constexpr uint32_t kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);

constexpr GfxPixelFormatDesc MakeGroupRow(uint32_t group, uint32_t index)
{
    const GfxPixelFormatGroup& g = kGroups[group];
    const uint32_t components = index + 1;
    GfxPixelFormatDesc row{};
    row.blockSize = uint8_t(g.bytesPerComponent * components);
    row.blockWidth = 1;
    row.blockHeight = 1;
    row.blockDepth = 1;
    const uint32_t swizzles[kGroupRowCount][4] = {
        {kR, kZ, kZ, kO}, {kR, kG, kZ, kO}, {kR, kG, kB, kO}, {kR, kG, kB, kA}};
    for (uint32_t i = 0; i < 4; ++i)
        row.swizzle[i] = swizzles[index][i];
    row.fallbackFormat = g.fallback[index];
    row.alphaFormat = kGroupFirstRow + group * kGroupRowCount + kGroupRowCount - 1;
    row.textureFormat = g.textureFormat[index];
    row.renderTextureFormat = g.renderTextureFormat[index];
    row.colorComponents = uint8_t(components == 4 ? 3 : components);
    row.alphaComponents = uint8_t(components == 4 ? 1 : 0);
    row.shortName = "";
    row.flags = g.flags;
    return row;
}

constexpr GfxPixelFormatDesc kNamedRows[] = {
    /* 53 RGB10A2 UNorm */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 53, 0, 8, 3, 1, "RGB10A2", 0x1a},
    /* 54 RGB10A2 UInt */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 54, 0, 28, 3, 1, "RGB10A2", 0x52},
    /* 55 RGB10A2 SInt */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 55, 0, 28, 3, 1, "RGB10A2", 0x62},
    /* 56 RGB9E5 UFloat */ {4, 1, 1, 1, {kR, kG, kB, kO}, 47, 48, 22, 28, 3, 0, "RGB9E5", 0x92},
    /* 57 RG11B10 UFloat */ {4, 1, 1, 1, {kR, kG, kB, kO}, 47, 48, 0, 22, 3, 0, "RG11B10", 0x92},
    /* 58 Alpha8 UNorm */ {1, 1, 1, 1, {kZ, kZ, kZ, kR}, 8, 58, 1, 28, 0, 1, "", 0x18},
    /* 59 Alpha16 UNorm */ {2, 1, 1, 1, {kZ, kZ, kZ, kR}, 58, 59, 9, 28, 0, 1, "", 0x18},
    /* 60 BGR8 sRGB */ {3, 1, 1, 1, {kB, kG, kR, kO}, 3, 61, 8, 28, 3, 0, "", 0x1c},
    /* 61 BGRA8 sRGB */ {4, 1, 1, 1, {kB, kG, kR, kA}, 4, 61, 14, 20, 3, 1, "", 0x1c},
    /* 62 BGR8 UNorm */ {3, 1, 1, 1, {kB, kG, kR, kO}, 7, 63, 8, 28, 3, 0, "", 0x18},
    /* 63 BGRA8 UNorm */ {4, 1, 1, 1, {kB, kG, kR, kA}, 8, 63, 14, 20, 3, 1, "", 0x18},
    /* 64 BGR8 SNorm */ {3, 1, 1, 1, {kB, kG, kR, kO}, 11, 65, 0, 28, 3, 0, "", 0x28},
    /* 65 BGRA8 SNorm */ {4, 1, 1, 1, {kB, kG, kR, kA}, 12, 65, 0, 28, 3, 1, "", 0x28},
    /* 66 BGR8 UInt */ {3, 1, 1, 1, {kB, kG, kR, kO}, 15, 67, 0, 28, 3, 0, "", 0x50},
    /* 67 BGRA8 UInt */ {4, 1, 1, 1, {kB, kG, kR, kA}, 16, 67, 0, 28, 3, 1, "", 0x50},
    /* 68 BGR8 SInt */ {3, 1, 1, 1, {kB, kG, kR, kO}, 19, 69, 0, 28, 3, 0, "", 0x60},
    /* 69 BGRA8 SInt */ {4, 1, 1, 1, {kB, kG, kR, kA}, 20, 69, 0, 28, 3, 1, "", 0x60},
    /* 70 BGR10A2 UNorm */ {4, 1, 1, 1, {kB, kG, kR, kA}, 53, 70, 0, 8, 3, 1, "BGR10A2", 0x1a},
    /* 71 BGR10A2 UInt */ {4, 1, 1, 1, {kB, kG, kR, kA}, 54, 71, 0, 28, 3, 1, "BGR10A2", 0x52},
    /* 72 BGR10A2XR sRGB */ {4, 1, 1, 1, {kB, kG, kR, kA}, 0, 72, 0, 28, 3, 1, "BGR10A2XR", 0x1e},
    /* 73 BGR10A2XR UNorm */ {4, 1, 1, 1, {kB, kG, kR, kA}, 0, 73, 0, 28, 3, 1, "BGR10A2XR", 0x1a},
    /* 74 BGR10XR sRGB */ {4, 1, 1, 1, {kB, kG, kR, kO}, 0, 76, 0, 28, 3, 0, "BGR10XR", 0x1e},
    /* 75 BGR10XR UNorm */ {4, 1, 1, 1, {kB, kG, kR, kO}, 0, 77, 0, 27, 3, 0, "BGR10XR", 0x1a},
    /* 76 BGRA10XR sRGB */ {8, 1, 1, 1, {kB, kG, kR, kA}, 0, 76, 0, 28, 3, 1, "BGRA10XR", 0x1e},
    /* 77 BGRA10XR UNorm */ {8, 1, 1, 1, {kB, kG, kR, kA}, 0, 77, 0, 26, 3, 1, "BGRA10XR", 0x1a},
    /* 78 RGBA4 UNorm */ {2, 1, 1, 1, {kB, kG, kR, kA}, 8, 78, 13, 28, 3, 1, "RGBA4", 0x1a},
    /* 79 BGRA4 UNorm */ {2, 1, 1, 1, {kB, kG, kR, kA}, 78, 79, 2, 5, 3, 1, "BGRA4", 0x1a},
    /* 80 R5G6B5 UNorm */ {2, 1, 1, 1, {kR, kG, kB, kO}, 7, 78, 0, 28, 3, 0, "R5G6B5", 0x1a},
    /* 81 B5G6B5 UNorm */ {2, 1, 1, 1, {kR, kG, kB, kO}, 80, 79, 7, 4, 3, 0, "B5G6B5", 0x1a},
    /* 82 RGB5A1 UNorm */ {2, 1, 1, 1, {kR, kG, kB, kA}, 8, 78, 0, 28, 3, 1, "RGB5A1", 0x1a},
    /* 83 BGR5A1 UNorm */ {2, 1, 1, 1, {kB, kG, kR, kA}, 82, 79, 0, 6, 3, 1, "BGR5A1", 0x1a},
    /* 84 A1RGB5 UNorm */ {2, 1, 1, 1, {kR, kG, kB, kA}, 83, 78, 0, 28, 3, 1, "A1RGB5", 0x1a},
    /* 85 ARGB8 sRGB */ {4, 1, 1, 1, {kA, kR, kG, kB}, 4, 85, 5, 28, 3, 1, "", 0x1c},
    /* 86 ARGB8 UNorm */ {4, 1, 1, 1, {kA, kR, kG, kB}, 8, 86, 5, 28, 3, 1, "", 0x18},
    /* 87 ARGB32 SFloat */ {16, 1, 1, 1, {kA, kR, kG, kB}, 52, 87, 6, 28, 3, 1, "", 0xa0},
    /* 88 D16 UInt */ {2, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 1, 0, "D16 UInt", 0x142},
    /* 89 D24 UInt */ {3, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 1, 0, "D24 UInt", 0x142},
    /* 90 D24 UInt S8 UInt */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 2, 0, "D24 UInt S8 UInt", 0x342},
    /* 91 D32 SFloat */ {4, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 1, 0, "D32 SFloat", 0x182},
    /* 92 D32 SFloat S8 UInt */ {8, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 2, 0, "D32 SFloat S8 UInt", 0x382},
    /* 93 S8 UInt */ {1, 1, 1, 1, {kR, kG, kB, kA}, 0, 0, 0, 28, 1, 0, "S8 UInt", 0x242},
    /* 94 RGB Compressed DXT1 sRGB */ {8, 4, 4, 1, {kR, kG, kB, kO}, 4, 98, 10, 28, 3, 0, "DXT1", 0x1d},
    /* 95 RGB Compressed DXT1 UNorm */ {8, 4, 4, 1, {kR, kG, kB, kO}, 8, 99, 10, 28, 3, 0, "DXT1", 0x19},
    /* 96 RGBA Compressed DXT3 sRGB */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 96, 11, 28, 3, 1, "DXT3", 0x1d},
    /* 97 RGBA Compressed DXT3 UNorm */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 97, 11, 28, 3, 1, "DXT3", 0x19},
    /* 98 RGBA Compressed DXT5 sRGB */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 98, 12, 28, 3, 1, "DXT5", 0x1d},
    /* 99 RGBA Compressed DXT5 UNorm */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 99, 12, 28, 3, 1, "DXT5", 0x19},
    /* 100 R Compressed BC4 UNorm */ {8, 4, 4, 1, {kR, kZ, kZ, kO}, 8, 0, 26, 28, 1, 0, "BC4", 0x19},
    /* 101 R Compressed BC4 SNorm */ {8, 4, 4, 1, {kR, kZ, kZ, kO}, 10, 0, 0, 28, 1, 0, "BC4", 0x29},
    /* 102 RG Compressed BC5 UNorm */ {16, 4, 4, 1, {kR, kG, kZ, kO}, 8, 0, 27, 28, 2, 0, "BC5", 0x19},
    /* 103 RG Compressed BC5 SNorm */ {16, 4, 4, 1, {kR, kG, kZ, kO}, 12, 0, 0, 28, 2, 0, "BC5", 0x29},
    /* 104 RGB Compressed BC6H UFloat */ {16, 4, 4, 1, {kR, kG, kB, kO}, 48, 0, 24, 28, 3, 0, "BC6H", 0x91},
    /* 105 RGB Compressed BC6H SFloat */ {16, 4, 4, 1, {kR, kG, kB, kO}, 48, 0, 0, 28, 3, 0, "BC6H", 0xa1},
    /* 106 RGBA Compressed BC7 sRGB */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 106, 25, 28, 3, 1, "BC7", 0x1d},
    /* 107 RGBA Compressed BC7 UNorm */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 107, 25, 28, 3, 1, "BC7", 0x19},
    /* 108 RGB Compressed PVRTC 2BPP sRGB */
    {32, 16, 8, 1, {kR, kG, kB, kO}, 4, 112, 30, 28, 3, 0, "PVRTC 2BPP", 0x41d},
    /* 109 RGB Compressed PVRTC 2BPP UNorm */
    {32, 16, 8, 1, {kR, kG, kB, kO}, 8, 113, 30, 28, 3, 0, "PVRTC 2BPP", 0x419},
    /* 110 RGB Compressed PVRTC 4BPP sRGB */ {32, 8, 8, 1, {kR, kG, kB, kO}, 4, 114, 32, 28, 3, 0, "PVRTC 4BPP", 0x41d},
    /* 111 RGB Compressed PVRTC 4BPP UNorm */
    {32, 8, 8, 1, {kR, kG, kB, kO}, 8, 115, 32, 28, 3, 0, "PVRTC 4BPP", 0x419},
    /* 112 RGBA Compressed PVRTC 2BPP sRGB */
    {32, 16, 8, 1, {kR, kG, kB, kA}, 4, 112, 31, 28, 3, 1, "PVRTC 2BPP", 0x41d},
    /* 113 RGBA Compressed PVRTC 2BPP UNorm */
    {32, 16, 8, 1, {kR, kG, kB, kA}, 8, 113, 31, 28, 3, 1, "PVRTC 2BPP", 0x419},
    /* 114 RGBA Compressed PVRTC 4BPP sRGB */
    {32, 8, 8, 1, {kR, kG, kB, kA}, 4, 114, 33, 28, 3, 1, "PVRTC 4BPP", 0x41d},
    /* 115 RGBA Compressed PVRTC 4BPP UNorm */
    {32, 8, 8, 1, {kR, kG, kB, kA}, 8, 115, 33, 28, 3, 1, "PVRTC 4BPP", 0x419},
    /* 116 RGB Compressed ETC UNorm */ {8, 4, 4, 1, {kR, kG, kB, kO}, 8, 122, 34, 28, 3, 0, "ETC", 0x419},
    /* 117 RGB Compressed ETC2 sRGB */ {8, 4, 4, 1, {kR, kG, kB, kO}, 4, 121, 45, 28, 3, 0, "ETC2", 0x41d},
    /* 118 RGB Compressed ETC2 UNorm */ {8, 4, 4, 1, {kR, kG, kB, kO}, 8, 122, 45, 28, 3, 0, "ETC2", 0x419},
    /* 119 RGBA Compressed ETC2 punchthrough sRGB */
    {8, 4, 4, 1, {kR, kG, kB, kA}, 4, 121, 46, 28, 3, 1, "ETC2 punchthrough", 0x41d},
    /* 120 RGBA Compressed ETC2 punchthrough UNorm */
    {8, 4, 4, 1, {kR, kG, kB, kA}, 8, 122, 46, 28, 3, 1, "ETC2 punchthrough", 0x419},
    /* 121 RGBA Compressed ETC2 sRGB */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 121, 47, 28, 3, 1, "ETC2", 0x41d},
    /* 122 RGBA Compressed ETC2 UNorm */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 122, 47, 28, 3, 1, "ETC2", 0x419},
    /* 123 R Compressed EAC UNorm */ {8, 4, 4, 1, {kR, kZ, kZ, kO}, 5, 0, 41, 28, 1, 0, "EAC", 0x419},
    /* 124 R Compressed EAC SNorm */ {8, 4, 4, 1, {kR, kZ, kZ, kO}, 9, 0, 42, 28, 1, 0, "EAC", 0x429},
    /* 125 RG Compressed EAC UNorm */ {16, 4, 4, 1, {kR, kG, kZ, kO}, 6, 0, 43, 28, 2, 0, "EAC", 0x419},
    /* 126 RG Compressed EAC SNorm */ {16, 4, 4, 1, {kR, kG, kZ, kO}, 10, 0, 44, 28, 2, 0, "EAC", 0x429},
    /* 127 RGBA Compressed ASTC4X4 sRGB */ {16, 4, 4, 1, {kR, kG, kB, kA}, 4, 127, 48, 28, 3, 1, "ASTC4X4", 0x1d},
    /* 128 RGBA Compressed ASTC4X4 UNorm */ {16, 4, 4, 1, {kR, kG, kB, kA}, 8, 128, 48, 28, 3, 1, "ASTC4X4", 0x19},
    /* 129 RGBA Compressed ASTC5X5 sRGB */ {16, 5, 5, 1, {kR, kG, kB, kA}, 4, 129, 49, 28, 3, 1, "ASTC5X5", 0x1d},
    /* 130 RGBA Compressed ASTC5X5 UNorm */ {16, 5, 5, 1, {kR, kG, kB, kA}, 8, 130, 49, 28, 3, 1, "ASTC5X5", 0x19},
    /* 131 RGBA Compressed ASTC6X6 sRGB */ {16, 6, 6, 1, {kR, kG, kB, kA}, 4, 131, 50, 28, 3, 1, "ASTC6X6", 0x1d},
    /* 132 RGBA Compressed ASTC6X6 UNorm */ {16, 6, 6, 1, {kR, kG, kB, kA}, 8, 132, 50, 28, 3, 1, "ASTC6X6", 0x19},
    /* 133 RGBA Compressed ASTC8X8 sRGB */ {16, 8, 8, 1, {kR, kG, kB, kA}, 4, 133, 51, 28, 3, 1, "ASTC8X8", 0x1d},
    /* 134 RGBA Compressed ASTC8X8 UNorm */ {16, 8, 8, 1, {kR, kG, kB, kA}, 8, 134, 51, 28, 3, 1, "ASTC8X8", 0x19},
    /* 135 RGBA Compressed ASTC10X10 sRGB */ {16, 10, 10, 1, {kR, kG, kB, kA}, 4, 135, 52, 28, 3, 1, "ASTC10X10", 0x1d},
    /* 136 RGBA Compressed ASTC10X10 UNorm */
    {16, 10, 10, 1, {kR, kG, kB, kA}, 8, 136, 52, 28, 3, 1, "ASTC10X10", 0x19},
    /* 137 RGBA Compressed ASTC12X12 sRGB */ {16, 12, 12, 1, {kR, kG, kB, kA}, 4, 137, 53, 28, 3, 1, "ASTC12X12", 0x1d},
    /* 138 RGBA Compressed ASTC12X12 UNorm */
    {16, 12, 12, 1, {kR, kG, kB, kA}, 8, 138, 53, 28, 3, 1, "ASTC12X12", 0x19},
    /* 139 YUV */ {2, 2, 2, 2, {kZ, kZ, kZ, kO}, 0, 0, 21, 28, 3, 0, "YUV", 0x0},
    /* 140 RGBA4 UNorm */ {2, 1, 1, 1, {kR, kG, kB, kA}, 78, 140, 13, 7, 3, 1, "RGBA4", 0x1a},
    /* 141 RGBA4 UNorm */ {2, 1, 1, 1, {kR, kG, kB, kA}, 78, 141, 13, 9, 3, 1, "RGBA4", 0x1a},
    /* 142 RGBA4 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 78, 0, 13, 1, 3, 1, "RGBA4", 0x11a},
    /* 143 RGBA4 */ {2, 1, 1, 1, {kR, kG, kB, kA}, 78, 0, 13, 3, 3, 1, "RGBA4", 0x11a},
    /* 144 YUV */ {2, 2, 2, 2, {kZ, kZ, kZ, kO}, 0, 0, 0, 21, 3, 0, "Video", 0x0},
};
constexpr uint32_t kNamedFirstRow = kGroupFirstRow + kGroupCount * kGroupRowCount;
static_assert(kNamedFirstRow + sizeof(kNamedRows) / sizeof(kNamedRows[0]) == kGfxPixelFormatCount);

constexpr std::array<GfxPixelFormatDesc, kGfxPixelFormatCount> BuildTable()
{
    std::array<GfxPixelFormatDesc, kGfxPixelFormatCount> table{};
    table[0] = {0, 0, 0, 0, {kZ, kZ, kZ, kO}, 0, 0, 0, kGfxRenderTextureFormatNone, 0, 0, "None", 0};
    for (uint32_t group = 0; group < kGroupCount; ++group)
        for (uint32_t index = 0; index < kGroupRowCount; ++index)
            table[kGroupFirstRow + group * kGroupRowCount + index] = MakeGroupRow(group, index);
    for (uint32_t i = kNamedFirstRow; i < kGfxPixelFormatCount; ++i)
        table[i] = kNamedRows[i - kNamedFirstRow];
    return table;
}

constexpr std::array<GfxPixelFormatDesc, kGfxPixelFormatCount> kTable = BuildTable();

// For every public texture format: the row for linear data and the row for sRGB data (0 where
// there is none).
struct TextureFormatRows
{
    uint32_t linear;
    uint32_t srgb;
};

constexpr TextureFormatRows kTextureFormatRows[kTexFormatPublicEnd] = {
    {0, 0},     {58, 0},    {79, 0},    {7, 3},     {8, 4},     {86, 85},   {87, 0},    {81, 0},    {62, 60},
    {59, 0},    {95, 94},   {97, 96},   {99, 98},   {78, 0},    {63, 61},   {45, 0},    {46, 0},    {48, 0},
    {49, 0},    {50, 0},    {52, 0},    {139, 0},   {56, 0},    {51, 0},    {104, 0},   {107, 106}, {100, 0},
    {102, 0},   {95, 94},   {99, 98},   {109, 108}, {113, 112}, {111, 110}, {115, 114}, {116, 117}, {0, 0},
    {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},     {123, 0},   {124, 0},   {125, 0},   {126, 0},
    {118, 117}, {120, 119}, {122, 121}, {128, 127}, {130, 129}, {132, 131}, {134, 133}, {136, 135}, {138, 137},
    {128, 127}, {130, 129}, {132, 131}, {134, 133}, {136, 135}, {138, 137}, {116, 0},   {122, 0},   {6, 0},
    {5, 0},     {116, 117}, {122, 121},
};

// Block-compressed rows whose size counts bits per pixel rather than whole blocks.
constexpr uint32_t kBitSizedFirstRow = 108;
constexpr uint32_t kBitSizedLastRow = 126;
// Rows from here on are the video layouts, which are never treated as 16-bit colour.
constexpr uint32_t kVideoFirstRow = 139;
constexpr uint32_t kVideoLastRow = 144;

uint32_t BytesPerComponent(const GfxPixelFormatDesc& row)
{
    const uint32_t components = uint32_t(row.colorComponents) + row.alphaComponents;
    return components == 0 ? 0 : row.blockSize / components;
}

const char* SuffixOf(GfxPixelFormat format, uint32_t flags)
{
    const bool isUnsigned = (flags & kGfxPixelFormatFlagUnsigned) != 0;
    const bool isSigned = (flags & kGfxPixelFormatFlagSigned) != 0;
    const bool isFloat = (flags & kGfxPixelFormatFlagFloat) != 0;
    const bool isNormalized = (flags & kGfxPixelFormatFlagNormalized) != 0;
    if (flags & kGfxPixelFormatFlagSRGB)
        return " sRGB";
    if (isFloat && isUnsigned)
        return " UFloat";
    if (isFloat && isSigned)
        return " SFloat";
    if (isNormalized && isUnsigned)
        return " UNorm";
    if (isNormalized && isSigned)
        return " SNorm";
    const bool nonNormalized = IsGfxPixelFormatNonNormalized(format);
    if (nonNormalized && isUnsigned)
        return " UInt";
    if (nonNormalized && isSigned)
        return " SInt";
    return "";
}
} // namespace

const GfxPixelFormatDesc& GetGfxPixelFormatDesc(GfxPixelFormat format) { return kTable[format]; }

bool IsGfxPixelFormat32BitFloat(GfxPixelFormat format)
{
    const GfxPixelFormatDesc& row = kTable[format];
    return (row.flags & kGfxPixelFormatFlagFloat) != 0 && BytesPerComponent(row) == 4;
}

bool IsGfxPixelFormatHalfFloat(GfxPixelFormat format)
{
    const GfxPixelFormatDesc& row = kTable[format];
    return (row.flags & kGfxPixelFormatFlagFloat) != 0 && BytesPerComponent(row) == 2;
}

bool IsGfxPixelFormatNonNormalized(GfxPixelFormat format)
{
    const uint32_t kindBits = kGfxPixelFormatFlagNormalized | kGfxPixelFormatFlagInteger;
    return (kTable[format].flags & kindBits) != kGfxPixelFormatFlagNormalized;
}

bool IsGfxPixelFormat16BitColor(GfxPixelFormat format)
{
    const GfxPixelFormatDesc& row = kTable[format];
    return row.colorComponents >= 3 && row.blockSize == 2 && format < kVideoFirstRow;
}

uint32_t GetGfxPixelFormatMinimumSize(GfxPixelFormat format)
{
    const GfxPixelFormatDesc& row = kTable[format];
    if ((row.flags & kGfxPixelFormatFlagBlockMinimum) == 0)
        return 1;
    return std::max({row.blockWidth, row.blockHeight, row.blockDepth});
}

uint64_t ComputeGfxPixelFormatImageSize(int32_t width, int32_t height, GfxPixelFormat format)
{
    if (width < 1 || height < 1)
        return 0;
    const GfxPixelFormatDesc& row = kTable[format];
    const uint64_t minimum = GetGfxPixelFormatMinimumSize(format);
    const uint64_t w = std::max<uint64_t>(uint64_t(width), minimum);
    const uint64_t h = std::max<uint64_t>(uint64_t(height), minimum);
    if ((row.flags & kGfxPixelFormatFlagCompressed) == 0)
        return w * h * row.blockSize;
    if (format >= kBitSizedFirstRow && format <= kBitSizedLastRow)
    {
        const uint64_t bitsPerPixel = (uint64_t(row.blockSize) * 8 / row.blockWidth) / row.blockHeight;
        return (bitsPerPixel * std::max<uint64_t>(w, row.blockWidth) * std::max<uint64_t>(h, row.blockHeight) + 7) / 8;
    }
    const uint64_t blocksWide = (w + row.blockWidth - 1) / row.blockWidth;
    const uint64_t blocksHigh = (h + row.blockHeight - 1) / row.blockHeight;
    return row.blockSize * blocksWide * blocksHigh;
}

uint64_t ComputeGfxPixelFormatImageSize3D(int32_t width, int32_t height, int32_t depth, GfxPixelFormat format)
{
    if (depth < 1)
        return 0;
    return ComputeGfxPixelFormatImageSize(width, height, format) * uint64_t(depth);
}

EngineString GetGfxPixelFormatDescription(GfxPixelFormat format)
{
    if (format == kGfxPixelFormatNone)
        return EngineString("None");
    if (format == kVideoFirstRow || format == kVideoLastRow)
        return EngineString("YUV");
    const GfxPixelFormatDesc& row = kTable[format];
    const bool packed = (row.flags & kGfxPixelFormatFlagPacked) != 0;
    EngineString text;
    if (packed)
        text = row.shortName;
    else if (row.alphaComponents == 1 && row.colorComponents == 0)
        text = "Alpha";
    else
    {
        static constexpr char kLetters[] = "RGBA";
        for (uint32_t selector : row.swizzle)
            if (selector <= kGfxSwizzleA)
                text += kLetters[selector];
    }
    if (row.flags & kGfxPixelFormatFlagCompressed)
    {
        text += " Compressed ";
        text += row.shortName;
    }
    else if (!packed)
        text += UIntToString(uint32_t(row.blockSize) * 8 / (uint32_t(row.colorComponents) + row.alphaComponents));
    if ((row.flags & (kGfxPixelFormatFlagDepth | kGfxPixelFormatFlagStencil)) == 0)
        text += SuffixOf(format, row.flags);
    return text;
}

GfxPixelFormat GetGfxPixelFormatForTextureFormat(TextureFormat textureFormat, int32_t colorSpace)
{
    const TextureFormatRows& rows = kTextureFormatRows[textureFormat];
    if (colorSpace == 1 && rows.srgb != 0)
        return GfxPixelFormat(rows.srgb);
    return GfxPixelFormat(rows.linear);
}
