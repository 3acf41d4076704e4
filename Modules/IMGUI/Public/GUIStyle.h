#pragma once
// The native records behind managed GUI styles: how a control looks in its eight states, its
// offsets and its font and text settings. Textures and fonts are held by instance id. The
// Transfer functions give the stored form, whose field order differs from the member order.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class DisplayGUIState;
struct GUIContent;

namespace TextRendering
{
class Font;
struct CachedTextMesh;
} // namespace TextRendering

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Left", left);
        transfer.Transfer("m_Right", right);
        transfer.Transfer("m_Top", top);
        transfer.Transfer("m_Bottom", bottom);
    }
};

// A style's font and background texture: an object {"instanceID": id} where the transfer has
// that form (JSON), an object reference in every other.
template <typename TransferFunction>
void TransferStyleReference(TransferFunction& transfer, const char* name, const char* typeName, int32_t& id)
{
    if constexpr (requires { transfer.TransferInstanceIDObject(name, typeName, id); })
        transfer.TransferInstanceIDObject(name, typeName, id);
    else
        transfer.TransferObjectReference(name, typeName, id);
}

struct GUIStyleState
{
    int32_t background = 0;
    ColorRGBAf textColor{0.0f, 0.0f, 0.0f, 1.0f};

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferStyleReference(transfer, "m_Background", "PPtr<Texture2D>", background);
        transfer.Transfer("m_TextColor", textColor);
    }
};

inline constexpr int kGUIStyleStateCount = 8;

struct GUIStyle
{
    GUIStyle();

    static const char* GetTypeString() { return "GUIStyle"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // The font of styles that name none, by instance id (0 for none); the current skin's font.
    // Main thread.
    static int32_t GetDefaultFont() { return s_DefaultFont; }
    static void SetDefaultFont(int32_t font) { s_DefaultFont = font; }

    // m_Font when it resolves, else the default font when it resolves, else the built-in GUI
    // font (null when missing). Defined by the IMGUI module, which knows fonts. Main thread.
    TextRendering::Font* GetCurrentFont() const;
    // The current font's line spacing at m_FontSize; 0 without a font.
    float GetLineHeight() const;

    // Drawing and measuring on a display's GUI state, defined by the IMGUI module. Main thread.
    void Draw(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
              bool on, bool hasKeyboardFocus) const;
    // The flags from the GUI state: hover, the hot control and the keyboard control.
    void DrawWithControlID(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID,
                           bool on) const;
    void DrawWithTextSelection(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                               int32_t firstPos, int32_t lastPos, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawCursor(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, int32_t position,
                    const ColorRGBAf& cursorColor) const;
    Vector2f GetCursorPixelPosition(const DisplayGUIState& state, const Rectf& rect, const GUIContent& content,
                                    int32_t index) const;
    int32_t GetCursorStringIndex(const DisplayGUIState& state, const Rectf& rect, const GUIContent& content,
                                 const Vector2f& point) const;
    Vector2f CalcSize(const DisplayGUIState& state, const GUIContent& content) const;
    // 0 in a component of maxSize is no limit.
    Vector2f CalcSizeWithConstraints(const DisplayGUIState& state, const GUIContent& content,
                                     const Vector2f& maxSize) const;
    float CalcHeight(const DisplayGUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const DisplayGUIState& state, const GUIContent& content, float& minWidth,
                         float& maxWidth) const;
    // The cached generation of the content's text in the padded rectangle; null without a font,
    // or for word-wrapped image-only content.
    TextRendering::CachedTextMesh* GetGenerator(const DisplayGUIState& state, const Rectf& rect,
                                                const GUIContent& content, ColorRGBA32 color) const;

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
    // Not stored: set by text fields that scroll their text.
    Vector2f clipOffset{0.0f, 0.0f};

  private:
    static inline int32_t s_DefaultFont = 0;
};

// The serialized names of the eight states, in record order.
extern const char* const kGUIStyleStateNames[kGUIStyleStateCount];

template <typename TransferFunction> void GUIStyle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_Name", m_Name);
    transfer.Align();
    for (int i = 0; i < kGUIStyleStateCount; ++i)
        transfer.Transfer(kGUIStyleStateNames[i], m_States[i]);
    transfer.Transfer("m_Border", m_Border);
    transfer.Transfer("m_Margin", m_Margin);
    transfer.Transfer("m_Padding", m_Padding);
    transfer.Transfer("m_Overflow", m_Overflow);
    TransferStyleReference(transfer, "m_Font", "PPtr<Font>", m_Font);
    transfer.Transfer("m_FontSize", m_FontSize);
    transfer.Transfer("m_FontStyle", m_FontStyle);
    transfer.Transfer("m_Alignment", m_Alignment);
    transfer.Transfer("m_WordWrap", m_WordWrap);
    transfer.Transfer("m_RichText", m_RichText);
    transfer.Align();
    transfer.Transfer("m_TextClipping", m_TextClipping);
    transfer.Transfer("m_ImagePosition", m_ImagePosition);
    transfer.Transfer("m_ContentOffset", m_ContentOffset);
    transfer.Transfer("m_FixedWidth", m_FixedWidth);
    transfer.Transfer("m_FixedHeight", m_FixedHeight);
    transfer.Transfer("m_StretchWidth", m_StretchWidth);
    transfer.Transfer("m_StretchHeight", m_StretchHeight);
    transfer.Align();
}
