#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine
{
namespace
{
TorvicString* Empty() { return torvic_string_new_utf8("", 0); }
} // namespace

void GUIContent::InitializeStatics()
{
    s_Text = reinterpret_cast<GUIContent*>(torvic_object_new(TorvicClassOf<GUIContent>()));
    s_Text->Construct();
    none = New(Empty());
}

void GUIContent::EnsureInitialized() { torvic_class_init(TorvicClassOf<GUIContent>()); }

GUIContent* GUIContent::New(TorvicString* text)
{
    auto* content = reinterpret_cast<GUIContent*>(torvic_object_new(TorvicClassOf<GUIContent>()));
    content->ConstructWithText(text);
    return content;
}

void GUIContent::Construct()
{
    m_Text = Empty();
    m_Image = nullptr;
    m_Tooltip = Empty();
}

void GUIContent::ConstructWithText(TorvicString* text) { ConstructWithAll(text, nullptr, Empty()); }

void GUIContent::ConstructWithAll(TorvicString* text, Texture* image, TorvicString* tooltip)
{
    m_Text = text;
    m_Image = image;
    m_Tooltip = tooltip;
}

void GUIContent::ConstructCopy(GUIContent* src)
{
    if (src == nullptr)
        TorvicRaiseNullReference();
    m_Text = src->m_Text;
    m_Image = src->m_Image;
    m_Tooltip = src->m_Tooltip;
}

GUIContent* GUIContent::Temp(TorvicString* t)
{
    EnsureInitialized();
    s_Text->m_Text = t;
    s_Text->m_Tooltip = Empty();
    return s_Text;
}

TorvicArrayOf<GUIContent*>* GUIContent::TempArray(TorvicArrayOf<TorvicString*>* texts)
{
    if (texts == nullptr)
        TorvicRaiseNullReference();
    const int32_t count = TorvicArrayLength(texts);
    auto* contents = System::Collections::Generic::TorvicNewArrayOf<GUIContent*>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(contents, i) = New(TorvicArrayAt(texts, i));
    return contents;
}

void GUIContent::ClearStaticCache()
{
    EnsureInitialized();
    s_Text->m_Text = nullptr;
    s_Text->m_Tooltip = Empty();
}

TORVIC_CLASS(kIMGUIAssembly, GUIContent, System::Object, "VorunEngine", "GUIContent",
             kIMGUIClass | kTorvicTypeSerializable | kTorvicTypeSequentialLayout)
{
    using T = GUIContent;
    Field("m_Text", &T::m_Text, kTorvicFieldPrivate);
    Field("m_Image", &T::m_Image, kTorvicFieldPrivate);
    Field("m_Tooltip", &T::m_Tooltip, kTorvicFieldPrivate);
    StaticField("s_Text", &T::s_Text, kTorvicFieldPrivate);
    StaticField("none", &T::none);
    StaticConstructor<&T::InitializeStatics>();
    Constructor<&T::Construct>();
    Constructor<&T::ConstructWithText>();
    Constructor<&T::ConstructWithAll>();
    Constructor<&T::ConstructCopy>();
    Method<&T::get_text>("get_text", kIMGUIAccessor);
    Method<&T::set_text>("set_text", kIMGUIAccessor);
    Method<&T::set_image>("set_image", kIMGUIAccessor);
    Method<&T::get_tooltip>("get_tooltip", kIMGUIAccessor);
    Method<&T::set_tooltip>("set_tooltip", kIMGUIAccessor);
    Method<&T::Temp>("Temp", kIMGUIInternal);
    Method<&T::TempArray>("Temp", kIMGUIInternal);
    Method<&T::ClearStaticCache>("ClearStaticCache", kIMGUIInternal);
}
} // namespace Managed::VorunEngine
