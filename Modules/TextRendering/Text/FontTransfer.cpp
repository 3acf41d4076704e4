// The serialized form of Font, version 5, with its character records ("CharacterInfo", version
// 2) and kerning pairs. The type-tree-checked read also takes older layouts: version 1 line
// spacing, version 4 and earlier without a descent, version 3 and earlier grid fonts.
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/StoredPair.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace TextRendering
{
namespace
{
// Given to the fields that are stored but not shown in the editor.
constexpr uint32_t kHidden = kTransferMetaHideInEditor;
// Written with each character record and separate from the version of the font itself.
constexpr int32_t kCharacterInfoVersion = 2;
// A grid font holds at most one cell per 16-bit code.
constexpr int64_t kMaxGridCells = 65536;

// Wraps CharacterInfo to give it a serialized type name and field list, so the runtime structure
// needs no transfer code.
struct StoredCharacterInfo
{
    CharacterInfo info;
    static const char* GetTypeString() { return "CharacterInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kCharacterInfoVersion);
        transfer.Transfer("index", info.index);
        transfer.Transfer("uv", info.uv);
        transfer.Transfer("vert", info.vert);
        transfer.Transfer("advance", info.advance);
        transfer.Transfer("flipped", info.flipped);
        if constexpr (TransferFunction::IsReading())
        {
            // Records of another version take their advance from the quad: a vert width of 7 gives
            // an advance of 7. This has to follow the transfers above, since it needs vert and
            // replaces whatever advance holds.
            if (!transfer.StoredVersionEquals(kCharacterInfoVersion))
                info.advance = info.vert.width;
        }
    }
};

using StoredCharacterPair = StoredPair<uint16_t, uint16_t>;
using StoredKerning = StoredPair<StoredCharacterPair, float>;
using StoredCodeAdvance = StoredPair<int32_t, float>;

template <typename TransferFunction> void TransferCharacterRects(FontCore& core, TransferFunction& transfer)
{
    std::vector<StoredCharacterInfo> stored;
    if constexpr (TransferFunction::IsWriting() || TransferFunction::IsRemapping())
    {
        // A dynamic font renders its characters on request, so its records are not saved; the list
        // is still transferred, but empty, which keeps the layout the same for both kinds of font.
        if (!core.IsDynamic())
            for (const CharacterInfo& info : core.m_CharacterRects)
                stored.push_back({info});
    }
    transfer.Transfer("m_CharacterRects", stored);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // The stored list has been consumed by now, so the fields after it are still read from the
        // right place. The records already in the core stay untouched.
        if (core.IsDynamic())
            return;
        core.m_CharacterRects.clear();
        for (const StoredCharacterInfo& record : stored)
        {
            // Only the five stored fields are copied; anything else in CharacterInfo keeps its
            // default.
            CharacterInfo fresh;
            fresh.index = record.info.index;
            fresh.uv = record.info.uv;
            fresh.vert = record.info.vert;
            fresh.advance = record.info.advance;
            fresh.flipped = record.info.flipped;
            core.m_CharacterRects.push_back(fresh);
        }
    }
}

template <typename TransferFunction> void TransferKerning(FontCore& core, TransferFunction& transfer)
{
    // Pairs go through a list of nested pairs, because the stored form is a map from two codes to
    // a value. When not writing, the list starts empty.
    std::vector<StoredKerning> stored;
    if constexpr (TransferFunction::IsWriting())
        for (const KerningPair& pair : core.m_KerningValues)
            stored.push_back({{pair.first, pair.second}, pair.value});
    transfer.TransferContainer("m_KerningValues", CommonStringTable::Name("map"), stored, kHidden);
    if constexpr (TransferFunction::IsReading())
    {
        core.m_KerningValues.clear();
        for (const StoredKerning& entry : stored)
            core.m_KerningValues.push_back({entry.first.first, entry.first.second, entry.second});
        // Outside data may be unordered or repeat a pair: the first of a pair is kept.
        std::stable_sort(core.m_KerningValues.begin(), core.m_KerningValues.end(),
                         [](const KerningPair& a, const KerningPair& b)
                         { return a.first != b.first ? a.first < b.first : a.second < b.second; });
        // std::unique drops only neighbouring duplicates, so it depends on the sort. Stored as
        // (65,86) -1, (65,84) -2, (65,86) -3, the result is (65,84) -2, (65,86) -1: the stable
        // sort keeps -1 ahead of -3.
        auto last = std::unique(core.m_KerningValues.begin(), core.m_KerningValues.end(),
                                [](const KerningPair& a, const KerningPair& b)
                                { return a.first == b.first && a.second == b.second; });
        // Only ever shrinks the array, so no uninitialized element appears.
        core.m_KerningValues.resize_uninitialized(static_cast<size_t>(last - core.m_KerningValues.begin()));
    }
}

template <typename TransferFunction> void TransferFontNames(FontCore& core, TransferFunction& transfer)
{
    // The names pass through a temporary list of EngineString, and the core's own list is replaced
    // only on a read.
    std::vector<EngineString> names;
    if constexpr (TransferFunction::IsWriting())
        names.assign(core.m_FontNames.begin(), core.m_FontNames.end());
    transfer.Transfer("m_FontNames", names, kHidden);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        core.m_FontNames.clear();
        for (const EngineString& name : names)
            core.m_FontNames.push_back(name);
    }
}

// Version 3 and earlier: a grid of cx by cy equal cells, cell i holding code i.
void ReadGridFont(Font& font, FontCore& core, TypeTreeCheckedRead& transfer)
{
    // Stays false for a font that is no grid, and then nothing in the core is changed.
    bool gridFont = false;
    transfer.Transfer("m_GridFont", gridFont);
    if (!gridFont)
        return;
    int32_t countX = 0;
    int32_t countY = 0;
    transfer.Transfer("m_FontCountX", countX);
    transfer.Transfer("m_FontCountY", countY);
    std::vector<StoredCodeAdvance> advances;
    transfer.Transfer("m_PerCharacterKerning", advances);
    // Multiplied in 64 bits: 65536 by 65536 would overflow 32 bits and could slip under the limit.
    const int64_t cells = static_cast<int64_t>(countX) * countY;
    // Both counts are checked separately, since two negative ones have a positive product. The
    // check also precedes the allocation and the divisions by the counts.
    if (countX < 1 || countY < 1 || cells > kMaxGridCells)
    {
        ErrorStringObject(FormatString("Font '%s' has a character grid of %d by %d cells; a grid font holds 1 to "
                                       "65536 cells. Its characters are not loaded.",
                                       font.GetName(), countX, countY)
                              .c_str(),
                          font.GetInstanceID());
        return;
    }
    // Replaces the pixel scale read with the other fields: 16 columns give -16.
    core.m_PixelScale = -static_cast<float>(countX);
    // The last pair naming a cell gives its advance.
    std::vector<float> cellAdvances(static_cast<size_t>(cells), 1.0f);
    for (const StoredCodeAdvance& pair : advances)
    {
        // Advances are keyed by character code and the cells count from the start offset: with an
        // offset of 32, code 65 belongs to cell 33. Codes outside the grid are ignored, and cells
        // without a pair keep an advance of 1.
        const int64_t cell = static_cast<int64_t>(pair.first) - core.m_AsciiStartOffset;
        if (cell >= 0 && cell < cells)
            cellAdvances[static_cast<size_t>(cell)] = pair.second;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(cells); ++i)
    {
        // At most 65536 cells means that i ends at 65535, so the 16-bit casts lose nothing.
        const float row = static_cast<float>(static_cast<uint16_t>(i / countX));
        const float column = static_cast<float>(static_cast<uint16_t>(i % countX));
        CharacterInfo record;
        record.index = static_cast<uint32_t>(i);
        // Row 0 is at the top of the texture while v grows upwards. In a 16 by 16 grid, cell 33 is
        // row 2, column 1: u is 1/16 = 0.0625 and v is 1 - 3/16 = 0.8125.
        record.uv = Rectf(column / static_cast<float>(countX), 1.0f - (row + 1.0f) / static_cast<float>(countY),
                          1.0f / static_cast<float>(countX), 1.0f / static_cast<float>(countY));
        // One unit square for every cell, extending downwards through its negative height.
        record.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        record.advance = cellAdvances[static_cast<size_t>(i)];
        core.m_CharacterRects.push_back(record);
    }
}
} // namespace

// One function describes the layout for every kind of transfer. The order of the calls, including
// the alignments between them, is the order of the stored data, so moving one changes the format.
template <typename TransferFunction> void TransferFontLayout(Font& font, TransferFunction& transfer)
{
    FontCore& core = *font.m_Core;
    transfer.SetVersion(Font::kVersion);
    transfer.Transfer("m_LineSpacing", font.m_LineSpacing);
    transfer.TransferObjectReference("m_DefaultMaterial", "PPtr<Material>", font.m_DefaultMaterial);
    // The size is stored as a float but kept as an integer. It is assigned only when a read
    // reports the field as transferred; otherwise the font keeps the size it had.
    float fontSize = static_cast<float>(font.m_FontSize);
    if (transfer.Transfer("m_FontSize", fontSize, kHidden) && TransferFunction::IsReading())
        font.m_FontSize = SaturatingTruncate(fontSize);
    transfer.TransferObjectReference("m_Texture", "PPtr<Texture>", font.m_Texture, kHidden);
    transfer.Align();
    transfer.Transfer("m_AsciiStartOffset", core.m_AsciiStartOffset);
    transfer.Transfer("m_Tracking", core.m_Tracking);
    transfer.Transfer("m_CharacterSpacing", core.m_CharacterSpacing);
    transfer.Transfer("m_CharacterPadding", core.m_CharacterPadding);
    transfer.Transfer("m_ConvertCase", core.m_ConvertCase);
    TransferCharacterRects(core, transfer);
    TransferKerning(core, transfer);
    transfer.Transfer("m_PixelScale", core.m_PixelScale, kHidden);
    transfer.Align();
    transfer.Transfer("m_FontData", core.m_FontData, kHidden);
    transfer.Align();
    transfer.Transfer("m_Ascent", core.m_Ascent, kHidden);
    transfer.Transfer("m_Descent", core.m_Descent, kHidden);
    transfer.Transfer("m_DefaultStyle", core.m_DefaultStyle, kHidden);
    TransferFontNames(core, transfer);
    PPtrArrayTransfer(transfer, "m_FallbackFonts", core.m_FallbackFonts, kHidden, "PPtr<Font>");
    transfer.Align();
    transfer.Transfer("m_FontRenderingMode", core.m_FontRenderingMode);
    transfer.Transfer("m_UseLegacyBoundsCalculation", core.m_UseLegacyBoundsCalculation, kHidden);
    transfer.Transfer("m_ShouldRoundAdvanceValue", core.m_ShouldRoundAdvanceValue, kHidden);
    // Only this reader is compiled with the upgrades for older layouts; the other kinds of
    // transfer use the current one alone.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
    {
        // Runs after the ordinary fields, because it needs the start offset read above and its
        // pixel scale must win over the stored one.
        if (transfer.StoredVersionAtMost(3))
            ReadGridFont(font, core, transfer);
        // Must precede the descent below, which is computed from the corrected spacing. In version
        // 1, a stored spacing of 14 with an ascent of 12 becomes 15, and the descent 12 - 15 = -3.
        if (transfer.StoredVersionEquals(1))
            font.m_LineSpacing += 1.0f;
        if (transfer.StoredVersionAtMost(4))
            core.m_Descent = core.m_Ascent - font.m_LineSpacing;
    }
}
} // namespace TextRendering

// Stands in this file because the transfer template is defined here, where its instantiations can
// see the body.
IMPLEMENT_TRANSFER_FIELDS(TextRendering::Font, NamedObject, TextRendering::TransferFontLayout)
