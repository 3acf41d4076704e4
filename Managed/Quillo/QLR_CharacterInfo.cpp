/*
 * Describes the record of one laid-out character to the runtime as a value type. Each struct
 * member is registered under its own name, in the order of declaration, and there are no methods.
 */
#include "Managed/Quillo/QLR_CharacterInfo.h"

#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_TextElement.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
// Name and member pointer are given separately, so renaming a member in the struct leaves its
// registered name unchanged until the string is edited too. A member added to the struct needs its
// own entry here to be known to the runtime.
TORVIC_CLASS(kQuilloAssembly, QLR_CharacterInfo, System::ValueType, "Quillo", "QLR_CharacterInfo", kQuilloValueType)
{
    // One 16-bit unit, so a code point above 0xFFFF does not fit in it.
    Field("character", &QLR_CharacterInfo::character);
    Field("index", &QLR_CharacterInfo::index);
    Field("elementType", &QLR_CharacterInfo::elementType);
    Field("textElement", &QLR_CharacterInfo::textElement);
    Field("fontAsset", &QLR_CharacterInfo::fontAsset);
    Field("spriteAsset", &QLR_CharacterInfo::spriteAsset);
    Field("spriteIndex", &QLR_CharacterInfo::spriteIndex);
    Field("material", &QLR_CharacterInfo::material);
    Field("materialReferenceIndex", &QLR_CharacterInfo::materialReferenceIndex);
    Field("isUsingAlternateTypeface", &QLR_CharacterInfo::isUsingAlternateTypeface);
    Field("pointSize", &QLR_CharacterInfo::pointSize);
    Field("lineNumber", &QLR_CharacterInfo::lineNumber);
    Field("pageNumber", &QLR_CharacterInfo::pageNumber);
    Field("vertexIndex", &QLR_CharacterInfo::vertexIndex);
    // The four vertex entries are whole QLR_Vertex records, while the four corners after them,
    // with nearly the same names, are bare Vector3 positions. The two sets are separate storage,
    // so writing one does not change the other.
    Field("vertexTopLeft", &QLR_CharacterInfo::vertexTopLeft);
    Field("vertexBottomLeft", &QLR_CharacterInfo::vertexBottomLeft);
    Field("vertexTopRight", &QLR_CharacterInfo::vertexTopRight);
    Field("vertexBottomRight", &QLR_CharacterInfo::vertexBottomRight);
    Field("topLeft", &QLR_CharacterInfo::topLeft);
    Field("bottomLeft", &QLR_CharacterInfo::bottomLeft);
    Field("topRight", &QLR_CharacterInfo::topRight);
    Field("bottomRight", &QLR_CharacterInfo::bottomRight);
    Field("origin", &QLR_CharacterInfo::origin);
    Field("ascender", &QLR_CharacterInfo::ascender);
    Field("baseLine", &QLR_CharacterInfo::baseLine);
    Field("descender", &QLR_CharacterInfo::descender);
    Field("xAdvance", &QLR_CharacterInfo::xAdvance);
    Field("aspectRatio", &QLR_CharacterInfo::aspectRatio);
    Field("scale", &QLR_CharacterInfo::scale);
    Field("color", &QLR_CharacterInfo::color);
    Field("underlineColor", &QLR_CharacterInfo::underlineColor);
    Field("strikethroughColor", &QLR_CharacterInfo::strikethroughColor);
    Field("highlightColor", &QLR_CharacterInfo::highlightColor);
    Field("style", &QLR_CharacterInfo::style);
    Field("isVisible", &QLR_CharacterInfo::isVisible);
}
} // namespace Managed::Quillo
