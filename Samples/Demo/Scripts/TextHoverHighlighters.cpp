/*
 * Polls the pointer in LateUpdate and turns a change of the character, word or link index under it
 * into direct edits of the laid-out text's vertex arrays, which are then uploaded. Both
 * highlighters remember the index they last acted on, with -1 for none, so a resting pointer costs
 * queries but no new edits. The canvas variant must see a rebuild of its text while enabled,
 * because that event delivers the snapshot RestoreCharacter copies from. Its frame undoes before
 * it applies: old character, then new; old word, then new; popup hidden, then shown. The blocks at
 * the end register both classes with the runtime by name.
 */
#include "Samples/Demo/Scripts/TextHoverHighlighters.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptRoutines.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_LinkInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QLR_ValueHelpers.h"
#include "Managed/Quillo/QLR_WordInfo.h"
#include "Managed/UI/UIEvents/UIEventReceivers.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::Demo
{
namespace
{
using Quillo::QLR_CharacterInfo;
using Quillo::QLR_MeshInfo;
using Quillo::QLR_Text;
using Quillo::QLR_TextInfo;
using Quillo::QLR_TextQueries;
using VorunEngine::Color32;
using VorunEngine::Input;
using VorunEngine::Vector3;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::SameText;
using VorunEngine::AR::ScriptText;

constexpr int32_t kLeftShiftKey = 304;
constexpr int32_t kRightShiftKey = 303;
constexpr int32_t kOverlayRenderMode = 0;
constexpr int32_t kAllVertexData = 255;
constexpr Color32 kEnlargedTint{255, 255, 192, 255};
constexpr float kDarken = 0.75f;
// Not an exact inverse of kDarken: channels are bytes and the fraction is dropped, so 255 darkens
// to 191 and brightens to 254, and the next round starts from 254.
constexpr float kBrighten = 1.33333f;

bool ShiftHeld() { return Input::GetKeyInt(kLeftShiftKey) || Input::GetKeyInt(kRightShiftKey); }

// `v` is the first of four consecutive vertices, the way a character's vertexIndex is used
// throughout. The write reaches the array alone; the caller still has to upload it.
void PaintQuad(TorvicArrayOf<Color32>* colours, int32_t v, Color32 colour)
{
    for (int32_t k = 0; k < 4; ++k)
        TorvicArrayAt(colours, v + k) = colour;
}

void UploadAll(QLR_Text* text)
{
    // The cast picks the overload that takes the flags, and the virtual call reaches the override
    // of the text's actual class although the pointer is to the base type.
    TorvicCallVirtual<static_cast<void (QLR_Text::*)(int32_t)>(&QLR_Text::UploadVertexData)>(text, kAllVertexData);
}

Vector3 PointerPosition() { return Input::get_mousePosition(); }

// The four vertices from `v` of the copy's arrays back into the record's.
void CopyQuad(const QLR_MeshInfo& src, QLR_MeshInfo& dst, int32_t v)
{
    // `src` and `dst` must come from the same layout and material, since one index addresses both.
    // Positions, colours and both coordinate sets are copied because SwapQuads moves a character's
    // whole quad, not just its position and tint.
    for (int32_t k = v; k < v + 4; ++k)
        TorvicArrayAt(dst.vertices, k) = TorvicArrayAt(src.vertices, k);
    for (int32_t k = v; k < v + 4; ++k)
        TorvicArrayAt(dst.colors32, k) = TorvicArrayAt(src.colors32, k);
    for (int32_t k = v; k < v + 4; ++k)
        TorvicArrayAt(dst.uvs0, k) = TorvicArrayAt(src.uvs0, k);
    for (int32_t k = v; k < v + 4; ++k)
        TorvicArrayAt(dst.uvs2, k) = TorvicArrayAt(src.uvs2, k);
}
} // namespace

// Index 0 is a valid link, character and word, so zero-initialised fields would make the first of
// each look already handled.
void WorldTextHoverHighlighter::Construct() { lastLink = lastCharacter = lastWord = -1; }

void WorldTextHoverHighlighter::Awake()
{
    text = get_gameObject()->GetComponent<Quillo::QLR_WorldText>();
    viewCamera = VorunEngine::Camera::get_main();
    // Lays the text out at once, so that LateUpdate finds filled character, word and link arrays
    // on its first run.
    RebuildTextNow(text);
}

void WorldTextHoverHighlighter::HandlePointerEnter(VorunEngine::UIEvents::PointerEventInfo*)
{
    AppLog("WorldTextHoverHighlighter: pointer entered the text.");
    hovering = true;
}

void WorldTextHoverHighlighter::HandlePointerExit(VorunEngine::UIEvents::PointerEventInfo*)
{
    AppLog("WorldTextHoverHighlighter: pointer left the text.");
    hovering = false;
}

void WorldTextHoverHighlighter::LateUpdate()
{
    // Recomputed from the rectangle each frame, so this result replaces whatever the enter and
    // exit handlers stored; they matter here for their log lines.
    hovering = QLR_TextQueries::PointInRectTransform(NotNull(text)->get_rectTransform(), PointerPosition(),
                                                     VorunEngine::Camera::get_main());
    if (!hovering)
        return;
    QLR_TextInfo* layout = text->get_textInfo();

    const int32_t ci = QLR_TextQueries::CharacterAt(text, PointerPosition(), VorunEngine::Camera::get_main(), true);
    // lastCharacter changes only when a character is painted, and leaving the text does not clear
    // it. Going off a painted character and back therefore does not repaint it until another one
    // has been painted. Shift is tested last, once the character is known to be new.
    if (ci != -1 && ci != lastCharacter && ShiftHeld())
    {
        lastCharacter = ci;
        const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, ci);
        QLR_MeshInfo& record = TorvicArrayAt(layout->meshInfo, c.materialReferenceIndex);
        PaintQuad(record.colors32, c.vertexIndex, RandomOpaqueColour());
        NotNull(record.mesh)->set_colorBytes(record.colors32);
    }

    const int32_t k = QLR_TextQueries::LinkAt(text, PointerPosition(), viewCamera);
    // Forgetting the link as soon as the pointer is off it lets a return to the same link log
    // again, while staying on it logs once.
    if (k != lastLink)
        lastLink = -1;
    if (k != -1 && k != lastLink)
    {
        lastLink = k;
        Quillo::QLR_LinkInfo& link = TorvicArrayAt(layout->linkInfo, k);
        std::u16string message = u"WorldTextHoverHighlighter: link [";
        message += UnitsOf(link.GetId());
        message += u"] with text [";
        message += UnitsOf(link.GetText());
        message += u"] under the pointer.";
        VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(AppText(message)));
    }

    const int32_t w = QLR_TextQueries::WordAt(text, PointerPosition(), VorunEngine::Camera::get_main());
    // Runs after the character step, so when a new word and a new character are met in one frame
    // the word's colour covers the character's. As above, crossing a gap and returning to the same
    // word does not repaint it.
    if (w != -1 && w != lastWord)
    {
        lastWord = w;
        TorvicArrayOf<Color32>* colours = TorvicArrayAt(layout->meshInfo, 0).colors32;
        const Color32 colour = RandomOpaqueColour();
        const Quillo::QLR_WordInfo& word = TorvicArrayAt(layout->wordInfo, w);
        // The colour is drawn once before the loop, so the whole word shares it. An example:
        // firstCharacterIndex 3 and characterCount 2 paint characters 3 and 4.
        for (int32_t j = 0; j < word.characterCount; ++j)
            PaintQuad(colours, TorvicArrayAt(layout->characterInfo, word.firstCharacterIndex + j).vertexIndex, colour);
        NotNull(text->get_mesh())->set_colorBytes(colours);
    }
}

void CanvasTextHoverHighlighter::Construct() { lastWord = lastLink = lastCharacter = -1; }

void CanvasTextHoverHighlighter::Awake()
{
    text = get_gameObject()->GetComponent<Quillo::QLR_CanvasText>();
    canvas = GetComponentInParent<VorunEngine::Canvas>();
    // An overlay canvas is drawn straight to the screen without a camera, and the hit tests and
    // the plane projection expect null for it. In the other modes they need the camera that
    // renders the canvas.
    viewCamera = NotNull(canvas)->get_renderMode() == kOverlayRenderMode ? nullptr : canvas->get_worldCamera();
    popup = VorunEngine::Object::Instantiate<VorunEngine::RectTransform>(popupPrefab);
    // Passing false keeps the prefab's local position, rotation and scale relative to the canvas
    // instead of preserving its world placement.
    NotNull(popup)->SetParent(canvas->get_transform(), false);
    // The argument includes inactive children, so the label is found even if the prefab keeps it
    // switched off.
    popupText = popup->GetComponentInChildren<QLR_Text>(true);
    popup->get_gameObject()->SetActive(false);
}

void CanvasTextHoverHighlighter::OnEnable()
{
    // Paired with the removal in OnDisable. Awake runs before the first OnEnable, so `text` is
    // already set when a change is reported.
    ListenToTextChanges<&CanvasTextHoverHighlighter::OnTextChanged>(this, true);
}

void CanvasTextHoverHighlighter::OnDisable()
{
    ListenToTextChanges<&CanvasTextHoverHighlighter::OnTextChanged>(this, false);
}

void CanvasTextHoverHighlighter::OnTextChanged(System::Object* changed)
{
    // The notification names the text that changed and may concern another one, hence the
    // comparison. The copy is taken right after layout, before hover edits touch the new vertices,
    // and replaces the snapshot of the previous layout.
    if (changed == reinterpret_cast<System::Object*>(text))
        snapshot = NotNull(text)->get_textInfo()->CopyVertexData();
}

void CanvasTextHoverHighlighter::HandlePointerEnter(VorunEngine::UIEvents::PointerEventInfo*) { hovering = true; }

void CanvasTextHoverHighlighter::HandlePointerExit(VorunEngine::UIEvents::PointerEventInfo*) { hovering = false; }

// Puts back both quads that Enlarge disturbed and uploads the result. Passing -1 is allowed and
// does nothing, which lets LateUpdate call it without checking first.
void CanvasTextHoverHighlighter::RestoreCharacter(int32_t index)
{
    QLR_TextInfo* layout = NotNull(text)->get_textInfo();
    // The index may date from a longer text: with 5 characters remembered as index 4 and a new
    // text of 3, 4 > 2 returns before the arrays are read.
    if (index == -1 || index > layout->characterCount - 1)
        return;
    const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, index);
    const QLR_MeshInfo& src = TorvicArrayAt(snapshot, c.materialReferenceIndex);
    QLR_MeshInfo& dst = TorvicArrayAt(layout->meshInfo, c.materialReferenceIndex);
    CopyQuad(src, dst, c.vertexIndex);
    // Integer division rounds down to whole quads: 22 vertices give 20, so the final quad starts
    // at 16. That slot holds the enlarged character after the swap, and its former content sits in
    // the character's own slot, so both must be restored. If the character owns the last quad, the
    // same data is merely copied twice.
    const int32_t last = TorvicArrayLength(src.vertices) / 4 * 4;
    CopyQuad(src, dst, last - 4);
    UploadAll(text);
}

// Expects a valid index and a quad still as laid out. Calling it for a second character before
// RestoreCharacter would swap the first one's enlarged quad out of the last slot, and restoring
// the second would not bring the first back.
void CanvasTextHoverHighlighter::Enlarge(int32_t index)
{
    QLR_TextInfo* layout = text->get_textInfo();
    const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, index);
    const int32_t v = c.vertexIndex;
    QLR_MeshInfo& record = TorvicArrayAt(layout->meshInfo, c.materialReferenceIndex);
    TorvicArrayOf<Vector3>* vertices = record.vertices;
    // Vertices 0 and 2 are opposite corners, so their average is the centre of the quad. Both are
    // copied by value before the loops below move the originals.
    const Vector3 first = TorvicArrayAt(vertices, v), third = TorvicArrayAt(vertices, v + 2);
    const Vector3 mid{(first.x + third.x) / 2.0f, (first.y + third.y) / 2.0f, 0.0f};
    // Scaling works about the origin, so the quad is moved there, scaled and moved back. With
    // corners at x 10 and 20 the middle is 15: 10 becomes -5, then -7.5, then 7.5, and 20 becomes
    // 22.5. Without the shift the character would drift away from its place.
    for (int32_t k = 0; k < 4; ++k)
    {
        Vector3& p = TorvicArrayAt(vertices, v + k);
        p = Vector3{p.x - mid.x, p.y - mid.y, p.z - mid.z};
    }
    zoom = VorunEngine::Matrix4x4::TRS(Vector3{0.0f, 0.0f, 0.0f}, VorunEngine::Quaternion::get_identity(),
                                       Vector3{1.5f, 1.5f, 1.5f});
    for (int32_t k = 0; k < 4; ++k)
    {
        Vector3& p = TorvicArrayAt(vertices, v + k);
        const Vector3 scaled = zoom.MultiplyPoint3x4(p);
        p = Vector3{scaled.x + mid.x, scaled.y + mid.y, scaled.z + mid.z};
    }
    PaintQuad(record.colors32, v, kEnlargedTint);
    // Quads later in the array are drawn over earlier ones, so the last slot keeps neighbours from
    // covering the larger glyph. The character's vertexIndex is not updated and now points at the
    // displaced quad.
    record.SwapQuads(v, TorvicArrayLength(vertices) - 4);
    UploadAll(text);
}

void CanvasTextHoverHighlighter::ScaleWordColours(int32_t w, float factor)
{
    QLR_TextInfo* layout = text->get_textInfo();
    const Quillo::QLR_WordInfo& word = TorvicArrayAt(layout->wordInfo, w);
    // The mesh record is looked up for each character because a word can mix materials, for
    // instance through a fallback font.
    for (int32_t j = word.firstCharacterIndex; j < word.firstCharacterIndex + word.characterCount; ++j)
    {
        const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, j);
        TorvicArrayOf<Color32>* colours = TorvicArrayAt(layout->meshInfo, c.materialReferenceIndex).colors32;
        // The tint is computed once from the first vertex, before any write, and given to all four
        // corners. It applies to the current colour rather than the snapshot, so darkening must
        // happen once per visit to a word.
        PaintQuad(colours, c.vertexIndex,
                  Quillo::QLR_ValueHelpers::TintColor32(TorvicArrayAt(colours, c.vertexIndex), factor));
    }
    UploadAll(text);
}

// Runs when a link is newly entered, so the popup stays at the entry point and does not follow the
// pointer along the link.
void CanvasTextHoverHighlighter::ShowLinkPopup(int32_t k)
{
    Vector3 p{};
    const Vector3 pointer = PointerPosition();
    // Projects the screen point onto the plane of the text's rectangle, giving the world position
    // the popup is placed at.
    VorunEngine::RectTransformUtility::ScreenPointToRectPlanePoint(
        text->get_rectTransform(), VorunEngine::Vector2{pointer.x, pointer.y}, viewCamera, p);
    TorvicString* identifier = TorvicArrayAt(text->get_textInfo()->linkInfo, k).GetId();
    const char* message = nullptr;
    if (SameText(identifier, ScriptText(kFirstHoverLinkId)))
        message = kFirstHoverLinkMessage;
    else if (SameText(identifier, ScriptText(kSecondHoverLinkId)))
        message = kSecondHoverLinkMessage;
    // An unrecognised identifier leaves the popup as LateUpdate left it, which is hidden.
    if (message == nullptr)
        return;
    NotNull(popup)->set_position(p);
    popup->get_gameObject()->SetActive(true);
    NotNull(popupText)->set_text(ScriptText(message));
}

void CanvasTextHoverHighlighter::LateUpdate()
{
    // Leaving the text undoes the enlarged character and stops there. The word and link steps
    // below do not run, so a darkened word and an open popup keep their state until a later frame
    // with the pointer inside.
    if (!hovering)
    {
        if (lastCharacter != -1)
        {
            RestoreCharacter(lastCharacter);
            lastCharacter = -1;
        }
        return;
    }

    const int32_t ci = QLR_TextQueries::CharacterAt(NotNull(text), PointerPosition(), viewCamera, true);
    if (ci == -1)
    {
        RestoreCharacter(lastCharacter);
        lastCharacter = -1;
    }
    else if (ci != lastCharacter)
    {
        // Restoring has to precede Enlarge because both use the last quad: done afterwards, it
        // would overwrite the newly enlarged character. Clearing lastCharacter when Shift is up
        // means that pressing Shift later over the same character still enlarges it. Releasing
        // Shift over an enlarged character changes nothing until the pointer moves off it.
        RestoreCharacter(lastCharacter);
        lastCharacter = -1;
        if (ShiftHeld())
        {
            lastCharacter = ci;
            Enlarge(ci);
        }
    }

    const int32_t w = QLR_TextQueries::WordAt(text, PointerPosition(), viewCamera);
    // The old word is brightened before lastWord is reused, since that field is the sole record of
    // which word is dark. A `w` of -1 counts as leaving too. The implicit conversion is false for
    // a destroyed popup.
    if (VorunEngine::Object::op_Implicit(popup) && lastWord != -1 && w != lastWord)
    {
        ScaleWordColours(lastWord, kBrighten);
        lastWord = -1;
    }
    // With Shift down lastWord stays unset, so releasing Shift over the same word darkens it on
    // the next frame.
    if (w != -1 && w != lastWord && !ShiftHeld())
    {
        lastWord = w;
        ScaleWordColours(w, kDarken);
    }

    const int32_t k = QLR_TextQueries::LinkAt(text, PointerPosition(), viewCamera);
    // Any change of link, including to none or to an unknown one, closes the popup first; the step
    // below reopens it if the new link has a message.
    if (k != lastLink)
    {
        NotNull(popup)->get_gameObject()->SetActive(false);
        lastLink = -1;
    }
    if (k != -1 && k != lastLink)
    {
        lastLink = k;
        ShowLinkPopup(k);
    }
}

TORVIC_CLASS(kDemoScriptAssembly, WorldTextHoverHighlighter, VorunEngine::MonoBehaviour, "Demo",
             "WorldTextHoverHighlighter", kTorvicTypePublic)
{
    using H = WorldTextHoverHighlighter;
    // Per-hover state is kept out of saved scenes and prefabs; Construct and Awake set up its
    // starting values.
    constexpr auto kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Implements<VorunEngine::UIEvents::IPointerEnterReceiver>();
    Implements<VorunEngine::UIEvents::IPointerExitReceiver>();
    Constructor<&H::Construct>();
    Field("text", &H::text, kState);
    Field("viewCamera", &H::viewCamera, kState);
    Field("hovering", &H::hovering, kState);
    Field("lastLink", &H::lastLink, kState);
    Field("lastCharacter", &H::lastCharacter, kState);
    Field("lastWord", &H::lastWord, kState);
    Method<&H::Awake>("Awake", kTorvicMethodPrivate);
    Method<&H::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
    Virtual<&H::HandlePointerEnter>("HandlePointerEnter");
    Virtual<&H::HandlePointerExit>("HandlePointerExit");
}

TORVIC_CLASS(kDemoScriptAssembly, CanvasTextHoverHighlighter, VorunEngine::MonoBehaviour, "Demo",
             "CanvasTextHoverHighlighter", kTorvicTypePublic)
{
    using H = CanvasTextHoverHighlighter;
    constexpr auto kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Implements<VorunEngine::UIEvents::IPointerEnterReceiver>();
    Implements<VorunEngine::UIEvents::IPointerExitReceiver>();
    Constructor<&H::Construct>();
    // Registered without the state flags, unlike the fields below, because it is an input: it must
    // be assigned before Awake instantiates it.
    Field("popupPrefab", &H::popupPrefab);
    Field("popup", &H::popup, kState);
    Field("popupText", &H::popupText, kState);
    Field("text", &H::text, kState);
    Field("canvas", &H::canvas, kState);
    Field("viewCamera", &H::viewCamera, kState);
    Field("hovering", &H::hovering, kState);
    Field("lastWord", &H::lastWord, kState);
    Field("lastLink", &H::lastLink, kState);
    Field("lastCharacter", &H::lastCharacter, kState);
    Field("zoom", &H::zoom, kState);
    Field("snapshot", &H::snapshot, kState);
    Method<&H::Awake>("Awake", kTorvicMethodPrivate);
    Method<&H::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&H::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&H::OnTextChanged>("OnTextChanged");
    Method<&H::RestoreCharacter>("RestoreCharacter");
    Method<&H::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
    Virtual<&H::HandlePointerEnter>("HandlePointerEnter");
    Virtual<&H::HandlePointerExit>("HandlePointerExit");
}
} // namespace Managed::Demo
