/*
 * Builds a text read-out in a corner of the view when a script wakes and, for the two counters,
 * refreshes it with the measured frame rate. Awake creates a child object, adds the text with the
 * shared font and material, then calls SetCorner, which takes its placement from kCorners. Start
 * opens the first measuring interval, and Update hands the counter to CountFrame, a template both
 * counter types share. The text and holder must exist before SetCorner places them, so a script
 * disabled at wake-up has no read-out. The closing blocks register the types with the Torvic
 * runtime.
 */
#include "Samples/Demo/Scripts/FrameRateCounters.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::Demo
{
namespace
{
using VorunEngine::Vector2;
using VorunEngine::Vector3;

// One row of kCorners. The rows must stay in the numeric order of ScreenCorner, because
// PlacementOf uses the enum value as the index.
struct CornerPlacement
{
    int32_t alignment;
    Vector2 pivot;
    Vector2 anchor;
    // Used by CameraCornerLabel alone, just as the UI anchor is used by the canvas counter alone.
    Quillo::TextAnchorPosition frameAnchor;
};

// Per corner: the text alignment, the pivot (also the viewport point and the UI anchored
// position), the UI anchor and the text frame's anchor.
constexpr CornerPlacement kCorners[] = {
    {257, {0, 1}, {0.01f, 0.99f}, Quillo::TextAnchorPosition::TopLeft},
    {1025, {0, 0}, {0.01f, 0.01f}, Quillo::TextAnchorPosition::BottomLeft},
    {260, {1, 1}, {0.99f, 0.99f}, Quillo::TextAnchorPosition::TopRight},
    {1028, {1, 0}, {0.99f, 0.01f}, Quillo::TextAnchorPosition::BottomRight},
};

// Gives nullptr for a value outside the table, such as 7 or -1, and each SetCorner returns on that
// before changing anything. The bound 4 is the number of rows and has to grow with the table.
const CornerPlacement* PlacementOf(ScreenCorner value)
{
    const auto index = static_cast<int32_t>(value);
    return index >= 0 && index < 4 ? &kCorners[index] : nullptr;
}

// Allocation and construction are separate steps here: the object has no name until Construct has
// run.
VorunEngine::GameObject* NewReadoutObject()
{
    auto* object =
        reinterpret_cast<VorunEngine::GameObject*>(torvic_object_new(TorvicClassOf<VorunEngine::GameObject>()));
    // A failed allocation becomes a managed exception before Construct could run on a null object.
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    object->Construct(AppText(kReadoutObjectName));
    return object;
}

// The font is assigned before the material, so the material loaded from kReadoutMaterialPath is
// the last one set.
void UseReadoutFont(Quillo::QLR_Text* text)
{
    text->set_font(VorunEngine::Resources::Load<Quillo::QLR_FontAsset>(AppText(kReadoutFontPath)));
    TorvicCallVirtual<&Quillo::QLR_Text::set_sharedMaterial>(
        text, VorunEngine::Resources::Load<VorunEngine::Material>(AppText(kReadoutMaterialPath)));
}

// Viewport coordinates run from 0 to 1 across the view, and the third one is the distance from the
// camera. TopRight has pivot (1, 1), so its holder goes to viewport point (1, 1) at depth 100. The
// result is a world position; the holder follows the camera afterwards because it is its child.
void PlaceInViewport(VorunEngine::Transform* holder, VorunEngine::Camera* camera, const CornerPlacement& at)
{
    holder->set_position(camera->ViewportToWorldPoint(Vector3{at.pivot.x, at.pivot.y, 100.0f}));
}

// Counts the frame and, once the interval is over, shows its frame rate and frame time.
template <class Counter> void CountFrame(Counter* counter)
{
    // Picks up a corner field that was changed while running. A direct call to SetCorner does not
    // update appliedCorner, so this compares against the last value applied here or in Awake.
    if (static_cast<int32_t>(counter->corner) != counter->appliedCorner)
    {
        counter->SetCorner(counter->corner);
        // Stored even when SetCorner ignored the value: a corner of 7 moves nothing, but is then
        // not tried again on each frame.
        counter->appliedCorner = static_cast<int32_t>(counter->corner);
    }
    // Counted before the time check, so the frame that ends an interval belongs to it.
    counter->frames += 1;
    // Real time goes on while game time is scaled or paused, so the rate reflects actual frames.
    const float now = VorunEngine::Time::get_realtimeSinceStartup();
    // The interval must be exceeded, not just reached. With an interval of zero or more this also
    // means that now is later than intervalStart, so the division below has a positive divisor.
    if (!(now > counter->intervalStart + counter->updateInterval))
        return;
    // Divides by the time that really passed, not by updateInterval: 100 frames in 5.0001 s give
    // 19.9996, shown as 20.00.
    const float fps = static_cast<float>(counter->frames) / (now - counter->intervalStart);
    // The floor keeps the divisor above zero and limits the frame time to 100,000,000 ms.
    const float ms = 1000.0f / VorunEngine::Mathf::Max(fps, 0.00001f);
    // The limits belong to the higher band: exactly 10 fps takes the second tag and exactly 30 fps
    // the third.
    counter->colorTag = AppText(kFrameRateColorTags[fps < 10.0f ? 0 : fps < 30.0f ? 1 : 2]);
    // The tag is put in front of the format, so it colours both lines; the rate fills {0} and the
    // milliseconds fill {1}. A counter that built no text raises the null reference here.
    VorunEngine::AR::NotNull(counter->text)
        ->AssignFormattedText(AppText(UnitsOf(counter->colorTag) + UnitsOf(AppText(kFrameRateFormat))), fps, ms);
    counter->frames = 0;
    // The next interval starts at this frame, not at the planned end, so any overrun is not
    // counted twice.
    counter->intervalStart = now;
}
} // namespace

void CanvasFrameRateCounter::Construct()
{
    updateInterval = 5.0f;
    corner = ScreenCorner::TopRight;
}

// Returning early for a disabled counter leaves text and holder null and the app's frame rate
// setting untouched.
void CanvasFrameRateCounter::Awake()
{
    if (!get_enabled())
        return;
    // A target of -1 leaves the rate to the platform's default. The setting is for the whole app,
    // not just for this counter.
    VorunEngine::Application::set_targetFrameRate(-1);
    VorunEngine::GameObject* object = NewReadoutObject();
    // A rect transform replaces the object's plain transform, so the holder is taken from the
    // added component.
    holder = object->AddComponent<VorunEngine::RectTransform>();
    // Passing false keeps the local values instead of the world pose, so the read-out is laid out
    // relative to its parent.
    holder->SetParent(get_transform(), false);
    text = object->AddComponent<Quillo::QLR_CanvasText>();
    UseReadoutFont(text);
    text->set_wordWrapping(false);
    text->set_fontSize(36.0f);
    text->set_overlay(true);
    SetCorner(corner);
    // Recording the corner here spares the first Update from applying it a second time.
    appliedCorner = static_cast<int32_t>(corner);
}

// The interval opens here and not in Awake, so time spent between the two does not lower the first
// rate.
void CanvasFrameRateCounter::Start()
{
    intervalStart = VorunEngine::Time::get_realtimeSinceStartup();
    frames = 0;
}

void CanvasFrameRateCounter::Update() { CountFrame(this); }

// Equal minimum and maximum anchors pin the text to one point, 1% in from the edges. The pivot is
// the matching corner of the text, so it extends inward; reused as the anchored position, it
// shifts the text by at most one unit per axis.
void CanvasFrameRateCounter::SetCorner(ScreenCorner value)
{
    const CornerPlacement* at = PlacementOf(value);
    if (at == nullptr)
        return;
    VorunEngine::AR::NotNull(text)->set_alignment(at->alignment);
    VorunEngine::AR::NotNull(holder)->set_pivot(at->pivot);
    holder->set_anchorMin(at->anchor);
    holder->set_anchorMax(at->anchor);
    holder->set_anchoredPosition(at->pivot);
}

void WorldFrameRateCounter::Construct()
{
    updateInterval = 5.0f;
    corner = ScreenCorner::TopRight;
}

void WorldFrameRateCounter::Awake()
{
    if (!get_enabled())
        return;
    viewCamera = VorunEngine::Camera::get_main();
    VorunEngine::Application::set_targetFrameRate(-1);
    VorunEngine::GameObject* object = NewReadoutObject();
    holder = object->get_transform();
    // The object already exists at this point, so without a main camera it stays behind unparented
    // and the counter has no text.
    if (viewCamera == nullptr)
        TorvicRaiseNullReference();
    holder->SetParent(viewCamera->get_transform(), true);
    // Parenting with true kept the world pose, so the rotation is reset to make the text face
    // along the camera's axes.
    holder->set_localRotation(VorunEngine::Quaternion::get_identity());
    text = object->AddComponent<Quillo::QLR_WorldText>();
    // The text's rect transform took the place of the object's transform.
    holder = text->get_transform();
    UseReadoutFont(text);
    text->set_wordWrapping(false);
    text->set_fontSize(24.0f);
    text->set_overlay(true);
    SetCorner(corner);
    appliedCorner = static_cast<int32_t>(corner);
}

void WorldFrameRateCounter::Start()
{
    intervalStart = VorunEngine::Time::get_realtimeSinceStartup();
    frames = 0;
}

void WorldFrameRateCounter::Update() { CountFrame(this); }

// Pivot and viewport point are the same pair, so the text's own corner lands on that corner of the
// view. The margin of 1 on each side keeps the characters off the edge.
void WorldFrameRateCounter::SetCorner(ScreenCorner value)
{
    const CornerPlacement* at = PlacementOf(value);
    if (at == nullptr)
        return;
    TorvicCallVirtual<&Quillo::QLR_Text::set_margin>(text, VorunEngine::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    text->set_alignment(at->alignment);
    text->get_rectTransform()->set_pivot(at->pivot);
    if (viewCamera == nullptr)
        TorvicRaiseNullReference();
    PlaceInViewport(holder, viewCamera, *at);
}

void CameraCornerLabel::Construct() { corner = ScreenCorner::BottomLeft; }

// Builds the label once. With no Update, a later change of the corner field has no effect until
// SetCorner is called.
void CameraCornerLabel::Awake()
{
    if (!get_enabled())
        return;
    viewCamera = VorunEngine::Camera::get_main();
    VorunEngine::GameObject* object = NewReadoutObject();
    holder = object->get_transform();
    if (viewCamera == nullptr)
        TorvicRaiseNullReference();
    holder->set_parent(viewCamera->get_transform());
    holder->set_localRotation(VorunEngine::Quaternion::get_identity());
    text = object->AddComponent<Quillo::QLR_WorldText>();
    holder = text->get_transform();
    UseReadoutFont(text);
    text->set_fontSize(30.0f);
    text->set_overlay(true);
    // The 3D text brings no frame of its own here.
    frame = object->GetComponent<Quillo::TextContainer>();
    if (frame == nullptr)
        frame = object->AddComponent<Quillo::TextContainer>();
    // Needs the frame and the final holder, so it follows both.
    SetCorner(corner);
    text->set_text(AppText(kCornerLabelText));
}

void CameraCornerLabel::SetCorner(ScreenCorner value)
{
    const CornerPlacement* at = PlacementOf(value);
    if (at == nullptr)
        return;
    // Awake fills the frame after its camera check, so this test also stops a label that never
    // woke before the camera is used.
    VorunEngine::AR::NotNull(frame)->set_anchorPosition(at->frameAnchor);
    PlaceInViewport(holder, viewCamera, *at);
}

// A further corner needs a value here, a row in kCorners and a higher bound in PlacementOf.
TORVIC_CLASS(kDemoScriptAssembly, ScreenCorner, System::Enum, "Demo", "ScreenCorner",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("TopLeft", ScreenCorner::TopLeft);
    Value("BottomLeft", ScreenCorner::BottomLeft);
    Value("TopRight", ScreenCorner::TopRight);
    Value("BottomRight", ScreenCorner::BottomRight);
}

// The flags mark the running state as private and not serialized, which leaves updateInterval and
// corner as the settings a scene can store. Awake, Start and Update are registered by name because
// the engine calls them as messages.
TORVIC_CLASS(kDemoScriptAssembly, CanvasFrameRateCounter, VorunEngine::MonoBehaviour, "Demo", "CanvasFrameRateCounter",
             kTorvicTypePublic)
{
    Field("updateInterval", &CanvasFrameRateCounter::updateInterval);
    Field("intervalStart", &CanvasFrameRateCounter::intervalStart, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("frames", &CanvasFrameRateCounter::frames, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("corner", &CanvasFrameRateCounter::corner);
    Field("colorTag", &CanvasFrameRateCounter::colorTag, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("text", &CanvasFrameRateCounter::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("holder", &CanvasFrameRateCounter::holder, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("appliedCorner", &CanvasFrameRateCounter::appliedCorner, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&CanvasFrameRateCounter::Construct>();
    Method<&CanvasFrameRateCounter::Awake>("Awake", kTorvicMethodPrivate);
    Method<&CanvasFrameRateCounter::Start>("Start", kTorvicMethodPrivate);
    Method<&CanvasFrameRateCounter::Update>("Update", kTorvicMethodPrivate);
    Method<&CanvasFrameRateCounter::SetCorner>("SetCorner");
}

TORVIC_CLASS(kDemoScriptAssembly, WorldFrameRateCounter, VorunEngine::MonoBehaviour, "Demo", "WorldFrameRateCounter",
             kTorvicTypePublic)
{
    Field("updateInterval", &WorldFrameRateCounter::updateInterval);
    Field("intervalStart", &WorldFrameRateCounter::intervalStart, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("frames", &WorldFrameRateCounter::frames, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("corner", &WorldFrameRateCounter::corner);
    Field("colorTag", &WorldFrameRateCounter::colorTag, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("text", &WorldFrameRateCounter::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("holder", &WorldFrameRateCounter::holder, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("viewCamera", &WorldFrameRateCounter::viewCamera, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("appliedCorner", &WorldFrameRateCounter::appliedCorner, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&WorldFrameRateCounter::Construct>();
    Method<&WorldFrameRateCounter::Awake>("Awake", kTorvicMethodPrivate);
    Method<&WorldFrameRateCounter::Start>("Start", kTorvicMethodPrivate);
    Method<&WorldFrameRateCounter::Update>("Update", kTorvicMethodPrivate);
    Method<&WorldFrameRateCounter::SetCorner>("SetCorner");
}

// Registers no Start or Update, in line with a label that measures nothing.
TORVIC_CLASS(kDemoScriptAssembly, CameraCornerLabel, VorunEngine::MonoBehaviour, "Demo", "CameraCornerLabel",
             kTorvicTypePublic)
{
    Field("corner", &CameraCornerLabel::corner);
    Field("text", &CameraCornerLabel::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("frame", &CameraCornerLabel::frame, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("holder", &CameraCornerLabel::holder, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("viewCamera", &CameraCornerLabel::viewCamera, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&CameraCornerLabel::Construct>();
    Method<&CameraCornerLabel::Awake>("Awake", kTorvicMethodPrivate);
    Method<&CameraCornerLabel::SetCorner>("SetCorner");
}
} // namespace Managed::Demo
