/*
 * Fills a scene with text objects so that the rich-text component and the engine's TextMesh can be
 * run under the same load, with spawnKind choosing between them. The spawners do their work once,
 * in Start, and two of them also put a FloatingNumber on what they create. That component makes a
 * second object for its text in Awake, sets it up in Start and hands it to a countdown coroutine.
 * FloatingCountdown::Run is the body of the countdown for both kinds of text; when a round ends it
 * starts a fresh routine, so the numbers keep running. The class descriptions at the end register
 * the types, fields and methods with the managed runtime under fixed names.
 */
#include "Samples/Demo/Scripts/TextSpawnBenchmarks.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::Demo
{
namespace
{
using VorunEngine::Color32;
using VorunEngine::GameObject;
using VorunEngine::Random;
using VorunEngine::TextAnchor;
using VorunEngine::Vector2;
using VorunEngine::Vector3;

constexpr Color32 kYellow{255, 255, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
// Half the side of the square: x and z each fall between -95 and 95.
constexpr float kScatter = 95.0f;

VorunEngine::Color ColourOf(Color32 c) { return Color32::op_Implicit(c); }

// Allocates the object without running its constructor, so each caller has to call Construct
// before using it. A failed allocation is raised as a managed OutOfMemoryException, so callers
// need no null test.
template <class T> T* NewManaged()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

GameObject* NewSpawnObject()
{
    auto* object = NewManaged<GameObject>();
    object->Construct();
    return object;
}

GameObject* NewSpawnObject(const std::string& name)
{
    auto* object = NewManaged<GameObject>();
    object->Construct(AppText(name.c_str()));
    return object;
}

// A point of the scattered area at the height, x drawn before z.
Vector3 ScatteredAt(float height)
{
    const float x = Random::Range(-kScatter, kScatter);
    const float z = Random::Range(-kScatter, kScatter);
    return {x, height, z};
}

// Returns the component so that a caller can go on adjusting it, as StackedTextSpawner does with
// the alignment.
Quillo::QLR_WorldText* AddRichText(GameObject* object, float size, const char* shown)
{
    auto* text = object->AddComponent<Quillo::QLR_WorldText>();
    text->set_fontSize(size);
    text->set_color(ColourOf(kYellow));
    text->set_text(AppText(shown));
    return text;
}

// A text mesh of the font, drawn with the font's material.
VorunEngine::TextMesh* AddTextMesh(GameObject* object, VorunEngine::Font* font, TextAnchor anchor, const char* shown)
{
    auto* text = object->AddComponent<VorunEngine::TextMesh>();
    text->set_font(font);
    // The glyphs live in the font's own texture, so the renderer has to draw with that font's
    // material; with another one the text would not show its letters.
    VorunEngine::AR::NotNull(object->GetComponent<VorunEngine::Renderer>())
        ->set_sharedMaterial(VorunEngine::AR::NotNull(font)->get_material());
    text->set_anchor(anchor);
    text->set_fontSize(96);
    text->set_color(ColourOf(kYellow));
    text->set_text(AppText(shown));
    return text;
}

// spawnKind is set after AddComponent has already run Awake, so Awake must not depend on it. Start
// runs later and is where the kind is read.
void AddFloatingNumber(GameObject* object, int32_t kind) { object->AddComponent<FloatingNumber>()->spawnKind = kind; }

VorunEngine::Font* FloatingNumberFont()
{
    return VorunEngine::Resources::Load<VorunEngine::Font>(AppText(kFloatingNumberFontName));
}

Vector3 Plus(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
} // namespace

void FloatingNumberSpawner::Construct() { spawnCount = 12; }

void FloatingNumberSpawner::Start()
{
    // A count of zero or less spawns nothing, and a kind other than 0, 1 or 2 passes through the
    // loop without creating an object.
    for (int32_t i = 0; i < spawnCount; ++i)
    {
        if (spawnKind == 0)
        {
            GameObject* object = NewSpawnObject();
            object->get_transform()->set_position(ScatteredAt(0.25f));
            auto* text = object->AddComponent<Quillo::QLR_WorldText>();
            text->set_autoSizeContainer(true);
            // The pivot is the middle of the bottom edge, so the text stands on its spawn point
            // instead of being centred on it.
            text->get_rectTransform()->set_pivot(Vector2{0.5f, 0.0f});
            text->set_alignment(1026);
            text->set_fontSize(96.0f);
            text->set_kerning(false);
            text->set_color(ColourOf(kYellow));
            text->set_text(AppText(kSpawnedText));
            AddFloatingNumber(object, 0);
        }
        else if (spawnKind == 1)
        {
            GameObject* object = NewSpawnObject();
            object->get_transform()->set_position(ScatteredAt(0.25f));
            AddTextMesh(object, FloatingNumberFont(), TextAnchor::LowerCenter, kSpawnedText);
            AddFloatingNumber(object, 1);
        }
        else if (spawnKind == 2)
        {
            // The canvas variant uses two objects: a canvas scaled to a tenth, and a text object
            // below it. Both are made anew on each pass, so twelve spawns give twelve canvases.
            GameObject* canvasObject = NewSpawnObject();
            canvasObject->AddComponent<VorunEngine::Canvas>()->set_worldCamera(VorunEngine::Camera::get_main());
            canvasObject->get_transform()->set_localScale(Vector3{0.1f, 0.1f, 0.1f});
            canvasObject->get_transform()->set_position(ScatteredAt(5.0f));
            auto* text = NewSpawnObject()->AddComponent<Quillo::QLR_CanvasText>();
            // With false the text keeps its local values and takes on the canvas's position and
            // 0.1 scale; with true it would be adjusted to stay where it was in the world.
            text->get_rectTransform()->SetParent(canvasObject->get_transform(), false);
            text->set_color(ColourOf(kYellow));
            text->set_alignment(1026);
            text->set_fontSize(96.0f);
            text->set_text(AppText(kSpawnedText));
            // The number is attached to the canvas object but is of kind 0, so it is drawn by a
            // world text and not by the canvas.
            AddFloatingNumber(canvasObject, 0);
        }
    }
}

void ScatteredTextSpawner::Construct() { spawnCount = 12; }

void ScatteredTextSpawner::Start()
{
    for (int32_t i = 0; i < spawnCount; ++i)
    {
        GameObject* object = NewSpawnObject();
        object->get_transform()->set_position(ScatteredAt(0.5f));
        // Here every kind other than 0 means TextMesh, unlike in FloatingNumberSpawner, where
        // unknown kinds create nothing.
        if (spawnKind == 0)
        {
            AddRichText(object, 96.0f, kSpawnedText);
            AddFloatingNumber(object, 0);
        }
        else
        {
            // AddTextMesh reads the material of engineFont, so the font has to be set before Start
            // runs.
            AddTextMesh(object, engineFont, TextAnchor::LowerCenter, kSpawnedText);
            AddFloatingNumber(object, 1);
        }
    }
}

void StackedTextSpawner::Construct() { spawnCount = 12; }

void StackedTextSpawner::Start()
{
    for (int32_t i = 0; i < spawnCount; ++i)
    {
        GameObject* object = NewSpawnObject();
        // All the texts share the origin and so overlap completely. They get no FloatingNumber and
        // stay still.
        object->get_transform()->set_position(Vector3{0.0f, 0.0f, 0.0f});
        if (spawnKind == 0)
            AddRichText(object, 96.0f, kStackedText)->set_alignment(514);
        else
            AddTextMesh(object, engineFont, TextAnchor::MiddleCenter, kStackedText);
    }
}

void FontSizeLadder::Construct()
{
    minFontSize = 12;
    maxFontSize = 64;
    fontSizeStep = 4;
}

void FontSizeLadder::Start()
{
    ownTransform = get_transform();
    const int32_t half = VorunEngine::Screen::get_height() / 2;
    // An orthographic size is half the height of the view, so half the pixel height makes one
    // world unit equal one pixel. This happens even when the size range is empty.
    VorunEngine::AR::NotNull(VorunEngine::Camera::get_main())->set_orthographicSize(static_cast<float>(half));
    if (maxFontSize < minFontSize)
        return;
    // The column starts 2.5 percent in from the upper left corner. On a 1920 by 1080 screen half
    // is 540, top is 526.5 and left is -936.
    const float top = static_cast<float>(half) * 0.975f;
    const float left = -(static_cast<float>(VorunEngine::Screen::get_width()) /
                         static_cast<float>(VorunEngine::Screen::get_height())) *
                       static_cast<float>(half) * 0.975f;
    // Total height of the rows placed so far, in units that are also pixels.
    float used = 0.0f;
    // Wide steps so that a size near the top of the range ends the column instead of wrapping; a
    // step that does not grow makes one row.
    for (int64_t size = minFontSize; size <= maxFontSize; size += fontSizeStep)
    {
        if (spawnKind == 0)
        {
            const std::string shown = std::to_string(size);
            GameObject* row = NewSpawnObject(kLadderNamePrefix + shown + kLadderNameSuffix);
            // Stops once the rows have used more than the screen height. On a screen 400 high with
            // the default sizes, the rows from 12 to 56 add up to 408, so size 60 ends the column.
            // At 1080 all 14 rows fit, with a total of 532.
            if (used > 2.0f * static_cast<float>(half))
                return;
            // The offsets are added to this object's own position, so moving the ladder object
            // moves the whole column.
            row->get_transform()->set_position(Plus(ownTransform->get_position(), Vector3{left, top - used, 0.0f}));
            auto* text = row->AddComponent<Quillo::QLR_WorldText>();
            // The pivot is on the left edge at mid height, which lines up the starts of rows of
            // different sizes.
            text->get_rectTransform()->set_pivot(Vector2{0.0f, 0.5f});
            text->set_wordWrapping(false);
            text->set_extraPadding(true);
            text->set_orthographic(true);
            text->set_fontSize(static_cast<float>(size));
            text->set_text(AppText((shown + kLadderTextSuffix).c_str()));
            text->set_color(ColourOf(kWhite));
            // Each row moves the next one down by its own font size: with top at 526.5, sizes 12,
            // 16 and 20 sit at 526.5, 514.5 and 498.5.
            used += static_cast<float>(size);
        }
        if (fontSizeStep <= 0)
            return;
    }
}

void FloatingNumber::Construct() { lastCameraRotation = VorunEngine::Quaternion::get_identity(); }

// Prepares what Start and the countdown rely on: the text object and the two transforms. The text
// object is not parented to this one, so it can climb while this object stays in place. The
// camera's transform is taken once, so a later change of main camera is not followed.
void FloatingNumber::Awake()
{
    ownTransform = get_transform();
    textObject = NewManaged<GameObject>();
    textObject->Construct(AppText(UnitsOf(get_gameObject()->get_name()) + kFloatingTextSuffix));
    cameraTransform = VorunEngine::AR::NotNull(VorunEngine::Camera::get_main())->get_transform();
}

// Builds the text for the kind and starts the matching countdown. With a kind other than 0 or 1
// the text object stays empty and no countdown runs.
void FloatingNumber::Start()
{
    if (spawnKind == 1)
    {
        textTransform = textObject->get_transform();
        textTransform->set_position(Plus(ownTransform->get_position(), Vector3{0.0f, 15.0f, 0.0f}));
        meshText = textObject->AddComponent<VorunEngine::TextMesh>();
        VorunEngine::Font* font = FloatingNumberFont();
        meshText->set_font(font);
        VorunEngine::AR::NotNull(textObject->GetComponent<VorunEngine::Renderer>())
            ->set_sharedMaterial(VorunEngine::AR::NotNull(font)->get_material());
        meshText->set_color(ColourOf(RandomOpaqueColour()));
        meshText->set_anchor(TextAnchor::LowerCenter);
        meshText->set_fontSize(24);
        // Started last, because the first step of the countdown reads the position and colour set
        // above.
        StartCoroutine(StartMeshCountdown());
    }
    else if (spawnKind == 0)
    {
        richText = textObject->AddComponent<Quillo::QLR_WorldText>();
        richText->get_rectTransform()->set_sizeDelta(Vector2{3.0f, 3.0f});
        // Read after the text component is added: that component works with a RectTransform, which
        // takes the place of the object's plain transform, so a pointer fetched earlier could be
        // stale.
        textTransform = textObject->get_transform();
        textTransform->set_position(Plus(ownTransform->get_position(), Vector3{0.0f, 15.0f, 0.0f}));
        richText->set_alignment(514);
        richText->set_color(ColourOf(RandomOpaqueColour()));
        richText->set_fontSize(24.0f);
        richText->set_kerning(false);
        richText->set_text(AppText(""));
        StartCoroutine(StartRichCountdown());
    }
}

// Only creates the routine; it begins to run when the result is passed to StartCoroutine. Each
// round needs a new one, since a finished routine does not start again.
System::Collections::IEnumerator* FloatingNumber::StartRichCountdown()
{
    return reinterpret_cast<System::Collections::IEnumerator*>(NewTextScriptRoutine<RichCountdown>(this));
}

System::Collections::IEnumerator* FloatingNumber::StartMeshCountdown()
{
    return reinterpret_cast<System::Collections::IEnumerator*>(NewTextScriptRoutine<MeshCountdown>(this));
}

// One step of the countdown. State 0 sets up a round, state 1 continues it on the next frame, and
// state 2 follows the pause at the end. The state is -1 while a step runs and after the routine
// has ended, so a further call falls to the default case and returns false.
bool FloatingCountdown::Run(bool meshKind)
{
    FloatingNumber* number = owner;
    switch (state)
    {
    case 0:
        state = -1;
        stepTime = 2.0f;
        // The start value also sets the speed: every round lasts about stepTime, so a larger
        // number counts down and climbs faster.
        startCount = count = Random::Range(5.0f, 20.0f);
        startPosition = number->textTransform->get_position();
        // Only red, green and blue of this are used later. The component may still hold the faded
        // alpha of the round before, which is why alpha restarts at 255 on its own.
        baseColour = Color32::op_Implicit(meshKind ? number->meshText->get_color() : number->richText->get_color());
        alpha = 255.0f;
        // The time in which the last three counts pass. From 12 the count falls by 6 a second, so
        // this is 3 / 12 * 2 = 0.5 seconds.
        fadeTime = 3.0f / startCount * stepTime;
        break;
    case 1: state = -1; break;
    case 2:
        state = -1;
        // The text has to go back before the new routine starts, because that routine takes the
        // current position as its own starting point. The other way round, each round would begin
        // higher than the last.
        number->textTransform->set_position(startPosition);
        number->StartCoroutine(meshKind ? number->StartMeshCountdown() : number->StartRichCountdown());
        return false;
    default: return false;
    }
    // The round is over: the text waits between 0.1 and 1 second, then state 2 begins the next
    // one.
    if (!(count > 0.0f))
        return Yield(2, WaitSeconds(Random::Range(0.1f, 1.0f)));

    const float dt = VorunEngine::Time::get_deltaTime();
    // Takes off this frame's share of the start value, so the speed does not depend on the frame
    // rate: from 12, a frame of 0.02 seconds removes 0.12.
    count -= dt / stepTime * startCount;
    if (count <= 3.0f)
        alpha = VorunEngine::Mathf::Clamp(alpha - dt / fadeTime * 255.0f, 0.0f, 255.0f);
    // The cast drops the fraction, so 11.88 is shown as 11.
    shownCount = static_cast<int32_t>(count);
    TorvicString* shown = System::NumberText::Int32ToString(shownCount, nullptr);
    const VorunEngine::Color colour =
        ColourOf(Color32{baseColour.r, baseColour.g, baseColour.b, static_cast<uint8_t>(alpha)});
    if (meshKind)
    {
        number->meshText->set_text(shown);
        number->meshText->set_color(colour);
    }
    else
    {
        number->richText->set_text(shown);
        number->richText->set_color(colour);
    }
    VorunEngine::Transform* moved = number->textTransform;
    // Climbs by startCount units a second, about 24 units over a round that starts at 12.
    moved->set_position(Plus(moved->get_position(), Vector3{0.0f, startCount * dt, 0.0f}));

    const Vector3 cameraPosition = number->cameraTransform->get_position();
    const VorunEngine::Quaternion cameraRotation = number->cameraTransform->get_rotation();
    // The rotations are worked out again only when the camera has moved or turned since the last
    // update, which saves the work for many numbers under a still camera.
    if (!(Vector3::op_Equality(cameraPosition, number->lastCameraPosition) &&
          VorunEngine::Quaternion::op_Equality(cameraRotation, number->lastCameraRotation)))
    {
        number->lastCameraPosition = cameraPosition;
        number->lastCameraRotation = cameraRotation;
        // Taking over the camera's rotation keeps the text parallel to the screen.
        moved->set_rotation(cameraRotation);
        const Vector3 own = number->ownTransform->get_position();
        const Vector3 p{own.x - cameraPosition.x, own.y - cameraPosition.y, own.z - cameraPosition.z};
        // This object turns about the vertical axis only, because the height difference is
        // dropped. With the camera at (0, 5, -10) and the object at the origin, the direction is
        // (0, 0, 10), so it stays upright with its forward axis pointing away from the camera.
        number->ownTransform->set_rotation(VorunEngine::Quaternion::LookRotation(Vector3{p.x, 0.0f, p.z}));
    }
    auto* endOfFrame = NewManaged<VorunEngine::WaitForEndOfFrame>();
    endOfFrame->Construct();
    return Yield(1, endOfFrame);
}

namespace
{
// Registers what the spawners have in common. A spawner with an engineFont field also gets that
// field and its Awake registered, so a type that has the field must declare Awake or this will not
// compile.
template <class Spawner> void DescribeSpawner(TorvicClassBuilder<Spawner>& c)
{
    c.template Constructor<&Spawner::Construct>();
    c.Field("spawnKind", &Spawner::spawnKind);
    c.Field("spawnCount", &Spawner::spawnCount);
    if constexpr (requires { &Spawner::engineFont; })
    {
        c.Field("engineFont", &Spawner::engineFont);
        c.template Method<&Spawner::Awake>("Awake", kTorvicMethodPrivate);
    }
    c.template Method<&Spawner::Start>("Start", kTorvicMethodPrivate);
}

// Both routine types have the same fields, so they are registered in one place. The strings are
// the names the runtime sees and are independent of the C++ members, so renaming a member does not
// change them.
template <class Routine> void DescribeCountdown(TorvicClassBuilder<Routine>& c)
{
    DescribeTextScriptRoutine(c);
    c.Field("<stepTime>5__1", &Routine::stepTime, kTorvicFieldPrivate);
    c.Field("<startCount>5__2", &Routine::startCount, kTorvicFieldPrivate);
    c.Field("<count>5__3", &Routine::count, kTorvicFieldPrivate);
    c.Field("<startPosition>5__4", &Routine::startPosition, kTorvicFieldPrivate);
    c.Field("<baseColour>5__5", &Routine::baseColour, kTorvicFieldPrivate);
    c.Field("<alpha>5__6", &Routine::alpha, kTorvicFieldPrivate);
    c.Field("<shownCount>5__7", &Routine::shownCount, kTorvicFieldPrivate);
    c.Field("<fadeTime>5__8", &Routine::fadeTime, kTorvicFieldPrivate);
}
} // namespace

TORVIC_CLASS(kDemoScriptAssembly, FloatingNumberSpawner, VorunEngine::MonoBehaviour, "Demo", "FloatingNumberSpawner",
             kTorvicTypePublic)
{
    DescribeSpawner(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, ScatteredTextSpawner, VorunEngine::MonoBehaviour, "Demo", "ScatteredTextSpawner",
             kTorvicTypePublic)
{
    DescribeSpawner(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, StackedTextSpawner, VorunEngine::MonoBehaviour, "Demo", "StackedTextSpawner",
             kTorvicTypePublic)
{
    DescribeSpawner(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, FontSizeLadder, VorunEngine::MonoBehaviour, "Demo", "FontSizeLadder",
             kTorvicTypePublic)
{
    // Listed by hand, because the ladder has a size range in place of the spawnCount that
    // DescribeSpawner expects.
    Constructor<&FontSizeLadder::Construct>();
    Field("spawnKind", &FontSizeLadder::spawnKind);
    Field("minFontSize", &FontSizeLadder::minFontSize);
    Field("maxFontSize", &FontSizeLadder::maxFontSize);
    Field("fontSizeStep", &FontSizeLadder::fontSizeStep);
    Field("ownTransform", &FontSizeLadder::ownTransform);
    Method<&FontSizeLadder::Start>("Start", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, FloatingNumber, VorunEngine::MonoBehaviour, "Demo", "FloatingNumber",
             kTorvicTypePublic)
{
    using F = FloatingNumber;
    // Marks the fields that Awake, Start and the countdown fill in at run time: they are private
    // and not saved with the component. spawnKind is registered without these flags, since it is
    // set from outside.
    constexpr auto kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Constructor<&F::Construct>();
    Field("textObject", &F::textObject, kState);
    Field("richText", &F::richText, kState);
    Field("meshText", &F::meshText, kState);
    Field("ownTransform", &F::ownTransform, kState);
    Field("textTransform", &F::textTransform, kState);
    Field("cameraTransform", &F::cameraTransform, kState);
    Field("lastCameraPosition", &F::lastCameraPosition, kState);
    Field("lastCameraRotation", &F::lastCameraRotation, kState);
    Field("spawnKind", &F::spawnKind);
    Method<&F::Awake>("Awake", kTorvicMethodPrivate);
    Method<&F::Start>("Start", kTorvicMethodPrivate);
    Method<&F::StartRichCountdown>("StartRichCountdown");
    Method<&F::StartMeshCountdown>("StartMeshCountdown");
}

TORVIC_CLASS(kDemoScriptAssembly, RichCountdown, System::Object, "", "<StartRichCountdown>d__12",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    // The routine is registered as a type nested in FloatingNumber, which is why its own namespace
    // is empty.
    NestedIn<FloatingNumber>();
    DescribeCountdown(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, MeshCountdown, System::Object, "", "<StartMeshCountdown>d__13",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<FloatingNumber>();
    DescribeCountdown(*this);
}
} // namespace Managed::Demo
