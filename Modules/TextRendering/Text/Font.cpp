#include "Modules/TextRendering/Text/Font.h"

#include "Modules/TextRendering/Text/FreeTypeLibrary.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"

IMPLEMENT_OBJECT_CLASS_FULL(TextRendering::Font, NamedObject, "Font", "TextRendering", "TextRendering",
                            TextRendering::Font::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&TextRendering::Font::InitializeClass, nullptr,
                                           &TextRendering::Font::CleanupClass}))

void RegisterFontClass(TypeRegistry& registry) { REGISTER_CLASS(TextRendering::Font); }

namespace TextRendering
{
namespace
{
template <typename T> T* Resolve(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(T::GetClassType()) ? static_cast<T*>(object) : nullptr;
}
} // namespace

Font::Font(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Core(VORUN_NEW(FontCore, label)(*this, label))
{
}

Font::~Font() { VORUN_DELETE(m_Core, GetMemoryLabel()); }

void Font::InitializeClass()
{
    InitializeFreeType();
    RegisterRenamedField("CharacterInfo", "width", "advance");
}

void Font::CleanupClass()
{
    CleanupSystemFonts();
    CleanupFreeType();
}

void Font::Reset()
{
    NamedObject::Reset();
    m_Core->m_Tracking = 1.0f;
    m_Core->m_AsciiStartOffset = 0;
    m_Core->m_ConvertCase = 0;
    m_LineSpacing = 0.1f;
}

void Font::OnCreatedOrLoaded(int32_t mode)
{
    NamedObject::OnCreatedOrLoaded(mode);
    m_Core->OnLoaded(mode);
}

Texture* Font::GetFontTexture() const
{
    if (Texture* texture = Resolve<Texture>(m_Texture))
        return texture;
    Material* material = Resolve<Material>(m_DefaultMaterial);
    if (material == nullptr)
        return nullptr;
    return Resolve<Texture>(material->GetTexture(FastPropertyName("_MainTex")));
}
} // namespace TextRendering
