// The notices of the UI classes' obsolete members, as the class library's obsolete attribute
// carries them; the current overloads beside them carry none.
#include "Managed/UI/UIGraphic.h"
#include "Managed/UI/UIGraphicInterfaces.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UIMask.h"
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

const ObsoleteAttribute* ObsoleteOf(const TorvicMethod* method)
{
    for (const TorvicCustomAttribute& attribute : method->attributes)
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
    const char* const renamed = "onValueChange has been renamed to onValueChanged";
    const char* const alphaThreshold = "eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold "
                                       "instead (VorunUpgradable) -> alphaHitTestMinimumThreshold";
    const struct
    {
        const char* what;
        const TorvicMethod* method;
        // Null: not obsolete.
        const char* notice;
    } cases[] = {
        {"Graphic.OnPopulateMesh(Mesh)", TorvicMethodOf<static_cast<PopulateMesh>(&UI::Graphic::OnPopulateMesh)>(),
         "Use OnPopulateMesh(VertexHelper vh) instead."},
        {"Graphic.OnPopulateMesh(VertexHelper)",
         TorvicMethodOf<static_cast<PopulateVertices>(&UI::Graphic::OnPopulateMesh)>(), nullptr},
        {"IMeshModifier.ModifyMesh(Mesh)",
         TorvicMethodOf<static_cast<ModifyWholeMesh>(&UI::IMeshModifier::ModifyMesh)>(),
         "use IMeshModifier.ModifyMesh (VertexHelper verts) instead"},
        {"IMeshModifier.ModifyMesh(VertexHelper)",
         TorvicMethodOf<static_cast<ModifyVertices>(&UI::IMeshModifier::ModifyMesh)>(), nullptr},
        {"Mask.OnSiblingGraphicEnabledDisabled", TorvicMethodOf<&UI::Mask::OnSiblingGraphicEnabledDisabled>(),
         "Not used anymore."},
        {"Image.get_eventAlphaThreshold", TorvicMethodOf<&UI::Image::get_eventAlphaThreshold>(), alphaThreshold},
        {"Image.set_eventAlphaThreshold", TorvicMethodOf<&UI::Image::set_eventAlphaThreshold>(), alphaThreshold},
        {"Image.get_alphaHitTestMinimumThreshold", TorvicMethodOf<&UI::Image::get_alphaHitTestMinimumThreshold>(),
         nullptr},
        {"InputField.get_onValueChange", TorvicMethodOf<&UI::InputField::get_onValueChange>(), renamed},
        {"InputField.set_onValueChange", TorvicMethodOf<&UI::InputField::set_onValueChange>(), renamed},
        {"InputField.get_onValueChanged", TorvicMethodOf<&UI::InputField::get_onValueChanged>(), nullptr},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(c.method, nullptr) << c.what;
        const ObsoleteAttribute* obsolete = ObsoleteOf(c.method);
        if (c.notice == nullptr)
        {
            EXPECT_EQ(obsolete, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(obsolete, nullptr) << c.what;
        EXPECT_EQ(TorvicStringToUtf8(obsolete->_message), std::string(c.notice)) << c.what;
        EXPECT_FALSE(obsolete->_error) << c.what << ": a warning";
    }
}
} // namespace
