// QLR_Text's look-ups and growth for element resolution and line breaking: the font of a weight
// and the growth of the line records. Main thread.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Quillo
{
QLR_FontAsset* QLR_Text::GetWeightTypeface(int32_t weight)
{
    if (currentFontAsset == nullptr)
        TorvicRaiseNullReference();
    TorvicArrayOf<QLR_FontWeights>* table = currentFontAsset->m_FontWeights;
    const int32_t index = weight / 100;
    // A weight the table has no entry for has no typeface.
    if (table == nullptr || index < 0 || index >= TorvicArrayLength(table))
        return nullptr;
    const QLR_FontWeights& entry = TorvicArrayAt(table, index);
    const int32_t italic = static_cast<int32_t>(QLR_StyleFlags::Italic);
    return ((currentFontStyle | fontStyle) & italic) != 0 ? entry.italicTypeface : entry.regularTypeface;
}

void QLR_Text::GrowLineInfo(int32_t size)
{
    const int32_t length = size > 1024 ? size + 256 : VorunEngine::Mathf::NextPowerOfTwo(size + 1);
    auto* grown = System::Collections::Generic::TorvicNewArrayOf<QLR_LineInfo>(length);
    const int32_t kept = textInfo->lineInfo == nullptr ? 0 : TorvicArrayLength(textInfo->lineInfo);
    for (int32_t i = 0; i < length; ++i)
    {
        QLR_LineInfo& line = TorvicArrayAt(grown, i);
        if (i < kept)
        {
            line = TorvicArrayAt(textInfo->lineInfo, i);
            continue;
        }
        line.ascender = s_LargeNegativeFloat;
        line.descender = s_LargePositiveFloat;
        line.lineExtents.min = s_LargePositiveVector2;
        line.lineExtents.max = s_LargeNegativeVector2;
    }
    textInfo->lineInfo = grown;
}
} // namespace Managed::Quillo
