#include "Samples/Demo/Scripts/SpacePainter.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/ColorPickerSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PointCloudParticles.h"

namespace Managed::Demo
{
using VorunEngine::Vector3;
using VorunEngine::AR::ArSessionInterface;
using VorunEngine::AR::NotNull;
using Vector3List = System::Collections::Generic::List<Vector3>;
using StrokeList = System::Collections::Generic::List<VorunEngine::ParticleSystem*>;

namespace
{
constexpr const char* kModeLabels[] = {"Paint: off", "Paint: colour", "Paint: on"};
} // namespace

void SpacePainter::Construct()
{
    particleSize = 0.1f;
    paintDistance = 0.2f;
    paintColour = {1.0f, 1.0f, 1.0f, 1.0f};
}

void SpacePainter::Start()
{
    ArSessionInterface::add_ARFrameUpdatedEvent(
        VorunEngine::AR::HandlerOn<VorunEngine::AR::ARFrameUpdate, &SpacePainter::OnFrame>(this));
    currentStroke = VorunEngine::Object::Instantiate(particlePrefab);
    points = Vector3List::New();
    finishedStrokes = StrokeList::New();
    dirty = false;
    Subscribe<&SpacePainter::SetColour>(NotNull(colourModel)->ColorChanged, this);
    NotNull(colourModel->get_gameObject())->SetActive(false);
}

void SpacePainter::OnFrame(VorunEngine::AR::VorunARCamera camera)
{
    // The pose's translation alone: the other columns stay zero.
    VorunEngine::Matrix4x4 translation{};
    translation.e03 = camera.cameraPose.c3.x;
    translation.e13 = camera.cameraPose.c3.y;
    translation.e23 = camera.cameraPose.c3.z;
    translation.e33 = camera.cameraPose.c3.w;
    const Vector3 device = ArSessionInterface::PositionFromPose(translation);
    const Vector3 forward = NotNull(NotNull(VorunEngine::Camera::get_main())->get_transform())->get_forward();
    const Vector3 p = Vector3::op_Addition(device, Vector3::op_Multiply(forward, paintDistance));
    if (!(Vector3::Distance(p, lastPosition) > minDistance))
        return;
    if (mode == static_cast<int32_t>(PaintMode::Painting))
    {
        NotNull(points)->Add(p);
        dirty = true;
    }
    lastPosition = p;
}

void SpacePainter::OnGUI()
{
    const VorunEngine::Rect button{static_cast<float>(VorunEngine::Screen::get_width()) - 100.0f, 0.0f, 100.0f, 50.0f};
    const auto label = static_cast<uint32_t>(mode) < 3 ? kModeLabels[mode] : "";
    if (VorunEngine::GUI::Button(button, VorunEngine::AR::ScriptText(label)))
        NextMode();
}

void SpacePainter::NextMode()
{
    mode = (mode + 1) % 3;
    NotNull(NotNull(colourModel)->get_gameObject())->SetActive(mode == static_cast<int32_t>(PaintMode::ColourChoice));
    if (mode != static_cast<int32_t>(PaintMode::Painting))
        return;
    NotNull(finishedStrokes)->Add(currentStroke);
    currentStroke = VorunEngine::Object::Instantiate(particlePrefab);
    points = Vector3List::New();
}

void SpacePainter::Update()
{
    if (!dirty || mode != static_cast<int32_t>(PaintMode::Painting))
        return;
    const int32_t count = NotNull(points)->get_Count();
    const Vector3* first = count > 0 ? &TorvicArrayAt(points->Items(), 0) : nullptr;
    TorvicArrayOf<VorunEngine::ParticleSystemParticle>* particles =
        ParticlesAt(first, count, VorunEngine::Color32::op_Implicit(paintColour), particleSize);
    NotNull(currentStroke)->SetParticles(particles, static_cast<int32_t>(TorvicArrayLength(particles)));
    dirty = false;
}

TORVIC_CLASS(kDemoScriptAssembly, PaintMode, System::Enum, "Demo", "PaintMode", kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("Idle", PaintMode::Idle);
    Value("ColourChoice", PaintMode::ColourChoice);
    Value("Painting", PaintMode::Painting);
}

TORVIC_CLASS(kDemoScriptAssembly, SpacePainter, VorunEngine::MonoBehaviour, "Demo", "SpacePainter", kTorvicTypePublic)
{
    using T = SpacePainter;
    Field("particlePrefab", &T::particlePrefab);
    Field("minDistance", &T::minDistance);
    Field("dirty", &T::dirty, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("particleSize", &T::particleSize);
    Field("paintDistance", &T::paintDistance);
    Field("colourModel", &T::colourModel);
    Field("currentStroke", &T::currentStroke, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("lastPosition", &T::lastPosition, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("points", &T::points, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("paintColour", &T::paintColour, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("finishedStrokes", &T::finishedStrokes, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("mode", &T::mode, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnFrame>("OnFrame", kTorvicMethodPrivate);
    Method<&T::OnGUI>("OnGUI", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::SetColour>("SetColour");
    Method<&T::NextMode>("NextMode", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
