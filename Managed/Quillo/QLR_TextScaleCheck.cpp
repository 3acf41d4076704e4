// The per-frame scale check of the text components: a change of the transform's lossy scale
// rewrites only the scale term that the second texture coordinates carry for edge softness, and
// uploads that channel, instead of laying the text out again. Main thread.
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_TextElementType.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloTextMeshes.h"

#include <algorithm>
#include <type_traits>

namespace Managed::Quillo
{
namespace
{
// Screen-space overlay and screen-space camera canvases.
constexpr int32_t kOverlayShaderMode = 0;
constexpr int32_t kCameraMode = 1;

// False when the UI text has no canvas to scale by.
bool ScaleFactor(QLR_WorldText*, float y, float& s)
{
    s = y;
    return true;
}
bool ScaleFactor(QLR_CanvasText* text, float y, float& s)
{
    VorunEngine::Canvas* canvas = text->get_canvas();
    if (!VorunEngine::Object::op_Implicit(canvas))
        return false;
    s = y == 0.0f ? 1.0f : y;
    const int32_t mode = canvas->get_renderMode();
    if (mode == kOverlayShaderMode)
        s /= canvas->get_scaleFactor();
    else if (mode == kCameraMode && VorunEngine::Object::op_Equality(canvas->get_worldCamera(), nullptr))
        s = 1.0f;
    return true;
}

// The 3D text uploads every mesh-info entry (the sizing pass keeps an object for each); the UI
// text the materials in use, each handed to its canvas renderer.
int32_t UploadCount(QLR_WorldText*, QLR_TextInfo* info) { return TorvicArrayLength(info->meshInfo); }
int32_t UploadCount(QLR_CanvasText*, QLR_TextInfo* info)
{
    return std::min(info->materialCount, TorvicArrayLength(info->meshInfo));
}

template <class Text> void RefreshScale(Text* text, float y)
{
    float s = 0.0f;
    if (!ScaleFactor(text, y, s))
        return;
    QLR_TextInfo* info = text->textInfo;
    if (info == nullptr || info->meshInfo == nullptr)
        return;
    for (int32_t i = 0; i < info->characterCount; ++i)
    {
        const QLR_CharacterInfo& record = TorvicArrayAt(info->characterInfo, i);
        if (!record.isVisible || record.elementType != static_cast<int32_t>(QLR_TextElementType::Character))
            continue;
        float v = record.scale * s * (1.0f - text->widthReduction);
        if (!record.isUsingAlternateTypeface && (record.style & static_cast<int32_t>(QLR_StyleFlags::Bold)) != 0)
            v = -v;
        TorvicArrayOf<VorunEngine::Vector2>* uvs2 = TorvicArrayAt(info->meshInfo, record.materialReferenceIndex).uvs2;
        for (int32_t k = 0; k < 4; ++k)
            TorvicArrayAt(uvs2, record.vertexIndex + k).y = v;
    }
    const int32_t count = UploadCount(text, info);
    for (int32_t j = 0; j < count; ++j)
    {
        VorunEngine::Mesh* mesh = MeshAt(text, j);
        if (!VorunEngine::Object::op_Implicit(mesh))
            continue;
        mesh->set_uv2(TorvicArrayAt(info->meshInfo, j).uvs2);
        HandToRenderer(text, j, mesh);
    }
}

// The UI text clears the transform's change report; the 3D text leaves it, so it checks again
// every frame until something else clears it.
template <class Text> void CheckTransform(Text* text)
{
    VorunEngine::Transform* transform = text->get_transform();
    if (transform->get_hasChanged())
    {
        const float y = transform->get_lossyScale().y;
        if (!text->propertiesChanged && y != text->previousLossyScaleY && text->text != nullptr &&
            text->text->length != 0)
        {
            text->RefreshScaleInUV2(y);
            text->previousLossyScaleY = y;
        }
        if constexpr (std::is_same_v<Text, QLR_CanvasText>)
            transform->set_hasChanged(false);
    }
    if (text->legacyAnimation)
    {
        text->propertiesChanged = true;
        text->PrepareAndGenerate();
    }
}
} // namespace

void QLR_WorldText::RefreshScaleInUV2(float lossyScaleY) { RefreshScale(this, lossyScaleY); }
void QLR_CanvasText::RefreshScaleInUV2(float lossyScaleY) { RefreshScale(this, lossyScaleY); }
void QLR_WorldText::CheckTransformChange() { CheckTransform(this); }
void QLR_CanvasText::CheckTransformChange() { CheckTransform(this); }
} // namespace Managed::Quillo
