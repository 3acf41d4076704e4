// Nesting checks, preparation and the format stack over parsed markup.
#include "Modules/TextRendering/Text/TextFormat.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

// Bracket matching: opening flags are stacked, and each closing record must equal the innermost
// one once its closing bit is masked off. Bold opened before italic must therefore close after it,
// and anything left open at the end fails too.
bool FormatChangesBalanced(const dynamic_array<TextFormatChange>& changes)
{
    dynamic_array<int32_t> open(kMemTempAlloc);
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kTextFormatClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kTextFormatClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

int32_t PrepareFormatChanges(dynamic_array<TextFormatChange>& changes, int32_t fontSize, float scaleFactor,
                             float sizeScale)
{
    // Starts at one because the default format state uses material 0.
    int32_t materialCount = 1;
    for (TextFormatChange& change : changes)
    {
        // A positive size is multiplied by both factors: 20 at 1.5 and 0.5 becomes 15. Any other
        // takes fontSize times scaleFactor without sizeScale: 16 at 2 becomes 32.
        if (change.flags & kTextFormatSize)
        {
            // A negative size counts as none: the font's own size.
            if (change.size > 0)
                change.size =
                    SaturatingTruncate(static_cast<double>(static_cast<float>(change.size) * scaleFactor * sizeScale));
            else
                change.size = SaturatingTruncate(static_cast<double>(static_cast<float>(fontSize) * scaleFactor));
        }
        if (change.flags & (kTextFormatMaterial | kTextFormatQuad))
        {
            // The unsigned comparison also catches negatives, since -1 becomes 4294967295.
            if (static_cast<uint32_t>(change.material) >= static_cast<uint32_t>(kMaxTextMaterials))
            {
                WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxTextMaterials).c_str());
                change.material = 0;
            }
            // The count is the highest index plus one, so using only material 7 still gives 8.
            if (change.material + 1 > materialCount)
                materialCount = change.material + 1;
        }
    }
    return materialCount;
}

void ApplyFormatChange(dynamic_array<TextFormatState>& stack, const TextFormatChange& change)
{
    if (change.flags & kTextFormatClosing)
    {
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    // Needs a non-empty stack. Starting from a copy keeps whatever this change does not name, and
    // the later pop brings the outer state back whole.
    TextFormatState state = stack.back();
    if (change.flags & kTextFormatBold)
        state.style |= 1;
    if (change.flags & kTextFormatItalic)
        state.style |= 2;
    if (change.flags & kTextFormatColor)
        state.colour = change.colour;
    if (change.flags & kTextFormatSize)
        state.size = change.size;
    if (change.flags & kTextFormatMaterial)
        state.material = change.material;
    stack.push_back(state);
}
