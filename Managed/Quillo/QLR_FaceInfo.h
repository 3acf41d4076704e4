#pragma once
// Quillo.QLR_FaceInfo: the vertical metrics and special offsets of a font face, in atlas pixels
// at the face's point size. The font asset fills the derived values when it builds its lookups.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
struct QLR_FaceInfo : System::Object
{
    TorvicString* faceName;
    float pointSize;
    float scale;
    int32_t characterCount;
    float lineHeight;
    float baseline;
    float ascender;
    float capHeight;
    float descender;
    float extraMetric1;
    float superscriptOffset;
    float subscriptOffset;
    float scriptScale;
    float underlineOffset;
    float extraMetric2;
    float strikethroughOffset;
    float extraMetric3;
    float tabWidth;
    float padding;
    float extraMetric4;
    float extraMetric5;

    void Construct() {}
    static QLR_FaceInfo* New();
};
} // namespace Managed::Quillo
