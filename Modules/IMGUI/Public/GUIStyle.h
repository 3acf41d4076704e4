#pragma once
// The native records behind managed GUI styles: how a control looks in its eight states, its
// offsets and its font and text settings. Textures and fonts are held by instance id.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

struct GUIStyleState
{
    int32_t background = 0;
    ColorRGBAf textColor{0.0f, 0.0f, 0.0f, 1.0f};
};

inline constexpr int kGUIStyleStateCount = 8;

struct GUIStyle
{
    GUIStyle();

    EngineString m_Name;
    // m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused.
    GUIStyleState m_States[kGUIStyleStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    int32_t m_Font = 0;
    int32_t m_Alignment = 0;
    uint8_t m_WordWrap = 0;
    uint8_t m_RichText = 1;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    uint8_t m_StretchWidth = 1;
    uint8_t m_StretchHeight = 0;
};

// The serialized names of the eight states, in record order.
extern const char* const kGUIStyleStateNames[kGUIStyleStateCount];
