#pragma once
// A string shown as a 3D mesh by the game object's mesh renderer. The mesh is a transformed copy
// of a cached generation (five frames kept), rebuilt when the component is loaded on an active
// object, when a setter changes a value and when font textures are rebuilt. Main thread.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class Mesh;
class TypeRegistry;

namespace TextRendering
{
class Font;
}

namespace TextRenderingPrivate
{
class TextMesh : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(TextMesh)
  public:
    static constexpr PersistentTypeID kClassID = 102;
    static constexpr int32_t kVersion = 3;

    TextMesh(MemLabelId label, ObjectCreationMode mode);
    ~TextMesh() override = default;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void Reset() override;

    // Class initialisation: the added-component message.
    static void InitializeClass();

    Mesh& GetOrCreateMesh();
    Mesh* GetMesh() const { return m_Mesh; }
    TextRendering::Font* GetFontOrDefault() const;
    void AttachMeshToRenderer();
    void RebuildMesh();

    const EngineString& GetText() const { return m_Text; }
    // Each rebuilds only when the value changes.
    void SetText(const EngineString& text);
    void SetFont(InstanceID font);
    void SetFontSize(int32_t size);
    void SetAnchor(int16_t anchor);
    void SetColor(const ColorRGBA32& colour);
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetFontStyle(int32_t style) { m_FontStyle = style; }
    void SetRichText(bool richText) { m_RichText = richText; }
    void SetOffsetZ(float offset) { m_OffsetZ = offset; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }

  private:
    template <typename TransferFunction> friend void TransferTextMeshLayout(TextMesh&, TransferFunction&);

    EngineString m_Text;
    InstanceID m_Font = kInstanceIDNone;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_RichText = true;
    Mesh* m_Mesh = nullptr;
};

// FlushCachedText, then every loaded text mesh rebuilt.
void RegenerateAllTextMeshes();
} // namespace TextRenderingPrivate

void RegisterTextMeshClass(TypeRegistry& registry);
