/*
 * Animates the mesh of a rich text with five effects: a jitter, a shake by line, a shake by
 * character, a zoom and a colour cycle. Each component finds its text in Awake and starts a
 * coroutine object in Start; the coroutine prepares once, then changes vertex data and uploads it,
 * step by step, with a wait after each. The four effects that move vertices listen for text
 * changes, which set the flag textChanged, and the next step then renews its copy of the vertex
 * data. They work from undisturbed positions each time, so displacements do not add up. The class
 * descriptions at the end register components and coroutines with the managed runtime.
 */
#include "Samples/Demo/Scripts/TextVertexEffects.h"

#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptRoutines.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_EventHub.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <vector>

namespace Managed::Demo
{
namespace
{
using Quillo::QLR_CharacterInfo;
using Quillo::QLR_MeshInfo;
using Quillo::QLR_Text;
using Quillo::QLR_TextInfo;
using System::Collections::Generic::List;
using System::Collections::Generic::TorvicNewArrayOf;
using VorunEngine::Matrix4x4;
using VorunEngine::Quaternion;
using VorunEngine::Random;
using VorunEngine::Vector3;
using Positions = TorvicArrayOf<Vector3>;

// Waits returned by the steps: the first after a moved text, the second while the text has no
// characters, the third after each character of the colour cycle.
constexpr float kStepSeconds = 0.1f;
constexpr float kEmptySeconds = 0.25f;
constexpr float kColorStepSeconds = 0.05f;

Vector3 PlusOffset(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Minus(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Middle(Vector3 a, Vector3 b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f}; }
constexpr Vector3 kOnes{1.0f, 1.0f, 1.0f};

// The mesh records in use: one per material of the layout.
int32_t RecordsInUse(QLR_TextInfo* layout)
{
    // The array of records and the material count can differ in length, so the smaller one bounds
    // the loops. With 2 materials and 4 records, records 2 and 3 are left alone.
    return std::min(layout->materialCount, static_cast<int32_t>(TorvicArrayLength(layout->meshInfo)));
}

// Each record's mesh gets the positions, then goes to the text's renderer.
template <class PositionsOf> void UploadPositions(QLR_Text* text, QLR_TextInfo* layout, PositionsOf positionsOf)
{
    // positionsOf picks the array for record i: the jitter passes the layout's own arrays, the
    // shakes their separate copies.
    for (int32_t i = 0; i < RecordsInUse(layout); ++i)
    {
        VorunEngine::Mesh* mesh = TorvicArrayAt(layout->meshInfo, i).mesh;
        // A record without a mesh raises the managed exception before the native call can use the
        // null pointer.
        if (mesh == nullptr)
            TorvicRaiseNullReference();
        mesh->SetVertices(positionsOf(i));
        TorvicCallVirtual<&QLR_Text::UploadGeometry>(text, mesh, i);
    }
}

// Transforms the four vertices from v on in place, then adds offset. Callers first subtract a
// pivot and pass the same pivot as offset, so scaling and turning happen around it. With pivot 10,
// a corner at 12 and scale 1.5, the corner goes from 2 to 3 and ends at 13.
void ApplyToQuad(Positions* dst, int32_t v, Matrix4x4 m, Vector3 offset)
{
    for (int32_t k = 0; k < 4; ++k)
        TorvicArrayAt(dst, v + k) = PlusOffset(m.MultiplyPoint3x4(TorvicArrayAt(dst, v + k)), offset);
}

struct EffectRoutine : TextScriptRoutine
{
    // Begin once, then one step per call, each ending with its wait.
    template <class R> static bool Run(R* routine)
    {
        // A negative state means ended, or left by an exception.
        if (routine->state < 0)
            return false;
        if (routine->state == 0)
        {
            // Set before Begin runs, so that if Begin raises, the next call returns false and does
            // not repeat the preparation on half-filled fields.
            routine->state = -1;
            routine->Begin();
        }
        // The same guard for the step: the state becomes resumable again only through Yield. The
        // loop has no end condition of its own.
        routine->state = -1;
        return routine->Yield(1, WaitSeconds(routine->Step()));
    }
};

// The refresh after a text change of the shake effects: one zeroed copy per mesh record, the outer
// array growing only.
void RefreshCopies(TorvicArrayOf<Positions*>*& copies, QLR_TextInfo* layout)
{
    // Every record is covered, not just those in use. An outer array of 3 is kept when 1 record
    // remains, and its other two entries stay as they were. The inner arrays are made anew to fit
    // the current vertex counts; vertices that no visible character writes stay at zero, so their
    // quads have no area.
    const auto records = static_cast<int32_t>(TorvicArrayLength(layout->meshInfo));
    if (copies == nullptr || static_cast<int32_t>(TorvicArrayLength(copies)) < records)
        copies = TorvicNewArrayOf<Positions*>(records);
    for (int32_t i = 0; i < records; ++i)
        TorvicArrayAt(copies, i) = TorvicNewArrayOf<Vector3>(
            static_cast<int32_t>(TorvicArrayLength(TorvicArrayAt(layout->meshInfo, i).vertices)));
}

// The point halfway between the first character's bottom left and the last one's top right:
// corners (0, 0) and (10, 2) give (5, 1). Both indices must be valid in characterInfo.
Vector3 LineCentre(QLR_TextInfo* layout, const Quillo::QLR_LineInfo& line)
{
    return Middle(TorvicArrayAt(layout->characterInfo, line.firstCharacterIndex).bottomLeft,
                  TorvicArrayAt(layout->characterInfo, line.lastCharacterIndex).topRight);
}

// Displaces and turns each visible character at random. The snapshot is the source and the
// layout's own vertex arrays are the target.
struct JitterRoutine : EffectRoutine
{
    TextJitterEffect* owner;
    // Fetched once in Begin and read again in each step, so character counts and vertex arrays are
    // taken as they are at that moment.
    QLR_TextInfo* layout;
    TorvicArrayOf<QLR_MeshInfo>* snapshot;

    bool MoveNext() { return Run(this); }
    void Begin()
    {
        // Comes first so that the layout and the copy are taken from the rebuilt text.
        RebuildTextNow(owner->text);
        layout = owner->text->get_textInfo();
        // Makes the first step, which Run calls straight after Begin, take its copy through the
        // same path as a later text change.
        owner->textChanged = true;
        snapshot = layout->CopyVertexData();
    }
    float Step()
    {
        // The copy is renewed only after a reported change. At other times the layout's arrays
        // hold the last step's jittered positions, and copying those would make the displacement
        // permanent.
        if (owner->textChanged)
        {
            snapshot = layout->CopyVertexData();
            owner->textChanged = false;
        }
        if (layout->characterCount == 0)
            return kEmptySeconds;
        for (int32_t i = 0; i < layout->characterCount; ++i)
        {
            const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, i);
            if (!c.isVisible)
                continue;
            // The material index selects the mesh record, and the vertex index is the first of the
            // character's four consecutive vertices there. The same pair addresses the snapshot.
            const int32_t m = c.materialReferenceIndex, v = c.vertexIndex;
            Positions* src = TorvicArrayAt(snapshot, m).vertices;
            Positions* dst = TorvicArrayAt(layout->meshInfo, m).vertices;
            // Vertices 0 and 2 are opposite corners, so their middle is the centre of the quad.
            // Its z is cleared so that the vertices keep their own depth.
            Vector3 mid = Middle(TorvicArrayAt(src, v), TorvicArrayAt(src, v + 2));
            mid.z = 0.0f;
            for (int32_t k = 0; k < 4; ++k)
                TorvicArrayAt(dst, v + k) = Minus(TorvicArrayAt(src, v + k), mid);
            // An offsetScale of 2 widens the displacement from 0.25 to 0.5 either way on each
            // axis. In the same manner angleScale widens the turn of 5 either way.
            const float jx = Random::Range(-0.25f, 0.25f);
            const float jy = Random::Range(-0.25f, 0.25f);
            const Vector3 jitter{jx * owner->offsetScale, jy * owner->offsetScale, 0.0f};
            const Quaternion turn = Quaternion::Euler(0.0f, 0.0f, Random::Range(-5.0f, 5.0f) * owner->angleScale);
            // The quad is centred on the origin by now, so it turns around its own middle, is
            // shifted by the jitter and then moved back.
            ApplyToQuad(dst, v, Matrix4x4::TRS(jitter, turn, kOnes), mid);
        }
        UploadPositions(owner->text, layout, [this](int32_t i) { return TorvicArrayAt(layout->meshInfo, i).vertices; });
        return kStepSeconds;
    }
};

// The two shakes: scale each visible character of a line and turn the line, into the copies.
template <class Owner> struct ShakeRoutine : EffectRoutine
{
    Owner* owner;
    QLR_TextInfo* layout;
    // The target of each step, one position array per mesh record. The layout's own vertices are
    // only read, so they serve as the undisturbed source and no snapshot is needed.
    TorvicArrayOf<Positions*>* copies;

    bool MoveNext() { return Run(this); }
    void Begin()
    {
        RebuildTextNow(owner->text);
        layout = owner->text->get_textInfo();
        // copies is still null here; this flag makes the first step allocate it.
        owner->textChanged = true;
    }
    float Step()
    {
        if (owner->textChanged)
        {
            RefreshCopies(copies, layout);
            owner->textChanged = false;
        }
        if (layout->characterCount == 0)
            return kEmptySeconds;
        for (int32_t l = 0; l < layout->lineCount; ++l)
        {
            const Quillo::QLR_LineInfo& line = TorvicArrayAt(layout->lineInfo, l);
            const Vector3 centre = LineCentre(layout, line);
            // Drawn once per line and shared by its characters, so the line turns as one piece.
            const Quaternion turn = Quaternion::Euler(0.0f, 0.0f, Random::Range(-0.25f, 0.25f) * LineAngleScale());
            // The last index belongs to the line: first 3 and last 7 make five characters.
            for (int32_t j = line.firstCharacterIndex; j <= line.lastCharacterIndex; ++j)
            {
                const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, j);
                if (!c.isVisible)
                    continue;
                const int32_t m = c.materialReferenceIndex, v = c.vertexIndex;
                ShakeCharacter(TorvicArrayAt(layout->meshInfo, m).vertices, TorvicArrayAt(copies, m), v, centre, turn);
            }
        }
        UploadPositions(owner->text, layout, [this](int32_t i) { return TorvicArrayAt(copies, i); });
        return kStepSeconds;
    }
    // This and ShakeCharacter have no general definition. Each Owner needs its own specialisation
    // of both, declared before the first use that would instantiate them.
    float LineAngleScale();
    void ShakeCharacter(Positions* src, Positions* dst, int32_t v, Vector3 centre, Quaternion turn);
};

template <> float ShakeRoutine<TextLineShakeEffect>::LineAngleScale() { return owner->rotationScale; }
template <> float ShakeRoutine<TextCharacterShakeEffect>::LineAngleScale() { return 1.0f; }

template <>
void ShakeRoutine<TextLineShakeEffect>::ShakeCharacter(Positions* src, Positions* dst, int32_t v, Vector3 centre,
                                                       Quaternion turn)
{
    // The pivot is the centre of the line, not of the character. As each character draws its own
    // scale, it also moves a little along the line, towards the centre or away from it.
    for (int32_t k = 0; k < 4; ++k)
        TorvicArrayAt(dst, v + k) = Minus(TorvicArrayAt(src, v + k), centre);
    // Widens the range at both ends: a scaleSpread of 5 adds 0.005 and gives scales from 0.99 to
    // 1.01.
    const float spread = 0.001f * owner->scaleSpread;
    const float s = Random::Range(0.995f - spread, 1.005f + spread);
    ApplyToQuad(dst, v, Matrix4x4::TRS(kOnes, turn, Vector3{s, s, s}), centre);
}

template <>
void ShakeRoutine<TextCharacterShakeEffect>::ShakeCharacter(Positions* src, Positions* dst, int32_t v, Vector3 centre,
                                                            Quaternion turn)
{
    // Works in two stages: the character is first scaled around its own middle, then turned with
    // its line around the line's centre.
    const Vector3 mid = Middle(TorvicArrayAt(src, v), TorvicArrayAt(src, v + 2));
    for (int32_t k = 0; k < 4; ++k)
        TorvicArrayAt(dst, v + k) = Minus(TorvicArrayAt(src, v + k), mid);
    // A character 10 units wide becomes 9.5 to 10.5 wide, whatever the settings.
    const float s = Random::Range(0.95f, 1.05f);
    ApplyToQuad(dst, v, Matrix4x4::TRS(kOnes, Quaternion::get_identity(), Vector3{s, s, s}), mid);
    // Starts from dst, which holds the scaled quad by now; reading src again would lose the
    // scaling.
    for (int32_t k = 0; k < 4; ++k)
        TorvicArrayAt(dst, v + k) = Minus(TorvicArrayAt(dst, v + k), centre);
    ApplyToQuad(dst, v, Matrix4x4::TRS(kOnes, turn, kOnes), centre);
}

using LineShakeRoutine = ShakeRoutine<TextLineShakeEffect>;
using CharacterShakeRoutine = ShakeRoutine<TextCharacterShakeEffect>;

// The zooms of the step and the comparison that sorts the quad order by them.
struct ZoomOrder : System::Object
{
    List<float>* scales;

    // The arguments are positions in scales, not zooms. With scales 1.4 and 1.1, Compare(0, 1)
    // gives 1, so the sorted order is 1, 0.
    int32_t Compare(int32_t a, int32_t b)
    {
        const float x = scales->get_Item(a), y = scales->get_Item(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
};

struct ZoomRoutine : EffectRoutine
{
    TextZoomEffect* owner;
    QLR_TextInfo* layout;
    // Holds texture coordinates and colours as well as positions, because this effect reorders
    // whole quads.
    TorvicArrayOf<QLR_MeshInfo>* snapshot;
    ZoomOrder* zooms;
    List<int32_t>* order;

    bool MoveNext() { return Run(this); }
    void Begin()
    {
        RebuildTextNow(owner->text);
        layout = owner->text->get_textInfo();
        snapshot = layout->CopyVertexData();
        zooms = reinterpret_cast<ZoomOrder*>(torvic_object_new(TorvicClassOf<ZoomOrder>()));
        // The new object starts with a null list, which the first step would clear, so the list
        // has to be set here. Both lists are then reused from step to step.
        zooms->scales = List<float>::New();
        order = List<int32_t>::New();
        owner->textChanged = true;
    }
    float Step()
    {
        if (owner->textChanged)
        {
            snapshot = layout->CopyVertexData();
            owner->textChanged = false;
        }
        if (layout->characterCount == 0)
            return kEmptySeconds;
        // Entries of order are indices into scales, so the two lists have to be emptied and filled
        // together.
        zooms->scales->Clear();
        order->Clear();
        for (int32_t i = 0; i < layout->characterCount; ++i)
        {
            const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, i);
            if (!c.isVisible)
                continue;
            const int32_t m = c.materialReferenceIndex, v = c.vertexIndex;
            const QLR_MeshInfo& from = TorvicArrayAt(snapshot, m);
            QLR_MeshInfo& to = TorvicArrayAt(layout->meshInfo, m);
            Vector3 mid = Middle(TorvicArrayAt(from.vertices, v), TorvicArrayAt(from.vertices, v + 2));
            mid.z = 0.0f;
            for (int32_t k = 0; k < 4; ++k)
                TorvicArrayAt(to.vertices, v + k) = Minus(TorvicArrayAt(from.vertices, v + k), mid);
            // Never below 1, so characters only grow. A quad 10 wide ends between 10 and 15 wide
            // around the same middle.
            const float s = Random::Range(1.0f, 1.5f);
            zooms->scales->Add(s);
            // The index of the zoom just added: the third visible character adds 2. Invisible ones
            // add nothing, so these numbers count visible characters and are not indices into
            // characterInfo.
            order->Add(zooms->scales->get_Count() - 1);
            ApplyToQuad(to.vertices, v, Matrix4x4::TRS(Vector3{}, Quaternion::get_identity(), Vector3{s, s, s}), mid);
            for (int32_t k = 0; k < 4; ++k)
            {
                // Restored together with the positions, so that all three arrays are in character
                // order again before the quads are sorted. Otherwise the reordering of the step
                // before would remain in them.
                TorvicArrayAt(to.uvs0, v + k) = TorvicArrayAt(from.uvs0, v + k);
                TorvicArrayAt(to.colors32, v + k) = TorvicArrayAt(from.colors32, v + k);
            }
        }
        for (int32_t i = 0; i < RecordsInUse(layout); ++i)
        {
            // The sort is ascending, so the most enlarged characters come last. For a second
            // record the list is already in order and the stable sort leaves it unchanged.
            SortByZoom();
            QLR_MeshInfo& record = TorvicArrayAt(layout->meshInfo, i);
            // The order lists the visible characters of all materials, and the record needs room
            // for four vertices each. With 12 entries, a record of 40 vertices is uploaded
            // unsorted, as 48 are needed; an empty order skips the sort too.
            if (order->get_Count() > 0 &&
                static_cast<int32_t>(TorvicArrayLength(record.vertices)) >= 4 * order->get_Count())
                record.SortQuads(order);
            if (record.mesh == nullptr)
                TorvicRaiseNullReference();
            // All three arrays are sent, since a quad that changes place must take its texture
            // coordinates and colours with it.
            record.mesh->SetVertices(record.vertices);
            record.mesh->set_uv(record.uvs0);
            record.mesh->set_colorBytes(record.colors32);
            TorvicCallVirtual<&QLR_Text::UploadGeometry>(owner->text, record.mesh, i);
        }
        return kStepSeconds;
    }
    // A stable sort (the order of equal zooms is left as it was) in n log n comparisons: a text of
    // thousands of characters sorts every step.
    void SortByZoom()
    {
        std::vector<int32_t> sorted(static_cast<size_t>(order->get_Count()));
        for (size_t i = 0; i < sorted.size(); ++i)
            sorted[i] = order->get_Item(static_cast<int32_t>(i));
        // The comparison must be strictly "less than": equal zooms return false both ways, as the
        // standard sort requires.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [this](int32_t a, int32_t b) { return zooms->Compare(a, b) < 0; });
        // Overwrites the entries in place, so the list keeps its length.
        for (size_t i = 0; i < sorted.size(); ++i)
            order->set_Item(static_cast<int32_t>(i), sorted[i]);
    }
};

// Gives one character per step a random colour, directly in the layout's arrays. It keeps no copy
// and does not listen for changes, so a colour stays until something else writes those vertices.
struct ColorCycleRoutine : EffectRoutine
{
    TextColorCycleEffect* owner;
    QLR_TextInfo* layout;
    // The character to colour next, kept between steps. At 9 in a text cut down to 4 characters it
    // continues at 1.
    int32_t currentCharacter;
    int32_t count;

    bool MoveNext() { return Run(this); }
    void Begin()
    {
        // The layout is taken as it stands, without a rebuild; a missing text raises the managed
        // null reference.
        if (owner->text == nullptr)
            TorvicRaiseNullReference();
        layout = owner->text->get_textInfo();
        currentCharacter = 0;
    }
    float Step()
    {
        count = layout->characterCount;
        // Must come before the two remainders below, which would divide by zero. The position is
        // kept while the text is empty.
        if (count == 0)
            return kEmptySeconds;
        // A text that became shorter: the next character is taken within the new count, not
        // from the stale records past its end.
        currentCharacter %= count;
        const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, currentCharacter);
        TorvicArrayOf<VorunEngine::Color32>* colours =
            TorvicArrayAt(layout->meshInfo, c.materialReferenceIndex).colors32;
        // An invisible character uploads nothing but still takes its turn and its wait, so the
        // colouring pauses for a moment at a space.
        if (c.isVisible)
        {
            const VorunEngine::Color32 colour = RandomOpaqueColour();
            for (int32_t k = 0; k < 4; ++k)
                TorvicArrayAt(colours, c.vertexIndex + k) = colour;
            // The cast selects the overload that takes an int32_t, since the bare name would be
            // ambiguous as a template argument.
            TorvicCallVirtual<static_cast<void (QLR_Text::*)(int32_t)>(&QLR_Text::UploadVertexData)>(owner->text, 16);
        }
        // Wraps at the end: with 5 characters, 4 is followed by 0.
        currentCharacter = (currentCharacter + 1) % count;
        return kColorStepSeconds;
    }
};

template <class Routine, class Owner> System::Collections::IEnumerator* NewRoutine(Owner* owner)
{
    return reinterpret_cast<System::Collections::IEnumerator*>(NewTextScriptRoutine<Routine>(owner));
}

// The handler can be told of other texts, so the changed object is compared with the effect's own.
// It only sets the flag; several changes between two steps lead to a single renewal.
template <class Effect> void ReportChange(Effect* effect, System::Object* changed)
{
    if (VorunEngine::Object::op_Equality(reinterpret_cast<VorunEngine::Object*>(changed), effect->text))
        effect->textChanged = true;
}
} // namespace

// The members shared by the four effects that listen for changes. OnEnable and OnDisable must stay
// a pair with the same handler, so that a disabled effect is no longer called.
#define VORUN_TEXT_EFFECT_MEMBERS(Effect, Routine)                                                                     \
    void Effect::Awake() { text = GetComponent<QLR_Text>(); }                                                          \
    void Effect::OnEnable() { ListenToTextChanges<&Effect::OnTextChanged>(this, true); }                               \
    void Effect::OnDisable() { ListenToTextChanges<&Effect::OnTextChanged>(this, false); }                             \
    void Effect::Start() { StartCoroutine(AnimateVertices()); }                                                        \
    void Effect::OnTextChanged(System::Object* changed) { ReportChange(this, changed); }                               \
    System::Collections::IEnumerator* Effect::AnimateVertices() { return NewRoutine<Routine>(this); }

// Pairs each component with the coroutine that AnimateVertices creates for it.
VORUN_TEXT_EFFECT_MEMBERS(TextJitterEffect, JitterRoutine)
VORUN_TEXT_EFFECT_MEMBERS(TextLineShakeEffect, LineShakeRoutine)
VORUN_TEXT_EFFECT_MEMBERS(TextCharacterShakeEffect, CharacterShakeRoutine)
VORUN_TEXT_EFFECT_MEMBERS(TextZoomEffect, ZoomRoutine)
#undef VORUN_TEXT_EFFECT_MEMBERS

void TextJitterEffect::Construct() { angleScale = speedScale = offsetScale = 1.0f; }
void TextLineShakeEffect::Construct() { angleScale = speedScale = scaleSpread = rotationScale = 1.0f; }
void TextCharacterShakeEffect::Construct() { angleScale = speedScale = offsetScale = 1.0f; }
void TextZoomEffect::Construct() { angleScale = speedScale = offsetScale = 1.0f; }

// Written out because this effect has neither the change flag nor the handlers that the macro
// defines.
void TextColorCycleEffect::Awake() { text = GetComponent<QLR_Text>(); }
void TextColorCycleEffect::Start() { StartCoroutine(AnimateVertices()); }
System::Collections::IEnumerator* TextColorCycleEffect::AnimateVertices()
{
    return NewRoutine<ColorCycleRoutine>(this);
}

namespace
{
// The runtime knows the members by these strings, so they have to match the message names such as
// Awake and OnEnable. Both fields are marked as not serialized: Awake and the coroutine fill them
// again at run time.
template <class Effect> void DescribeEffect(TorvicClassBuilder<Effect>& c)
{
    c.Field("text", &Effect::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    c.Field("textChanged", &Effect::textChanged, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    c.template Constructor<&Effect::Construct>();
    c.template Method<&Effect::Awake>("Awake", kTorvicMethodPrivate);
    c.template Method<&Effect::OnEnable>("OnEnable", kTorvicMethodPrivate);
    c.template Method<&Effect::OnDisable>("OnDisable", kTorvicMethodPrivate);
    c.template Method<&Effect::Start>("Start", kTorvicMethodPrivate);
    c.template Method<&Effect::OnTextChanged>("OnTextChanged", kTorvicMethodPrivate);
    c.template Method<&Effect::AnimateVertices>("AnimateVertices", kTorvicMethodPrivate);
}

// The settings the jitter, the character shake and the zoom share, then the rest.
template <class Effect> void DescribeOffsetEffect(TorvicClassBuilder<Effect>& c)
{
    c.Field("angleScale", &Effect::angleScale);
    c.Field("speedScale", &Effect::speedScale);
    c.Field("offsetScale", &Effect::offsetScale);
    DescribeEffect(c);
}
} // namespace

TORVIC_CLASS(kDemoScriptAssembly, TextJitterEffect, VorunEngine::MonoBehaviour, "Demo", "TextJitterEffect",
             kTorvicTypePublic)
{
    DescribeOffsetEffect(*this);
}

// Described field by field, as it has scaleSpread and rotationScale in place of the shared
// offsetScale.
TORVIC_CLASS(kDemoScriptAssembly, TextLineShakeEffect, VorunEngine::MonoBehaviour, "Demo", "TextLineShakeEffect",
             kTorvicTypePublic)
{
    Field("angleScale", &TextLineShakeEffect::angleScale);
    Field("speedScale", &TextLineShakeEffect::speedScale);
    Field("scaleSpread", &TextLineShakeEffect::scaleSpread);
    Field("rotationScale", &TextLineShakeEffect::rotationScale);
    DescribeEffect(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, TextCharacterShakeEffect, VorunEngine::MonoBehaviour, "Demo",
             "TextCharacterShakeEffect", kTorvicTypePublic)
{
    DescribeOffsetEffect(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, TextZoomEffect, VorunEngine::MonoBehaviour, "Demo", "TextZoomEffect",
             kTorvicTypePublic)
{
    DescribeOffsetEffect(*this);
}

// There are no settings, so no constructor is registered, and no enable or disable handlers
// either.
TORVIC_CLASS(kDemoScriptAssembly, TextColorCycleEffect, VorunEngine::MonoBehaviour, "Demo", "TextColorCycleEffect",
             kTorvicTypePublic)
{
    Field("text", &TextColorCycleEffect::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&TextColorCycleEffect::Awake>("Awake", kTorvicMethodPrivate);
    Method<&TextColorCycleEffect::Start>("Start", kTorvicMethodPrivate);
    Method<&TextColorCycleEffect::AnimateVertices>("AnimateVertices", kTorvicMethodPrivate);
}

// Registered as a managed class because the zoom's Begin allocates it through the runtime.
TORVIC_CLASS(kDemoScriptAssembly, ZoomOrder, System::Object, "Demo", "ZoomOrder",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<TextZoomEffect>();
    Field("scales", &ZoomOrder::scales, kTorvicFieldPublic);
    Method<&ZoomOrder::Compare>("Compare");
}

// Each effect's coroutine class, nested in the effect.
#define VORUN_EFFECT_ROUTINE_CLASS(Routine, Owner, Name)                                                               \
    TORVIC_CLASS(kDemoScriptAssembly, Routine, System::Object, "", Name, kTorvicTypeNestedPrivate | kTorvicTypeSealed) \
    {                                                                                                                  \
        NestedIn<Owner>();                                                                                             \
        DescribeTextScriptRoutine(*this);                                                                              \
    }
// Each routine that NewRoutine creates has its entry here, nested in the component that starts it.
// A further effect needs its members, its component class and an entry in this list.
VORUN_EFFECT_ROUTINE_CLASS(JitterRoutine, TextJitterEffect, "<AnimateVertices>d__Jitter")

VORUN_EFFECT_ROUTINE_CLASS(LineShakeRoutine, TextLineShakeEffect, "<AnimateVertices>d__LineShake")

VORUN_EFFECT_ROUTINE_CLASS(CharacterShakeRoutine, TextCharacterShakeEffect, "<AnimateVertices>d__CharacterShake")

VORUN_EFFECT_ROUTINE_CLASS(ZoomRoutine, TextZoomEffect, "<AnimateVertices>d__Zoom")

VORUN_EFFECT_ROUTINE_CLASS(ColorCycleRoutine, TextColorCycleEffect, "<AnimateVertices>d__ColorCycle")
#undef VORUN_EFFECT_ROUTINE_CLASS
} // namespace Managed::Demo
