#include "Managed/Quillo/QLR_TextInfo.h"

#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
void QLR_TextInfo::StaticConstruct()
{
    s_LargePositive = VorunEngine::Vector2{32767.0f, 32767.0f};
    s_LargeNegative = VorunEngine::Vector2{-32767.0f, -32767.0f};
}

void QLR_TextInfo::Construct()
{
    torvic_class_init(TorvicClassOf<QLR_TextInfo>());
    using System::Collections::Generic::TorvicNewArrayOf;
    characterInfo = TorvicNewArrayOf<QLR_CharacterInfo>(8);
    wordInfo = TorvicNewArrayOf<QLR_WordInfo>(16);
    linkInfo = TorvicNewArrayOf<QLR_LinkInfo>(0);
    lineInfo = TorvicNewArrayOf<QLR_LineInfo>(2);
    pageInfo = TorvicNewArrayOf<QLR_PageInfo>(4);
}

void QLR_TextInfo::Clear()
{
    characterCount = 0;
    spriteCount = 0;
    spaceCount = 0;
    wordCount = 0;
    linkCount = 0;
    lineCount = 0;
    pageCount = 0;
}

void QLR_TextInfo::ClearLines()
{
    torvic_class_init(TorvicClassOf<QLR_TextInfo>());
    if (lineInfo == nullptr)
        lineInfo = System::Collections::Generic::TorvicNewArrayOf<QLR_LineInfo>(2);
    for (int32_t i = 0; i < TorvicArrayLength(lineInfo); ++i)
    {
        QLR_LineInfo& line = TorvicArrayAt(lineInfo, i);
        line.characterCount = 0;
        line.spaceCount = 0;
        line.wordCount = 0;
        line.width = 0.0f;
        line.maxAdvance = 0.0f;
        line.ascender = -32767.0f;
        line.descender = 32767.0f;
        line.lineExtents.min = s_LargePositive;
        line.lineExtents.max = s_LargeNegative;
    }
}

int32_t QLR_TextInfo::BlockLength(int32_t size)
{
    return size > 1024 ? size + 256 : VorunEngine::Mathf::NextPowerOfTwo(size);
}

TORVIC_CLASS(kQuilloAssembly, QLR_TextInfo, System::Object, "Quillo", "QLR_TextInfo", kQuilloClass)
{
    Field("textComponent", &QLR_TextInfo::textComponent);
    Field("characterCount", &QLR_TextInfo::characterCount);
    Field("spriteCount", &QLR_TextInfo::spriteCount);
    Field("spaceCount", &QLR_TextInfo::spaceCount);
    Field("wordCount", &QLR_TextInfo::wordCount);
    Field("linkCount", &QLR_TextInfo::linkCount);
    Field("lineCount", &QLR_TextInfo::lineCount);
    Field("pageCount", &QLR_TextInfo::pageCount);
    Field("materialCount", &QLR_TextInfo::materialCount);
    Field("characterInfo", &QLR_TextInfo::characterInfo);
    Field("wordInfo", &QLR_TextInfo::wordInfo);
    Field("linkInfo", &QLR_TextInfo::linkInfo);
    Field("lineInfo", &QLR_TextInfo::lineInfo);
    Field("pageInfo", &QLR_TextInfo::pageInfo);
    StaticField("largePositive", &QLR_TextInfo::s_LargePositive, kTorvicFieldPrivate);
    StaticField("largeNegative", &QLR_TextInfo::s_LargeNegative, kTorvicFieldPrivate);
    StaticConstructor<&QLR_TextInfo::StaticConstruct>();
    Constructor<&QLR_TextInfo::Construct>();
    Method<&QLR_TextInfo::Clear>("Clear");
    Method<&QLR_TextInfo::ClearLines>("ClearLines");
}
} // namespace Managed::Quillo
