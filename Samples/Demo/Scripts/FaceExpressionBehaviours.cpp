/*
 * Turns the blend shape weights of a tracked face into mesh deformation and into on-screen text.
 * Face events only store the anchor's weight dictionary; the work happens later, in Update for the
 * mesh and in OnGUI for the text. Both consumers therefore read whatever the latest event stored.
 * The small string helpers at the top convert between managed UTF-16 strings and standard ones.
 */
#include "Samples/Demo/Scripts/FaceExpressionBehaviours.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayout.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARFaceAnchorData.h"
#include "Samples/Demo/Scripts/ARFaceTrackingBehaviours.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <string>

namespace Managed::Demo
{
using VorunEngine::AR::ARFaceAnchorAdded;
using VorunEngine::AR::ARFaceAnchorUpdated;
using VorunEngine::AR::FaceAnchorData;
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::SubscribeFaceEvents;

namespace
{
constexpr char16_t kShapePrefix[] = u"face_";

// Copies by the stored length, so no terminator is needed; a null string becomes an empty one.
std::u16string Utf16Of(const TorvicString* text)
{
    return text != nullptr ? std::u16string(text->chars, text->chars + text->length) : std::u16string();
}
// Widens char by char without decoding, so it fits ASCII text such as formatted numbers, not
// multi-byte UTF-8.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
TorvicString* StringOf(const std::u16string& text)
{
    return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
}
// A weight for which the formatter returns no text shows up as an empty string.
std::u16string WeightText(float weight) { return Wide(System::FormatFloating(weight, true, "").value_or("")); }
} // namespace

void FaceExpressionMorpher::Start()
{
    skinnedMesh = GetComponent<VorunEngine::SkinnedMeshRenderer>();
    // Uses the engine's own object test rather than a plain pointer comparison. Without a renderer
    // nothing is subscribed, so blendShapes stays null and Update returns at its first check.
    if (!VorunEngine::Object::op_Implicit(skinnedMesh))
        return;
    ArSessionInterface::add_FaceAnchorAddedEvent(
        HandlerOn<ARFaceAnchorAdded, &FaceExpressionMorpher::OnFaceAdded>(this));
    ArSessionInterface::add_FaceAnchorUpdatedEvent(
        HandlerOn<ARFaceAnchorUpdated, &FaceExpressionMorpher::OnFaceUpdated>(this));
}

void FaceExpressionMorpher::OnFaceAdded(FaceAnchorData* anchor)
{
    blendShapes = NotNull(anchor)->get_BlendShapeWeights();
}

// Added and updated events are handled alike: the newest anchor's weights replace the stored ones.
void FaceExpressionMorpher::OnFaceUpdated(FaceAnchorData* anchor) { OnFaceAdded(anchor); }

void FaceExpressionMorpher::Update()
{
    // Null until the first face event. This class subscribes to no removal event, so the last
    // stored weights go on being applied each frame.
    if (blendShapes == nullptr)
        return;
    // Checks skinnedMesh as well, which the lambda below then uses without a check.
    VorunEngine::Mesh* mesh = NotNull(NotNull(skinnedMesh)->get_sharedMesh());
    blendShapes->ForEachEntry(
        [&](TorvicString* name, float weight)
        {
            // A coefficient named "smile" is looked up as "face_smile", and a weight of 0.25 is
            // set as 25. A negative index means the mesh has no such shape, and the entry is
            // skipped.
            const int32_t index = mesh->GetBlendShapeIndex(StringOf(kShapePrefix + Utf16Of(name)));
            if (index >= 0)
                skinnedMesh->SetBlendShapeWeight(index, weight * 100.0f);
        });
}

void FaceExpressionReadout::Start() { SubscribeFaceEvents(this); }

void FaceExpressionReadout::OnFaceAdded(FaceAnchorData* anchor)
{
    // Set only here and cleared only on removal; an update refreshes the weights but does not make
    // the readout visible.
    facePresent = true;
    blendShapes = NotNull(anchor)->get_BlendShapeWeights();
}

void FaceExpressionReadout::OnFaceUpdated(FaceAnchorData* anchor)
{
    blendShapes = NotNull(anchor)->get_BlendShapeWeights();
}

// The dictionary reference is kept; the flag alone stops OnGUI from reading it.
void FaceExpressionReadout::OnFaceRemoved(FaceAnchorData*) { facePresent = false; }

void FaceExpressionReadout::OnGUI()
{
    if (!facePresent)
        return;
    std::u16string display;
    std::u16string names;
    std::u16string values;
    // One pass fills all three strings, so the logged names and values line up by position. An
    // entry "smile" with weight text W adds "[smile: W] " to the box, a quoted name to the names
    // and "W, " to the values; the trailing separators stay.
    NotNull(blendShapes)
        ->ForEachEntry(
            [&](TorvicString* name, float weight)
            {
                display += u"[" + Utf16Of(name) + u": " + WeightText(weight) + u"] ";
                names += u"\"" + Utf16Of(name) + u"\", ";
                values += WeightText(weight) + u", ";
            });
    using VorunEngine::GUILayout;
    // The layout calls take their options as a managed array: one entry for the row, and an empty
    // array for the box, which has no options.
    auto* options = System::Collections::Generic::TorvicNewArrayOf<VorunEngine::GUILayoutOption*>(1);
    TorvicArrayAt(options, 0) = GUILayout::ExpandHeight(true);
    // Each BeginHorizontal needs its EndHorizontal in the same pass, or the layout groups no
    // longer balance.
    GUILayout::BeginHorizontal(options);
    GUILayout::DoBox(VorunEngine::GUIContent::Temp(StringOf(display)), VorunEngine::GUI::get_skin()->get_box(),
                     System::Collections::Generic::TorvicNewArrayOf<VorunEngine::GUILayoutOption*>(0));
    GUILayout::EndHorizontal();
    // Log takes a managed object, and a managed string is one, so the cast only changes the
    // pointer's type.
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(StringOf(names)));
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(StringOf(values)));
}

TORVIC_CLASS(kDemoScriptAssembly, FaceExpressionMorpher, VorunEngine::MonoBehaviour, "Demo", "FaceExpressionMorpher",
             kTorvicTypePublic)
{
    using T = FaceExpressionMorpher;
    // Runtime state, filled by Start and the face events rather than saved with the scene.
    Field("skinnedMesh", &T::skinnedMesh, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("blendShapes", &T::blendShapes, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnFaceAdded>("OnFaceAdded", kTorvicMethodPrivate);
    Method<&T::OnFaceUpdated>("OnFaceUpdated", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, FaceExpressionReadout, VorunEngine::MonoBehaviour, "Demo", "FaceExpressionReadout",
             kTorvicTypePublic)
{
    using T = FaceExpressionReadout;
    Field("facePresent", &T::facePresent, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("blendShapes", &T::blendShapes, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnFaceAdded>("OnFaceAdded", kTorvicMethodPrivate);
    Method<&T::OnFaceUpdated>("OnFaceUpdated", kTorvicMethodPrivate);
    Method<&T::OnFaceRemoved>("OnFaceRemoved", kTorvicMethodPrivate);
    Method<&T::OnGUI>("OnGUI", kTorvicMethodPrivate);
    // The body is empty in the header; registering it still exposes an Update on the class.
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
