/*
 * Turns button presses into calls on the one session interface. Construct allocates the three
 * choice arrays, Start fills them from the constant tables, and OnGUI reads them through three
 * indices kept in the panel. Start has to come before the first run, which would otherwise send
 * zeros for each choice. OnGUI handles the run buttons before the choice buttons, so a run takes
 * the choices as they stood when the pass began.
 */
#include "Samples/Demo/Scripts/ARSessionControlPanel.h"

#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <string>

namespace Managed::VorunEngine::AR
{
namespace
{
// Reset tracking and remove anchors, reset tracking, remove anchors, none.
constexpr int32_t kRunOptions[] = {3, 1, 2, 0};
// Matched to kRunOptions by position: index 1 shows "Reset" and sends 1.
constexpr const char* kRunOptionNames[] = {"Reset and remove", "Reset", "Remove", "None"};
// Camera, gravity, gravity and heading.
constexpr int32_t kAlignments[] = {2, 0, 1};
constexpr const char* kAlignmentNames[] = {"Camera", "Gravity", "Gravity and heading"};
// Horizontal, none; the last two are never chosen.
constexpr int32_t kPlaneDetections[] = {1, 0, 0, 0};
// Two names for four values, which is enough because OnGUI keeps the index at 0 or 1.
constexpr const char* kPlaneDetectionNames[] = {"Horizontal", "None"};

bool Button(float x, float y, float width, float height, const std::string& label)
{
    return GUI::Button(Rect{x, y, width, height}, ScriptText(label.c_str()));
}

// N comes from the constant table, so the managed array must already hold at least that many
// elements.
template <size_t N> void Fill(TorvicArrayOf<int32_t>* array, const int32_t (&values)[N])
{
    for (size_t i = 0; i < N; ++i)
        TorvicArrayAt(NotNull(array), static_cast<int32_t>(i)) = values[i];
}
} // namespace

void SessionControlPanel::Construct()
{
    using System::Collections::Generic::TorvicNewArrayOf;
    // The lengths 4, 3 and 4 are those of the constant tables that Start copies in; a longer table
    // needs a longer array here.
    runOptionChoices = TorvicNewArrayOf<int32_t>(4);
    alignmentChoices = TorvicNewArrayOf<int32_t>(3);
    planeDetectionChoices = TorvicNewArrayOf<int32_t>(4);
}

void SessionControlPanel::Start()
{
    Fill(runOptionChoices, kRunOptions);
    Fill(alignmentChoices, kAlignments);
    Fill(planeDetectionChoices, kPlaneDetections);
}

void SessionControlPanel::OnGUI()
{
    // Looks the alignment up when called, so both kinds of run share the current choice.
    auto alignment = [this]
    { return static_cast<WorldAlignment>(TorvicArrayAt(NotNull(alignmentChoices), alignmentIndex)); };
    if (Button(100, 100, 200, 50, "Pause"))
        NotNull(ArSessionInterface::get_Instance())->PauseSession();
    if (Button(300, 100, 200, 50, "Run world tracking"))
    {
        // World runs leave point cloud and light estimation off, while the orientation run below
        // turns both on.
        const WorldTrackingConfig config{
            alignment(),
            static_cast<PlaneDetection>(TorvicArrayAt(NotNull(planeDetectionChoices), planeDetectionIndex)), false,
            false};
        NotNull(ArSessionInterface::get_Instance())
            ->RunWorldTrackingWithOptions(
                config, static_cast<RunOptions>(TorvicArrayAt(NotNull(runOptionChoices), runOptionIndex)));
    }
    if (Button(100, 300, 200, 100, "Run orientation tracking"))
        NotNull(ArSessionInterface::get_Instance())
            ->RunOrientationTracking(OrientationTrackingConfig{alignment(), true, true});
    // The label is built before the press is handled, so the new name first shows in the next
    // pass. From index 3 a press gives (3 + 1) % 4 = 0.
    if (Button(100, 200, 150, 50, std::string("Options: ") + kRunOptionNames[runOptionIndex & 3]))
        runOptionIndex = (runOptionIndex + 1) % 4;
    if (Button(300, 200, 150, 50, std::string("Alignment: ") + kAlignmentNames[alignmentIndex % 3]))
        alignmentIndex = (alignmentIndex + 1) % 3;
    if (Button(500, 200, 150, 50, std::string("Planes: ") + kPlaneDetectionNames[planeDetectionIndex & 1]))
        planeDetectionIndex = (planeDetectionIndex + 1) % 2;
}

TORVIC_CLASS(kDemoScriptAssembly, SessionControlPanel, MonoBehaviour, "VorunEngine.AR", "SessionControlPanel",
             kTorvicTypePublic)
{
    using T = SessionControlPanel;
    Field("runOptionChoices", &T::runOptionChoices, kTorvicFieldPrivate);
    Field("alignmentChoices", &T::alignmentChoices, kTorvicFieldPrivate);
    Field("planeDetectionChoices", &T::planeDetectionChoices, kTorvicFieldPrivate);
    Field("runOptionIndex", &T::runOptionIndex, kTorvicFieldPrivate);
    Field("alignmentIndex", &T::alignmentIndex, kTorvicFieldPrivate);
    Field("planeDetectionIndex", &T::planeDetectionIndex, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::OnGUI>("OnGUI", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::AR
