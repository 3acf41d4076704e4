#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"

#include "Managed/EngineApi/textrendering/TextRenderingAssembly.h"

namespace Managed::VorunEngine
{
static_assert(sizeof(UIVertex) == 76);
static_assert(sizeof(UICharInfo) == 12);
static_assert(sizeof(UILineInfo) == 16);

UIVertex UIVertex::s_SimpleVertex{};

void UIVertex::StaticConstruct()
{
    s_DefaultColor = Color32{255, 255, 255, 255};
    s_DefaultTangent = Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    UIVertex simple{};
    simple.position = Vector3{0.0f, 0.0f, 0.0f};
    simple.normal = Vector3{0.0f, 0.0f, -1.0f};
    simple.tangent = s_DefaultTangent;
    simple.color = s_DefaultColor;
    s_SimpleVertex = simple;
}

TORVIC_CLASS(kTextRenderingAssembly, UIVertex, System::ValueType, "VorunEngine", "UIVertex", kTextRenderingStruct)
{
    Field("position", &UIVertex::position);
    Field("normal", &UIVertex::normal);
    Field("tangent", &UIVertex::tangent);
    Field("color", &UIVertex::color);
    Field("uv0", &UIVertex::uv0);
    Field("uv1", &UIVertex::uv1);
    Field("uv2", &UIVertex::uv2);
    Field("uv3", &UIVertex::uv3);
    StaticField("defaultColor", &UIVertex::s_DefaultColor, kTorvicFieldPrivate);
    StaticField("defaultTangent", &UIVertex::s_DefaultTangent, kTorvicFieldPrivate);
    StaticField("simpleVertex", &UIVertex::s_SimpleVertex);
    StaticConstructor<&UIVertex::StaticConstruct>();
}

TORVIC_CLASS(kTextRenderingAssembly, UICharInfo, System::ValueType, "VorunEngine", "UICharInfo", kTextRenderingStruct)
{
    Field("cursorPosition", &UICharInfo::cursorPosition);
    Field("advance", &UICharInfo::advance);
}

TORVIC_CLASS(kTextRenderingAssembly, UILineInfo, System::ValueType, "VorunEngine", "UILineInfo", kTextRenderingStruct)
{
    Field("firstCharacterIndex", &UILineInfo::firstCharacterIndex);
    Field("height", &UILineInfo::height);
    Field("topY", &UILineInfo::topY);
    Field("leading", &UILineInfo::leading);
}
} // namespace Managed::VorunEngine
