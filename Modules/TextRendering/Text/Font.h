#pragma once
// A font asset: line spacing, nominal size, default material and texture, with the character
// table in its core. Static fonts load their table; dynamic ones fill it as glyphs are
// rasterised. Main thread.
#include "Modules/TextRendering/Text/FontCore.h"
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstdint>

class Texture;
class TypeRegistry;

namespace TextRendering
{
class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font)
  public:
    static constexpr PersistentTypeID kClassID = 128;
    static constexpr int32_t kVersion = 5;

    Font(MemLabelId label, ObjectCreationMode mode);
    ~Font() override;
    DECLARE_TRANSFER_FIELDS();

    void OnCreatedOrLoaded(int32_t mode) override;
    void Reset() override;

    // Class initialisation: FreeType and the former key of the character advance.
    static void InitializeClass();
    // Class shutdown: the system faces and FreeType.
    static void CleanupClass();

    FontCore& GetCore() { return *m_Core; }
    const FontCore& GetCore() const { return *m_Core; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    InstanceID GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(InstanceID material) { m_DefaultMaterial = material; }
    void SetTexture(InstanceID texture) { m_Texture = texture; }
    // m_Texture when it resolves, else the default material's "_MainTex", else null.
    Texture* GetFontTexture() const;

  private:
    template <typename TransferFunction> friend void TransferFontLayout(Font&, TransferFunction&);

    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    InstanceID m_DefaultMaterial = kInstanceIDNone;
    InstanceID m_Texture = kInstanceIDNone;
    FontCore* m_Core;
};

// Every loaded font's texture reset, then every text mesh regenerated: the graphics device's
// textures were made again. Main thread.
void RebuildAllDynamicFonts();
} // namespace TextRendering

void RegisterFontClass(TypeRegistry& registry);
