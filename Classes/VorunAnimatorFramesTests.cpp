// A skinned character animated by its Animator in a written scene: a camera, a light and "Hero",
// whose Animator (a generic avatar over the chain Bone0 -> Bone1 -> Bone2 -> Bone3, and a
// controller of two states) drives the bones of a strip skinned over them. Idle sways Bone1, Wave
// raises Bone3; Speed above 0.5 starts a fixed 0.25 s transition from Idle to Wave. A behaviour of
// Hero sets Speed to 1 through the managed Animator in its tenth Update and records, after every
// frame's animation, the frame's delta time and the bones' local positions. Booted by the
// application controller on the OpenGL ES device over Mesa in a child process (a death test), on
// the scripted clock, for 30 frames: a frame before the change, one inside the transition and one
// after it hold the Hermite values and blends computed by hand for their times (within 1e-4), and
// the 30th frame is compared with the committed golden image TestImages/animator-frame30.png (the
// golden tolerance). VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace VorunAnimatorFramesTests
{
// The project's JSON repeats this name as plain text in the MonoManager's assembly list and in the
// MonoScript, so a rename must be made in all three places or the script's class and its asset no
// longer agree.
constexpr char kScriptAssembly[] = "AnimatorFramesTests.dll";
// The folder comes from a macro that must expand to a string literal, since the path is joined by
// literal concatenation.
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/animator-frame30.png";
// Frames are counted from 1, so this is also the number of the frame compared with the golden
// image. It must stay at or above 26, the last frame whose bones are checked.
constexpr int64_t kFrames = 30;
// The behaviour and the expected values share this number: the script sets Speed in this frame,
// and CheckFrame starts Wave's clock after it. The three checked frames, 6, 14 and 26, are placed
// around it.
constexpr int kSpeedFrame = 10;
// In seconds, and a copy of the "duration" written in the controller's JSON. If one changes alone,
// the expected weight inside the transition no longer fits the blend that is played.
constexpr float kTransition = 0.25f;

// What the behaviour saw after each frame's animation.
struct FrameRecord
{
    // CheckFrame sums these to rebuild the clips' times, so the expected values follow the steps
    // the engine really took and assume no fixed frame rate.
    float deltaTime;
    // Local positions, relative to the parent bone. Bone1's sway therefore doesn't show up in
    // Bone3's record, and each bone can be compared directly with its own curve.
    Managed::VorunEngine::Vector3 bone1;
    Managed::VorunEngine::Vector3 bone3;
};
// Shared between the managed behaviour, which appends, and CheckFrame, which reads once the run is
// over. Entry 0 is frame 1, so frame n is found at index n - 1.
std::vector<FrameRecord> g_Frames;
} // namespace VorunAnimatorFramesTests

namespace Managed::AnimatorFrames
{
using namespace Managed::VorunEngine;

// Splits its work over two messages: Update changes the parameter before the frame's animation,
// and LateUpdate reads the bones after it. Reading them in Update would give the pose of the frame
// before.
struct WaveAtFrameTen : MonoBehaviour
{
    // Nothing here gives the counter a first value; the count relies on it starting at zero, so
    // that the first Update makes it 1.
    int32_t m_Frame;

    void Update()
    {
        // Incremented before the comparison, so frames count from 1. The test for equality lets
        // the parameter be set in one frame and leaves it alone in later ones.
        if (++m_Frame != VorunAnimatorFramesTests::kSpeedFrame)
            return;
        // Must spell the controller's parameter exactly as the project's JSON does.
        const char speed[] = "Speed";
        // The Animator is found on the behaviour's own object, so both components have to stay on
        // Hero. The value 1 exceeds the transition's threshold of 0.5, while the default of 0
        // doesn't.
        GetComponent<Animator>()->SetFloatByName(torvic_string_new_utf8(speed, std::strlen(speed)), 1.0f);
    }
    void LateUpdate()
    {
        // Relies on the order of Hero's children in the scene: Bone0 is listed before Body, so
        // child 0 leads into the bone chain. Swapping the two would send this walk into Body,
        // which has no children.
        Transform* bone1 = get_transform()->GetChild(0)->GetChild(0);
        // Two steps down from Bone1: Bone2, then Bone3.
        Transform* bone3 = bone1->GetChild(0)->GetChild(0);
        // One record is added per LateUpdate, with no filtering, which keeps the vector's index in
        // step with the frame number.
        VorunAnimatorFramesTests::g_Frames.push_back(
            {Time::get_deltaTime(), bone1->get_localPosition(), bone3->get_localPosition()});
    }
};

// The assembly, namespace and class name given here have to match the MonoScript asset's
// m_AssemblyName, m_Namespace and m_ClassName, which is how Hero's MonoBehaviour refers to this
// type.
TORVIC_CLASS(VorunAnimatorFramesTests::kScriptAssembly, WaveAtFrameTen, MonoBehaviour, "Game", "WaveAtFrameTen",
             kTorvicTypePublic)
{
    Field("m_Frame", &WaveAtFrameTen::m_Frame, kTorvicFieldPrivate);
    // The registered name is what ties the function to the engine's message of that name, so it
    // can't be changed freely even though the method is private.
    Method<&WaveAtFrameTen::Update>("Update", kTorvicMethodPrivate);
    Method<&WaveAtFrameTen::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::AnimatorFrames

namespace VorunAnimatorFramesTests
{
// Returns the whole project as JSON. At rest each bind pose undoes its bone's height: Bone3 stands
// at -1.5 + 1 + 1 + 1 = 1.5 and its bind pose moves by -1.5, so the strip keeps its written shape.
// Each vertex has full weight on one bone, so a row moves rigidly with it. Both clips key both
// Bone1 and Bone3, holding the bone they don't move at (0, 1, 0), which keeps the blend a plain
// mix of two known values.
std::string Project()
{
    // Built separately because the variants come from a helper at run time; the finished text is
    // spliced in as asset 2, the shader that the Skin material refers to.
    const std::string shader = R"json({"name": "Test/Skin", "platforms": [9],
        "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]}],
        "subShaders": [{"tags": {"RenderType": "Opaque"}, "passes": [{"name": "FORWARD",
          "tags": {"LIGHTMODE": "FORWARDBASE"}, "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15},
          "variants": [)json" + UnlitColorVariantsJson() +
                               R"json(]}]}]})json";
    // Bone k sits at height k - 1.5 below Hero; the strip's rows follow Bone0 to Bone3, the top row
    // Bone3 as well.
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "MonoManager", "fields": {"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll",
      "VorunEngine.AnimationModule.dll", "AnimatorFramesTests.dll"], "m_AssemblyTypes": [0, 2, 2, 0]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Animator.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1},
        "m_LocalPosition": {"x": 0, "y": 0.5, "z": -7}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.1, "g": 0.1, "b": 0.15, "a": 1}, "orthographic": false,
        "field of view": 60, "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false,
        "near clip plane": 0.3, "far clip plane": 100}},
      {"class": "GameObject", "id": 4, "fields": {"m_Name": "Light", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 5}}, {"component": {"ref": 6}}]}},
      {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"ref": 4},
        "m_LocalRotation": {"x": 0.3826834, "y": 0, "z": 0, "w": 0.9238795}}},
      {"class": "Light", "id": 6, "fields": {"m_GameObject": {"ref": 4}, "m_Enabled": 1, "m_Type": 1}},
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Hero", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10},
        "m_Children": [{"ref": 21}, {"ref": 31}]}},
      {"class": "Animator", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
        "m_Avatar": {"file": "sharedassets0.assets", "ref": 7},
        "m_Controller": {"file": "sharedassets0.assets", "ref": 8}}},
      {"class": "MonoBehaviour", "id": 13, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 9}}},
      {"class": "GameObject", "id": 20, "fields": {"m_Name": "Bone0", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 21}}]}},
      {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20}, "m_Father": {"ref": 11},
        "m_LocalPosition": {"x": 0, "y": -1.5, "z": 0}, "m_Children": [{"ref": 23}]}},
      {"class": "GameObject", "id": 22, "fields": {"m_Name": "Bone1", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 23}}]}},
      {"class": "Transform", "id": 23, "fields": {"m_GameObject": {"ref": 22}, "m_Father": {"ref": 21},
        "m_LocalPosition": {"x": 0, "y": 1, "z": 0}, "m_Children": [{"ref": 25}]}},
      {"class": "GameObject", "id": 24, "fields": {"m_Name": "Bone2", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 25}}]}},
      {"class": "Transform", "id": 25, "fields": {"m_GameObject": {"ref": 24}, "m_Father": {"ref": 23},
        "m_LocalPosition": {"x": 0, "y": 1, "z": 0}, "m_Children": [{"ref": 27}]}},
      {"class": "GameObject", "id": 26, "fields": {"m_Name": "Bone3", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 27}}]}},
      {"class": "Transform", "id": 27, "fields": {"m_GameObject": {"ref": 26}, "m_Father": {"ref": 25},
        "m_LocalPosition": {"x": 0, "y": 1, "z": 0}}},
      {"class": "GameObject", "id": 30, "fields": {"m_Name": "Body", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 31}}, {"component": {"ref": 32}}]}},
      {"class": "Transform", "id": 31, "fields": {"m_GameObject": {"ref": 30}, "m_Father": {"ref": 11}}},
      {"class": "SkinnedMeshRenderer", "id": 32, "fields": {"m_GameObject": {"ref": 30}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0,
        "m_Materials": [{"file": "sharedassets0.assets", "ref": 3}],
        "m_Quality": 1, "m_UpdateWhenOffscreen": true,
        "m_Mesh": {"file": "sharedassets0.assets", "ref": 4},
        "m_Bones": [{"ref": 21}, {"ref": 23}, {"ref": 25}, {"ref": 27}], "m_RootBone": {"ref": 21},
        "m_AABB": {"m_Center": {"x": 0, "y": 2, "z": 0}, "m_Extent": {"x": 2, "y": 3, "z": 1}},
        "m_DirtyAABB": false}},
      {"class": "PreloadData", "id": 40, "fields": {"m_Name": "Preloaded assets", "m_Assets": [
        {"file": "sharedassets0.assets", "ref": 3}, {"file": "sharedassets0.assets", "ref": 4},
        {"file": "sharedassets0.assets", "ref": 5}, {"file": "sharedassets0.assets", "ref": 6},
        {"file": "sharedassets0.assets", "ref": 7}, {"file": "sharedassets0.assets", "ref": 8},
        {"file": "sharedassets0.assets", "ref": 9}]}}
    ],
    "assets": [
      {"class": "Shader", "id": 2, "shader": )json" +
           shader + R"json(},
      {"class": "Material", "id": 3, "fields": {"m_Name": "Skin", "m_Shader": {"ref": 2},
        "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 0.9, "g": 0.6, "b": 0.2, "a": 1}}]}}},
      {"class": "Mesh", "id": 4, "fields": {"m_Name": "Strip"}, "mesh": {
        "vertices": [[-0.3, -1.5, 0], [0.3, -1.5, 0], [-0.3, -0.5, 0], [0.3, -0.5, 0], [-0.3, 0.5, 0],
                     [0.3, 0.5, 0], [-0.3, 1.5, 0], [0.3, 1.5, 0], [-0.3, 2.5, 0], [0.3, 2.5, 0]],
        "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1],
                    [0, 0, -1], [0, 0, -1], [0, 0, -1]],
        "subMeshes": [{"indices": [0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 4, 5, 6, 5, 7, 6, 6, 7, 8, 7, 9, 8]}],
        "boneWeights": [
          {"weights": [1, 0, 0, 0], "bones": [0, 0, 0, 0]}, {"weights": [1, 0, 0, 0], "bones": [0, 0, 0, 0]},
          {"weights": [1, 0, 0, 0], "bones": [1, 0, 0, 0]}, {"weights": [1, 0, 0, 0], "bones": [1, 0, 0, 0]},
          {"weights": [1, 0, 0, 0], "bones": [2, 0, 0, 0]}, {"weights": [1, 0, 0, 0], "bones": [2, 0, 0, 0]},
          {"weights": [1, 0, 0, 0], "bones": [3, 0, 0, 0]}, {"weights": [1, 0, 0, 0], "bones": [3, 0, 0, 0]},
          {"weights": [1, 0, 0, 0], "bones": [3, 0, 0, 0]}, {"weights": [1, 0, 0, 0], "bones": [3, 0, 0, 0]}],
        "bindPoses": [[1, 0, 0, 0, 0, 1, 0, 1.5, 0, 0, 1, 0, 0, 0, 0, 1],
                      [1, 0, 0, 0, 0, 1, 0, 0.5, 0, 0, 1, 0, 0, 0, 0, 1],
                      [1, 0, 0, 0, 0, 1, 0, -0.5, 0, 0, 1, 0, 0, 0, 0, 1],
                      [1, 0, 0, 0, 0, 1, 0, -1.5, 0, 0, 1, 0, 0, 0, 0, 1]]}},
      {"class": "AnimationClip", "id": 5, "fields": {"m_Name": "Idle"}, "clip": {"sampleRate": 30, "loop": true,
        "curves": [{"path": "Bone0/Bone1", "property": "position", "keys": [
          {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
          {"time": 1, "value": [0.4, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
         {"path": "Bone0/Bone1/Bone2/Bone3", "property": "position", "keys": [
          {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
          {"time": 1, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
      {"class": "AnimationClip", "id": 6, "fields": {"m_Name": "Wave"}, "clip": {"sampleRate": 30, "loop": true,
        "curves": [{"path": "Bone0/Bone1", "property": "position", "keys": [
          {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
          {"time": 1, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
         {"path": "Bone0/Bone1/Bone2/Bone3", "property": "position", "keys": [
          {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
          {"time": 1, "value": [1, 1.2, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
      {"class": "Avatar", "id": 7, "fields": {"m_Name": "Hero Avatar"}, "avatar": {"bones": [
        {"path": "Bone0", "position": [0, -1.5, 0]}, {"path": "Bone0/Bone1", "position": [0, 1, 0]},
        {"path": "Bone0/Bone1/Bone2", "position": [0, 1, 0]},
        {"path": "Bone0/Bone1/Bone2/Bone3", "position": [0, 1, 0]}]}},
      {"class": "AnimatorController", "id": 8,
       "fields": {"m_Name": "Hero", "m_AnimationClips": [{"ref": 5}, {"ref": 6}]},
       "controller": {"parameters": [{"name": "Speed", "type": "float", "default": 0}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
          {"name": "Idle", "clip": 0, "loop": true, "transitions": [
            {"to": "Wave", "duration": 0.25, "fixedDuration": true,
             "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]}]},
          {"name": "Wave", "clip": 1, "loop": true}]}]}},
      {"class": "MonoScript", "id": 9, "fields": {"m_Name": "WaveAtFrameTen", "m_ClassName": "WaveAtFrameTen",
        "m_Namespace": "Game", "m_AssemblyName": "AnimatorFramesTests.dll"}}
    ]
  }]
})json";
}

// A segment with flat tangents from v0 at 0 to v1 at `length`, at t.
float Flat(float v0, float v1, float length, float t)
{
    // Scaling the time to 0..1 is enough because both tangents are zero; other tangents would also
    // have to be scaled by the length.
    const float u = t / length;
    // The cubic Hermite curve with both tangent terms gone. Idle's Bone1 at 0.25 s: 3 * 0.0625 - 2
    // * 0.015625 = 0.15625, times 0.4 gives x = 0.0625.
    return v0 + (v1 - v0) * (3.0f * u * u - 2.0f * u * u * u);
}

// The clips' bones at their times (looping over their 1 s).
float IdleBone1X(float t) { return Flat(0.0f, 0.4f, 1.0f, std::fmod(t, 1.0f)); }
// Serves both coordinates of Bone3: x runs from 0 to 1 and y from 1 to 1.2. At exactly 1 s the
// remainder is 0, so the clip is back at its first key.
float WaveBone3(float from, float to, float t) { return Flat(from, to, 1.0f, std::fmod(t, 1.0f)); }

// Collects a mismatch as text instead of failing at once, so that one run in the child process
// reports every value that is off.
void Expect(std::vector<std::string>& problems, const char* what, int frame, float actual, float expected)
{
    // The comparison is false for a NaN, so a NaN falls through and is reported as a problem too.
    if (std::fabs(actual - expected) <= 1e-4f)
        return;
    // Long enough for the short labels used here; snprintf cuts a longer line instead of
    // overrunning the buffer.
    char line[160];
    std::snprintf(line, sizeof(line), "frame %d, %s: %.6f, expected %.6f", frame, what, double(actual),
                  double(expected));
    problems.push_back(line);
}

// The bones of frame `frame` (from 1) against the clips and the transition's blend at its times:
// Idle has played since the first frame, Wave and the transition since the frame that set Speed.
void CheckFrame(int frame, std::vector<std::string>& problems)
{
    // Comes before any indexing: if the run ended early or the script never ran, the missing frame
    // is reported as a problem and the vector isn't read past its end.
    if (int(g_Frames.size()) < frame)
    {
        problems.push_back("frame " + std::to_string(frame) + " was not recorded");
        return;
    }
    // The time each clip has played at this frame, in seconds; the looping is left to the clip
    // functions.
    float idle = 0.0f;
    float wave = 0.0f;
    // The frame's own delta is included, since the record was taken after that frame's animation
    // had advanced.
    for (int i = 1; i <= frame; ++i)
    {
        idle += g_Frames[size_t(i - 1)].deltaTime;
        // The frame that sets Speed starts the transition but adds no time to it, so Wave's clock
        // begins with frame 11. For frame 14 it holds the deltas of frames 11 to 14.
        if (i > kSpeedFrame)
            wave += g_Frames[size_t(i - 1)].deltaTime;
    }
    // The blend is linear in time and stays at 1 once the transition is over. With 0.1 s elapsed,
    // 0.1 / 0.25 gives Wave a weight of 0.4 and leaves Idle 0.6.
    const float w = frame <= kSpeedFrame ? 0.0f : std::fmin(wave / kTransition, 1.0f);
    const FrameRecord& record = g_Frames[size_t(frame - 1)];
    // Wave holds Bone1 at x = 0, so its share drops out and Idle's sway fades with the remaining
    // weight.
    Expect(problems, "Bone1 x", frame, record.bone1.x, (1.0f - w) * IdleBone1X(idle));
    // Both clips keep this at 1, so no weight can change it; a different value would point to
    // weights that don't add up to 1.
    Expect(problems, "Bone1 y", frame, record.bone1.y, 1.0f);
    // Idle holds Bone3 at x = 0, which leaves Wave's share alone.
    Expect(problems, "Bone3 x", frame, record.bone3.x, w * WaveBone3(0.0f, 1.0f, wave));
    // Idle's share is its constant height 1 times its weight. At a weight of 0.5 with Wave at 1.1,
    // the sum is 0.5 + 0.55 = 1.05.
    Expect(problems, "Bone3 y", frame, record.bone3.y, (1.0f - w) + w * WaveBone3(1.0f, 1.2f, wave));
}

// Runs inside the child process and ends it itself, so control isn't expected back in the test.
void RunAnimatorFrames()
{
    std::vector<std::string> problems;
    // This call boots and runs the project, and the behaviour fills g_Frames along the way. It has
    // to come before the CheckFrame calls, which would otherwise find no records.
    CheckLastFrameWithGolden(Project(), kGolden, kFrames, problems);
    // Before Speed changes, inside the transition, and after it.
    for (const int frame : {6, kSpeedFrame + 4, 26})
        CheckFrame(frame, problems);
    // The text has to match the pattern the test expects from the child.
    ReportProblemsAndExit(problems, "animator frames checked");
}

TEST(VorunAnimatorFrames, ASkinnedCharacterPlaysItsControllerThroughATransitionAScriptStarts)
{
    // In this style the child runs the test binary afresh instead of continuing from a fork, so
    // the engine's globals and g_Frames start out empty.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two conditions must hold: exit code 0, and an error output that ends with this line. A crash
    // or a reported problem fails the test without taking the other tests down.
    EXPECT_EXIT(RunAnimatorFrames(), testing::ExitedWithCode(0), "animator frames checked\n$");
}
} // namespace VorunAnimatorFramesTests
