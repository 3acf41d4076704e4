/*
 * Bends text along a curve with one coroutine object, written once as a template and used by two
 * behaviours. Awake finds the text and Start hands the routine to the engine, which then steps it.
 * Each step compares the text's change mark, the scale, the shear and the curve's key 1 with what
 * the last pass remembered, and only on a difference rebuilds the layout and moves its vertices.
 * Because every warp starts from a fresh layout, bends do not add up. The owner's fields are read
 * anew at each step, so they may be changed while the routine runs.
 */
#include "Samples/Demo/Scripts/TextCurveWarps.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptRoutines.h"

#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cmath>

namespace Managed::Demo
{
namespace
{
using Quillo::QLR_Text;
using Quillo::QLR_TextInfo;
using VorunEngine::AnimationCurve;
using VorunEngine::Keyframe;
using VorunEngine::Vector3;

// The allocation alone does not run a constructor, so ConstructWithKeys must follow before the
// curve is used. Null keys are allowed here: CopiedCurve sets them afterwards.
AnimationCurve* NewCurve(TorvicArrayOf<Keyframe>* keys)
{
    auto* curve = reinterpret_cast<AnimationCurve*>(torvic_object_new(TorvicClassOf<AnimationCurve>()));
    if (curve == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    curve->ConstructWithKeys(keys);
    return curve;
}

// (0, 0), (0.25, 2), (0.5, 0), (0.75, 2), (1, 0), flat.
AnimationCurve* DefaultCurve()
{
    constexpr float kKeys[][2] = {{0.0f, 0.0f}, {0.25f, 2.0f}, {0.5f, 0.0f}, {0.75f, 2.0f}, {1.0f, 0.0f}};
    auto* keys = System::Collections::Generic::TorvicNewArrayOf<Keyframe>(5);
    for (int32_t i = 0; i < 5; ++i)
        TorvicArrayAt(keys, i).Construct(kKeys[i][0], kKeys[i][1]);
    return NewCurve(keys);
}

// Copies the keys but not the wrap modes. That is enough for the routine, which evaluates the
// owner's curve and reads its copy only for key 1.
AnimationCurve* CopiedCurve(AnimationCurve* source)
{
    AnimationCurve* copy = NewCurve(nullptr);
    copy->set_keys(source->get_keys());
    return copy;
}

// A missing curve raises the managed null reference here, also when it is taken away while the
// routine waits. The curve needs at least two keys.
float KeyOneValue(AnimationCurve* curve) { return TorvicArrayAt(VorunEngine::AR::NotNull(curve)->get_keys(), 1).value; }

// The turn of a slope from the +x axis, counter-clockwise for a rising one.
float SlopeAngle(Vector3 tangent)
{
    // The arc cosine gives only 0 to 180 degrees, without a direction; the sign of the cross
    // product's z, which is that of tangent.y, supplies it. A tangent of (1, 1) gives 45 and (1,
    // -1) gives 360 - 45 = 315. A flat one gives 360, which is no turn.
    const Vector3 axis{1.0f, 0.0f, 0.0f};
    const float a = std::acos(Vector3::Dot(axis, tangent.get_normalized())) * 57.29578f;
    return Vector3::Cross(axis, tangent).z > 0.0f ? a : 360.0f - a;
}

// Bends the laid-out text in its own vertex arrays; shear 0 slants nothing.
void Warp(QLR_Text* text, QLR_TextInfo* layout, AnimationCurve* curve, float scale, bool shear, float shearAmount)
{
    // Read once, before any vertex moves, so that every character is placed against the same
    // unbent width.
    const VorunEngine::Bounds bounds = TorvicCallVirtual<&QLR_Text::GetGeometryBounds>(text);
    const float minX = bounds.center.x - bounds.extents.x;
    const float maxX = bounds.center.x + bounds.extents.x;
    const float w = maxX - minX;
    // Written as a negation so that a NaN width returns too. It keeps the division by w below from
    // dividing by zero.
    if (!(w > 0.0f))
        return;
    for (int32_t i = 0; i < layout->characterCount; ++i)
    {
        const Quillo::QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, i);
        if (!c.isVisible)
            continue;
        // The quad is four vertices in a row: bottom left, top left, top right, bottom right. They
        // lie in the arrays of the material the character is drawn with.
        const int32_t v = c.vertexIndex;
        TorvicArrayOf<Vector3>* vertices = TorvicArrayAt(layout->meshInfo, c.materialReferenceIndex).vertices;
        // Corners v and v + 2 are opposite each other, so their mean x is the middle of the quad.
        // With the baseline as y, this is the point the character turns about.
        const Vector3 anchor{(TorvicArrayAt(vertices, v).x + TorvicArrayAt(vertices, v + 2).x) * 0.5f, c.baseLine, 0};
        for (int32_t k = 0; k < 4; ++k)
        {
            // Made relative to the anchor, because the matrix below turns about the origin; the
            // last loop adds the anchor back.
            Vector3& p = TorvicArrayAt(vertices, v + k);
            p = {p.x - anchor.x, p.y - anchor.y, p.z - anchor.z};
        }
        // Done before the turn, while the character is still upright, so the slant runs along its
        // own baseline.
        if (shear)
        {
            // The amount is in hundredths of the height: at 100, a top edge 0.7 above the baseline
            // moves 0.7 to the right and a bottom edge 0.2 below it moves 0.2 to the left.
            const float s = shearAmount * 0.01f;
            const float top = s * (c.topRight.y - c.baseLine);
            const float bottom = s * (c.baseLine - c.bottomRight.y);
            TorvicArrayAt(vertices, v).x -= bottom;
            TorvicArrayAt(vertices, v + 1).x += top;
            TorvicArrayAt(vertices, v + 2).x += top;
            TorvicArrayAt(vertices, v + 3).x -= bottom;
        }
        // The anchor's place across the text, 0 at the left edge and 1 at the right, is the time
        // at which the curve is read. The second reading just beside it gives the slope.
        const float x0 = (anchor.x - minX) / w;
        const float x1 = x0 + 0.0001f;
        const float y0 = curve->Evaluate(x0) * scale;
        const float y1 = curve->Evaluate(x1) * scale;
        // The run comes to 0.0001 * w, in the same units as the scaled rise, so the angle is the
        // one seen on screen. With w = 10, scale 10 and a curve climbing 1 per unit of time, rise
        // and run are both 0.001 and the character turns by 45 degrees.
        const Vector3 tangent{minX + x1 * w - anchor.x, y1 - y0, 0.0f};
        // The turn is applied before the translation, so the lift goes straight up and not along
        // the turned character.
        VorunEngine::Matrix4x4 m = VorunEngine::Matrix4x4::TRS(
            {0.0f, y0, 0.0f}, VorunEngine::Quaternion::Euler(0.0f, 0.0f, SlopeAngle(tangent)), {1.0f, 1.0f, 1.0f});
        for (int32_t k = 0; k < 4; ++k)
        {
            Vector3& p = TorvicArrayAt(vertices, v + k);
            const Vector3 q = m.MultiplyPoint3x4(p);
            p = {q.x + anchor.x, q.y + anchor.y, q.z + anchor.z};
        }
    }
    // One upload after all characters have moved. The cast picks the overload without arguments.
    TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UploadVertexData)>(text);
}

// One routine for both bends; Owner gives its curve, shear and wait after a warp.
template <class Owner> struct WarpRoutine : TextScriptRoutine
{
    // Holds the live settings; the last... fields below are what they were at the latest Remember.
    Owner* owner;
    float lastScale;
    float lastShear;
    // A copy and not the owner's pointer, since a curve edited in place would otherwise be
    // compared with itself. Null before the first Remember and after Dispose.
    AnimationCurve* lastCurve;
    QLR_TextInfo* layout;

    // Also frees the private copy's engine record.
    void Dispose()
    {
        // A negative state makes any later MoveNext return false. Clearing lastCurve lets a second
        // Dispose pass without another Cleanup.
        state = -2;
        if (lastCurve != nullptr)
            lastCurve->Cleanup();
        lastCurve = nullptr;
    }

    // State 0 is not yet started, 1 is waiting between steps, and negative is running or disposed.
    // The routine never ends by itself; but if something raises after the state became -1, it
    // stays there and the next call returns false.
    bool MoveNext()
    {
        if (state < 0)
            return false;
        QLR_Text* text = owner->text;
        if (text == nullptr)
            TorvicRaiseNullReference();
        if (state == 0)
        {
            state = -1;
            AnimationCurve* curve = VorunEngine::AR::NotNull(Curve());
            // This changes the owner's own curve, and only at the start: a curve assigned later
            // keeps the modes it came with.
            curve->set_preWrapMode(VorunEngine::WrapMode::Once);
            curve->set_postWrapMode(VorunEngine::WrapMode::Once);
            // Forces the first warp. The Remember below makes the scale, shear and key 1 match
            // already, so without the mark the loop would find nothing to do.
            text->set_propertiesChanged(true);
            // Written back to the owner once, so the default 1 becomes 10, while a value set
            // during the run is used as it is: 5 means 5.
            owner->curveScale *= 10.0f;
            Remember();
        }
        state = -1;
        for (;;)
        {
            // Exact float comparison is right here, because the remembered values are plain
            // copies. The curves are looked at only if the text and the scale are unchanged.
            if (!text->get_propertiesChanged() && lastScale == owner->curveScale &&
                KeyOneValue(lastCurve) == KeyOneValue(Curve()) && lastShear == Shear())
            {
                // A null current waits one frame.
                current = nullptr;
                state = 1;
                return true;
            }
            Remember();
            // Lays the characters out flat again, which undoes the previous bend before the next
            // one.
            layout = RebuildTextNow(text);
            // A text that cannot be built now (a canvas text outside any canvas) keeps its mark:
            // nothing was laid out, so the next frame tries again.
            if (text->get_propertiesChanged())
            {
                current = nullptr;
                state = 1;
                return true;
            }
            // An empty text has been built and its mark is gone, so the next pass finds nothing
            // changed and leaves through the one-frame wait; the loop cannot spin.
            if (layout->characterCount == 0)
                continue;
            Warp(text, layout, Curve(), owner->curveScale, Owner::kShears, Shear());
            current = WaitAfterWarp();
            state = 1;
            return true;
        }
    }
    void Remember()
    {
        lastScale = owner->curveScale;
        lastShear = Shear();
        // One private copy for the run, its keys replaced.
        if (lastCurve == nullptr)
            lastCurve = CopiedCurve(Curve());
        else
            lastCurve->set_keys(Curve()->get_keys());
    }
    AnimationCurve* Curve();
    float Shear();
    System::Object* WaitAfterWarp();
};

// The specialisations bridge the different field names of the two owners. They must stand before
// any code that instantiates these members. The pointer is fetched at each call, so a replaced
// curve is noticed if its key 1 differs.
template <> AnimationCurve* WarpRoutine<TextCurveWarpEffect>::Curve() { return owner->curve; }
// A constant, so the shear never counts as a change for this owner.
template <> float WarpRoutine<TextCurveWarpEffect>::Shear() { return 0.0f; }
// Applies only after a warp; while nothing changes, this routine also checks every frame.
template <> System::Object* WarpRoutine<TextCurveWarpEffect>::WaitAfterWarp() { return WaitSeconds(0.025f); }
template <> AnimationCurve* WarpRoutine<CurveWarpText>::Curve() { return owner->warpCurve; }
template <> float WarpRoutine<CurveWarpText>::Shear() { return owner->shearAmount; }
template <> System::Object* WarpRoutine<CurveWarpText>::WaitAfterWarp() { return nullptr; }

using CurveWarpEffectRoutine = WarpRoutine<TextCurveWarpEffect>;
using CurveWarpTextRoutine = WarpRoutine<CurveWarpText>;

} // namespace

void TextCurveWarpEffect::Construct()
{
    curve = DefaultCurve();
    angleScale = speedScale = curveScale = 1.0f;
}
// Must have run before the routine's first step, which raises a null reference if there is no
// text.
void TextCurveWarpEffect::Awake() { text = get_gameObject()->GetComponent<QLR_Text>(); }
void TextCurveWarpEffect::Start() { StartCoroutine(WarpText()); }
System::Collections::IEnumerator* TextCurveWarpEffect::WarpText()
{
    // Only creates the routine. Nothing happens, the scaling by ten included, until its first
    // MoveNext.
    return reinterpret_cast<System::Collections::IEnumerator*>(NewTextScriptRoutine<CurveWarpEffectRoutine>(this));
}
AnimationCurve* TextCurveWarpEffect::CopyCurve(AnimationCurve* source) { return CopiedCurve(source); }

void CurveWarpText::Construct()
{
    warpCurve = DefaultCurve();
    curveScale = shearAmount = 1.0f;
}
void CurveWarpText::Awake() { text = GetComponent<QLR_Text>(); }
void CurveWarpText::Start() { StartCoroutine(WarpLoop()); }
System::Collections::IEnumerator* CurveWarpText::WarpLoop()
{
    return reinterpret_cast<System::Collections::IEnumerator*>(NewTextScriptRoutine<CurveWarpTextRoutine>(this));
}
AnimationCurve* CurveWarpText::CopyCurve(AnimationCurve* source) { return CopiedCurve(source); }

TORVIC_CLASS(kDemoScriptAssembly, TextCurveWarpEffect, VorunEngine::MonoBehaviour, "Demo", "TextCurveWarpEffect",
             kTorvicTypePublic)
{
    // Left out of serialization, since Awake looks the text up again on each run.
    Field("text", &TextCurveWarpEffect::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("curve", &TextCurveWarpEffect::curve);
    Field("angleScale", &TextCurveWarpEffect::angleScale);
    Field("speedScale", &TextCurveWarpEffect::speedScale);
    Field("curveScale", &TextCurveWarpEffect::curveScale);
    Constructor<&TextCurveWarpEffect::Construct>();
    Method<&TextCurveWarpEffect::Awake>("Awake", kTorvicMethodPrivate);
    Method<&TextCurveWarpEffect::Start>("Start", kTorvicMethodPrivate);
    Method<&TextCurveWarpEffect::WarpText>("WarpText", kTorvicMethodPrivate);
    Method<&TextCurveWarpEffect::CopyCurve>("CopyCurve", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, CurveWarpText, VorunEngine::MonoBehaviour, "Demo", "CurveWarpText", kTorvicTypePublic)
{
    Field("text", &CurveWarpText::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("warpCurve", &CurveWarpText::warpCurve);
    Field("curveScale", &CurveWarpText::curveScale);
    Field("shearAmount", &CurveWarpText::shearAmount);
    Constructor<&CurveWarpText::Construct>();
    Method<&CurveWarpText::Awake>("Awake", kTorvicMethodPrivate);
    Method<&CurveWarpText::Start>("Start", kTorvicMethodPrivate);
    Method<&CurveWarpText::WarpLoop>("WarpLoop", kTorvicMethodPrivate);
    Method<&CurveWarpText::CopyCurve>("CopyCurve", kTorvicMethodPrivate);
}

// Describes the routine as a managed class nested in its behaviour; the description shared by the
// text routines is filled in by the helper.
TORVIC_CLASS(kDemoScriptAssembly, CurveWarpEffectRoutine, System::Object, "", "<WarpText>d__5",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<TextCurveWarpEffect>();
    DescribeTextScriptRoutine(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, CurveWarpTextRoutine, System::Object, "", "<WarpLoop>d__4",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<CurveWarpText>();
    DescribeTextScriptRoutine(*this);
}
} // namespace Managed::Demo
