// The setters of the text components' material properties: face and outline colour, outline
// width, depth test, culling, perspective filter and environment-map rotation. The 3D text writes
// through its renderer's own material, the UI text through its private copy. Main thread.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QuilloTextMeshes.h"

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Color;
using VorunEngine::Color32;
using VorunEngine::Material;
using VorunEngine::Object;
using Props = QLR_ShaderProperties;

constexpr int32_t kOverlayQueue = 4000;
// The shader's own queue.
constexpr int32_t kShaderQueue = -1;
constexpr float kCullBack = 2.0f;
constexpr float kCullOff = 0.0f;
constexpr float kPerspectiveFilter = 0.875f;
constexpr int32_t kOverlayMode = 0;

// The float divisor keeps the fractions: 51 becomes 0.2 and 102 becomes 0.4, where integer
// division would give 0 for everything below 255.
Color ToColor(Color32 c) { return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

// The UI text's private copy, made from the shared material when there is none.
Material* EnsureInstance(QLR_CanvasText* text)
{
    // Fills only materialInstance. An existing copy is returned even when sharedMaterial is
    // another material, so the callers make it the shared one themselves.
    if (Object::op_Equality(text->materialInstance, nullptr))
        text->materialInstance = TorvicCallVirtual<&QLR_Text::CopyMaterial>(text, text->sharedMaterial);
    return text->materialInstance;
}

void WorldColor(QLR_WorldText* text, int32_t property, Color32 value)
{
    Material* own = NotNull(RendererOf(text)->get_material());
    own->SetColor(property, ToColor(value));
    // The renderer's material is adopted as the instance only when the text has none.
    if (Object::op_Equality(text->materialInstance, nullptr))
        text->materialInstance = own;
    text->sharedMaterial = text->materialInstance;
}

void CanvasColor(QLR_CanvasText* text, int32_t property, Color32 value)
{
    // The private copy becomes the shared material before the colour is written, so other users of
    // the original keep their colour.
    text->sharedMaterial = EnsureInstance(text);
    text->padding = MaterialPadding(text);
    text->sharedMaterial->SetColor(property, ToColor(value));
}

// A missing material is skipped, which lets the culling loops pass over sub-meshes that have
// nothing to write to.
void SetIfPresent(Material* material, TorvicString* property, float value)
{
    if (Object::op_Implicit(material))
        material->SetFloat(property, value);
}
} // namespace

void QLR_WorldText::ApplyFaceColor(Color32 value) { WorldColor(this, Props::FaceColorId, value); }
void QLR_WorldText::ApplyOutlineColor(Color32 value) { WorldColor(this, Props::OutlineColorId, value); }
void QLR_CanvasText::ApplyFaceColor(Color32 value) { CanvasColor(this, Props::FaceColorId, value); }
void QLR_CanvasText::ApplyOutlineColor(Color32 value) { CanvasColor(this, Props::OutlineColorId, value); }

void QLR_WorldText::ApplyOutlineWidth(float value)
{
    Material* own = NotNull(RendererOf(this)->get_material());
    // Widths outside the unit range are clamped, not rejected: 1.5 is written as 1 and -1 as 0.
    own->SetFloat(Props::OutlineWidthId, VorunEngine::Mathf::Clamp01(value));
    materialInstance = own;
    sharedMaterial = own;
    // Measured last, so that it reflects the new width on the material now in use.
    padding = MaterialPadding(this);
}

void QLR_CanvasText::ApplyOutlineWidth(float value)
{
    // Has to be read before EnsureInstance, which fills the field and would make this test false.
    const bool made = Object::op_Equality(materialInstance, nullptr);
    Material* instance = EnsureInstance(this);
    // The canvas renderer is handed the copy only when the text was not already using it. The null
    // test stands before GetInstanceID because the shared material may be absent.
    if (made || !Object::op_Implicit(sharedMaterial) || instance->GetInstanceID() != sharedMaterial->GetInstanceID())
    {
        sharedMaterial = instance;
        get_canvasRenderer()->SetMaterial(sharedMaterial, sharedMaterial->GetTexture(Props::MainTextureId));
    }
    // From here sharedMaterial is the private copy on both paths, so the width never reaches the
    // original.
    sharedMaterial->SetFloat(Props::OutlineWidthId, VorunEngine::Mathf::Clamp01(value));
    padding = MaterialPadding(this);
}

void QLR_WorldText::ApplyShaderDepth()
{
    Material* own = NotNull(RendererOf(this)->get_material());
    NotNull(sharedMaterial)->SetFloat(Props::DepthTestPropertyName, overlay ? kDepthTestAlways : kDepthTestLessEqual);
    own->set_renderQueue(overlay ? kOverlayQueue : kShaderQueue);
    // Switched last: the depth test above goes to the material that was shared on entry, the queue
    // to the renderer's own.
    sharedMaterial = own;
}

void QLR_CanvasText::ApplyShaderDepth()
{
    VorunEngine::Canvas* canvas = get_canvas();
    // Without a canvas there is no render mode to decide by, so the material keeps its depth test.
    if (!Object::op_Implicit(canvas) || !Object::op_Implicit(sharedMaterial))
        return;
    // An overlay canvas counts as overlaid whatever the text's own flag says.
    const bool overlaid = canvas->get_renderMode() == kOverlayMode || overlay;
    sharedMaterial->SetFloat(Props::DepthTestPropertyName, overlaid ? kDepthTestAlways : kDepthTestLessEqual);
}

void QLR_WorldText::ApplyCulling()
{
    const float mode = culling ? kCullBack : kCullOff;
    NotNull(RendererOf(this)->get_material())->SetFloat(Props::CullModePropertyName, mode);
    // Starts at 1 because entry 0 stands for the text itself, and ends at the first index where
    // SubMeshAt gives null. A sub-mesh without a renderer is skipped and the loop goes on.
    for (int32_t i = 1; QLR_ChildMesh* sub = SubMeshAt(subTextObjects, i); ++i)
        if (VorunEngine::Renderer* renderer = sub->get_renderer(); Object::op_Implicit(renderer))
            SetIfPresent(renderer->get_material(), Props::CullModePropertyName, mode);
}

void QLR_CanvasText::ApplyCulling()
{
    const float mode = culling ? kCullBack : kCullOff;
    // The value goes to the render material, asked for through the virtual getter, and not to
    // sharedMaterial.
    SetIfPresent(TorvicCallVirtual<&VorunEngine::UI::Graphic::get_renderMaterial>(this), Props::CullModePropertyName,
                 mode);
    for (int32_t i = 1; QLR_ChildMeshUI* sub = SubMeshAt(subTextObjects, i); ++i)
        SetIfPresent(TorvicCallVirtual<&VorunEngine::UI::Graphic::get_renderMaterial>(sub), Props::CullModePropertyName,
                     mode);
}

namespace
{
// Writes straight into the shared material without making a copy, so each text that uses the same
// material gets the value.
void PerspectiveCorrection(QLR_Text* text)
{
    NotNull(text->sharedMaterial)->SetFloat(Props::PerspectiveFilterId, text->orthographic ? 0.0f : kPerspectiveFilter);
}

template <class Text> void EnvironmentMatrix(Text* text)
{
    Material* material = NotNull(text->sharedMaterial);
    // The property is checked before its texture is fetched. Without an environment map neither
    // the material nor the text's stored matrix changes.
    if (!material->HasProperty(Props::EnvironmentMapId) ||
        !Object::op_Implicit(material->GetTexture(Props::EnvironmentMapId)))
        return;
    // The vector's x, y and z are Euler angles and w is not used. With no translation and unit
    // scale the matrix is a pure rotation.
    const VorunEngine::Vector4 r = material->GetVector(Props::EnvironmentRotationId);
    text->envMapMatrix = VorunEngine::Matrix4x4::TRS(
        VorunEngine::Vector3{0, 0, 0}, VorunEngine::Quaternion::Euler(r.x, r.y, r.z), VorunEngine::Vector3{1, 1, 1});
    material->SetMatrix(Props::EnvironmentMatrixId, text->envMapMatrix);
}
} // namespace

void QLR_WorldText::ApplyPerspectiveCorrection() { PerspectiveCorrection(this); }
void QLR_CanvasText::ApplyPerspectiveCorrection() { PerspectiveCorrection(this); }
void QLR_WorldText::UpdateEnvironmentMatrix() { EnvironmentMatrix(this); }
void QLR_CanvasText::UpdateEnvironmentMatrix() { EnvironmentMatrix(this); }
} // namespace Managed::Quillo
