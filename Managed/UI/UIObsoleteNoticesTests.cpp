// The notices of the UI classes' obsolete members, as the class library's obsolete attribute
// carries them; the current overloads beside them carry none.
#include "Managed/UI/UIBaseMeshEffect.h"
#include "Managed/UI/UIGraphic.h"
#include "Managed/UI/UIGraphicInterfaces.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UIMask.h"
#include "Managed/UI/UISelectable.h"
#include "Managed/UI/UIStencilMaterialCache.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/Torvic/TorvicMetadata.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Managed;
using Managed::System::ObsoleteAttribute;
namespace UI = VorunEngine::UI;

const ObsoleteAttribute* ObsoleteOf(const TorvicCustomAttributes& attributes)
{
    for (const TorvicCustomAttribute& attribute : attributes)
        if (attribute.klass == TorvicClassOf<ObsoleteAttribute>())
            return reinterpret_cast<const ObsoleteAttribute*>(attribute.instance);
    return nullptr;
}

TEST(UIObsoleteNotices, ObsoleteMembersCarryTheirNoticeAndTheCurrentOnesNone)
{
    torvic_init("TORVIC Root Domain", nullptr);
    using PopulateMesh = void (UI::Graphic::*)(VorunEngine::Mesh*);
    using PopulateVertices = void (UI::Graphic::*)(UI::VertexHelper*);
    using ModifyWholeMesh = void (UI::IMeshModifier::*)(VorunEngine::Mesh*);
    using ModifyVertices = void (UI::IMeshModifier::*)(UI::VertexHelper*);
    using PressedNow = bool (UI::Selectable::*)();
    using PressedFor = bool (UI::Selectable::*)(VorunEngine::UIEvents::EventInfoBase*);
    using AcquireTwo = VorunEngine::Material* (*)(VorunEngine::Material*, int32_t);
    using AcquireFive = VorunEngine::Material* (*)(VorunEngine::Material*, int32_t, int32_t, int32_t, int32_t);
    const char* const renamed = "onValueChange has been renamed to onValueChanged";
    const char* const alphaThreshold = "eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold "
                                       "instead (VorunUpgradable) -> alphaHitTestMinimumThreshold";
    const struct
    {
        const char* what;
        const TorvicCustomAttributes* attributes;
        // Null: not obsolete.
        const char* notice;
        // Refused at compile time rather than warned about.
        bool error = false;
    } cases[] = {
        {"Graphic.OnPopulateMesh(Mesh)",
         &TorvicMethodOf<static_cast<PopulateMesh>(&UI::Graphic::OnPopulateMesh)>()->attributes,
         "Use OnPopulateMesh(VertexHelper vh) instead."},
        {"Graphic.OnPopulateMesh(VertexHelper)",
         &TorvicMethodOf<static_cast<PopulateVertices>(&UI::Graphic::OnPopulateMesh)>()->attributes, nullptr},
        {"IMeshModifier.ModifyMesh(Mesh)",
         &TorvicMethodOf<static_cast<ModifyWholeMesh>(&UI::IMeshModifier::ModifyMesh)>()->attributes,
         "use IMeshModifier.ModifyMesh (VertexHelper verts) instead"},
        {"IMeshModifier.ModifyMesh(VertexHelper)",
         &TorvicMethodOf<static_cast<ModifyVertices>(&UI::IMeshModifier::ModifyMesh)>()->attributes, nullptr},
        {"Mask.OnSiblingGraphicEnabledDisabled",
         &TorvicMethodOf<&UI::Mask::OnSiblingGraphicEnabledDisabled>()->attributes, "Not used anymore."},
        {"Image.get_eventAlphaThreshold", &TorvicMethodOf<&UI::Image::get_eventAlphaThreshold>()->attributes,
         alphaThreshold},
        {"Image.set_eventAlphaThreshold", &TorvicMethodOf<&UI::Image::set_eventAlphaThreshold>()->attributes,
         alphaThreshold},
        {"Image.get_alphaHitTestMinimumThreshold",
         &TorvicMethodOf<&UI::Image::get_alphaHitTestMinimumThreshold>()->attributes, nullptr},
        {"InputField.get_onValueChange", &TorvicMethodOf<&UI::InputField::get_onValueChange>()->attributes, renamed},
        {"InputField.set_onValueChange", &TorvicMethodOf<&UI::InputField::set_onValueChange>()->attributes, renamed},
        {"InputField.get_onValueChanged", &TorvicMethodOf<&UI::InputField::get_onValueChanged>()->attributes, nullptr},
        {"InputField.ScreenToTextSpace", &TorvicMethodOf<&UI::InputField::ScreenToTextSpace>()->attributes,
         "This function is no longer used. Please use RectTransformUtility.ScreenPointToLocalPointInRectangle() "
         "instead."},
        {"Graphic.OnFillVertexList", &TorvicMethodOf<&UI::Graphic::OnFillVertexList>()->attributes,
         "Use OnPopulateMesh instead.", true},
        {"Selectable.IsPressed(EventInfoBase)",
         &TorvicMethodOf<static_cast<PressedFor>(&UI::Selectable::IsPressed)>()->attributes,
         "Is Pressed no longer requires eventData"},
        {"Selectable.IsPressed()", &TorvicMethodOf<static_cast<PressedNow>(&UI::Selectable::IsPressed)>()->attributes,
         nullptr},
        {"StencilMaterialCache.Acquire(Material, Int32)",
         &TorvicMethodOf<static_cast<AcquireTwo>(&UI::StencilMaterialCache::Acquire)>()->attributes,
         "Use Material.Add instead.", true},
        {"StencilMaterialCache.Acquire(five)",
         &TorvicMethodOf<static_cast<AcquireFive>(&UI::StencilMaterialCache::Acquire)>()->attributes, nullptr},
        {"BaseVertexEffect", &TorvicClassOf<UI::BaseVertexEffect>()->attributes, "Use BaseMeshEffect instead", true},
        {"BaseVertexEffect.ModifyVertices", &TorvicMethodOf<&UI::BaseVertexEffect::ModifyVertices>()->attributes,
         "Use BaseMeshEffect.ModifyMeshes instead", true},
        {"IVertexModifier", &TorvicClassOf<UI::IVertexModifier>()->attributes, "Use IMeshModifier instead", true},
        {"IVertexModifier.ModifyVertices", &TorvicMethodOf<&UI::IVertexModifier::ModifyVertices>()->attributes,
         "use IMeshModifier.ModifyMesh (VertexHelper verts)  instead", true},
        {"BaseMeshEffect", &TorvicClassOf<UI::BaseMeshEffect>()->attributes, nullptr},
    };
    for (const auto& c : cases)
    {
        const ObsoleteAttribute* obsolete = ObsoleteOf(*c.attributes);
        if (c.notice == nullptr)
        {
            EXPECT_EQ(obsolete, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(obsolete, nullptr) << c.what;
        EXPECT_EQ(TorvicStringToUtf8(obsolete->_message), std::string(c.notice)) << c.what;
        EXPECT_EQ(obsolete->_error, c.error) << c.what;
    }
}
} // namespace
