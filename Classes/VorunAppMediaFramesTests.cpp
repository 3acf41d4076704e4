// The app's voice-over library and image-sequence players over the real loop: a written scene
// with Demo.AudioClipLibrary (three clips, two of them named alike) and four
// Demo.ImageSequencePlayer components (folder loads at 12.5 and 25 frames a second with a
// driven audio clip, a list load of three names, one frame given by the director), booted on
// the OpenGL ES device and the scripted clock in a child process (a death test). A test
// director keeps what each frame shows and the checks follow the players' rules.
#include "Classes/BundleBootTestSupport.h"
#include "Managed/EngineApi/audio/AudioModuleClip.h"
#include "Managed/EngineApi/audio/AudioModuleSource.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/AudioClipLibrary.h"
#include "Samples/Demo/Scripts/ImageSequencePlayer.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace VorunAppMediaFramesTests
{
// Builds a project as JSON text with its sounds and images, runs it for a set number of frames and
// compares what was recorded with fixed expectations. RunMediaFrames gives the order: inputs,
// bundle, run, checks. MediaDirector runs inside the booted scene and passes its observations to
// CheckFacts and CheckSequences through the globals of this namespace, which works because the run
// and the checks share one process. Failed checks add a line to a list instead of stopping, so one
// run reports them together. The ids, names and rates in Project are tied to the expected values
// in the checks.
constexpr char kScriptAssembly[] = "AppMediaFramesTests.dll";
// The run has to outlast the 0.4 s delay of Slow and the whole pass of Fast, because
// CheckSequences takes the last frame as Fast's end state.
constexpr int kFrames = 40;

// One frame as the director saw it: the game time and each player's frame index and progress.
struct Seen
{
    float time;
    // Keyed by the names in kPlayers; the checks read with at(), so each frame must hold an entry
    // for the names they ask for.
    std::map<std::string, int> frameIndex;
    // Holds 0 for a player with at most one frame, so no value that is not finite gets in here.
    std::map<std::string, float> progress;
};
// One entry for each Update of the director, in order of time; the searches for a first change
// rely on that order.
std::vector<Seen> g_Frames;
// Observations as text under a name that CheckFacts repeats letter for letter.
std::map<std::string, std::string> g_Facts;
// Game time at the director's Start; the time of a first frame change is measured from here.
float g_StartTime = 0;
int g_Updates = 0;
// Stays -1 when the callback never comes, which the check for fewer than 6 updates reports as
// well.
int g_LoadedAtUpdate = -1;
} // namespace VorunAppMediaFramesTests

namespace Managed::AppMediaFrames
{
using namespace Managed::VorunEngine;
using Demo::AudioClipLibrary;
using Demo::ImageSequencePlayer;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
// The name must be that of an object in the scene with this component, as the result of the search
// is used directly.
ImageSequencePlayer* Player(const char* name)
{
    return GameObject::Find(Text(name))->GetComponent<ImageSequencePlayer>();
}
// These must match the object names that Project writes.
constexpr const char* kPlayers[] = {"Slow", "Fast", "Listed", "Single"};

// Awake hooks the load callback, Start makes the calls whose results are fixed at once, and Update
// samples the players in each frame.
struct MediaDirector : MonoBehaviour
{
    // Keeps how many updates the director had counted when the list load reported its end.
    void Loaded() { VorunAppMediaFramesTests::g_LoadedAtUpdate = VorunAppMediaFramesTests::g_Updates; }

    void Awake()
    {
        // The delegate is put together by hand: a new Action object gets this director as its
        // target and Loaded as its method. Awake is the place for it, since the Awake calls of a
        // scene come before its first Start, so the callback is set before a load begun at Start
        // can end.
        auto* call = reinterpret_cast<System::Action*>(torvic_object_new(TorvicClassOf<System::Action>()));
        call->m_target = this;
        call->method = TorvicMethodOf<&MediaDirector::Loaded>();
        Player("Listed")->onLoaded = call;
    }

    void Start()
    {
        VorunAppMediaFramesTests::g_StartTime = Time::get_time();
        AudioClipLibrary* library = AudioClipLibrary::Instance;
        // Two clips are named Step, one of 0.25 s and one of 0.5 s. The expected fact is 50 cs, so
        // the later one in the library's list has to win.
        library->PlayClip(Text("Step"));
        AudioClip* playing = library->source->get_clip();
        // The length is what tells the two clips of the same name apart. Rounding to hundredths of
        // a second gives a stable text: 0.5 s becomes 50, 0.25 s would become 25.
        VorunAppMediaFramesTests::g_Facts["played"] =
            TorvicStringToUtf8(playing->get_name()) + " of " +
            std::to_string(static_cast<int>(std::lround(playing->get_length() * 100))) + " cs";
        // A name the library does not know must leave the source's clip as it was, so the same
        // text is expected again.
        library->PlayClip(Text("Nothing"));
        VorunAppMediaFramesTests::g_Facts["after an unknown name"] =
            TorvicStringToUtf8(library->source->get_clip()->get_name()) + " of " +
            std::to_string(static_cast<int>(std::lround(library->source->get_clip()->get_length() * 100))) + " cs";
        // The pitch is the ratio of the picture rate to the clip's own rate: 12.5 / 25 gives 0.5
        // for Slow and 25 / 25 gives 1 for Fast. std::to_string writes six decimals, hence
        // 0.500000 in the expected facts.
        for (const char* name : {"Slow", "Fast"})
            VorunAppMediaFramesTests::g_Facts[std::string(name) + " pitch"] =
                std::to_string(Player(name)->audioSource->get_pitch());
        // The list load is spread over several updates, so it must still be going on here.
        VorunAppMediaFramesTests::g_Facts["Listed plays while loading"] =
            Player("Listed")->IsLoading() ? "loading" : "not loading";
        ImageSequencePlayer* single = Player("Single");
        // Single loads nothing itself and borrows the first frame of Slow, so Slow's frames array
        // must be there by now.
        auto* one = System::Collections::Generic::TorvicNewArrayOf<Texture2D*>(1);
        TorvicArrayAt(one, 0) = TorvicArrayAt(Player("Slow")->frames, 0);
        single->SetFrames(one, false);
        // With one frame the progress is expected not to be a finite number; Update therefore asks
        // for it only above one frame.
        VorunAppMediaFramesTests::g_Facts["single progress finite"] =
            std::isfinite(single->Progress()) ? "finite" : "not finite";
    }

    void Update()
    {
        ++VorunAppMediaFramesTests::g_Updates;
        VorunAppMediaFramesTests::Seen seen{Time::get_time(), {}, {}};
        for (const char* name : kPlayers)
        {
            ImageSequencePlayer* player = Player(name);
            seen.frameIndex[name] = player->FrameIndex();
            // Guards the record against the value that Start shows for a single frame.
            seen.progress[name] = player->FrameCount() > 1 ? player->Progress() : 0.0f;
        }
        VorunAppMediaFramesTests::g_Frames.push_back(seen);
        ImageSequencePlayer* listed = Player("Listed");
        // Not loading is also true of a player that has not begun, so the count of three is needed
        // too. The third name is no texture but still counts as loaded. The last condition writes
        // the fact once.
        if (!listed->IsLoading() && listed->LoadedCount() == 3 &&
            VorunAppMediaFramesTests::g_Facts.count("listed frames") == 0)
        {
            std::string frames;
            for (int32_t k = 0; k < listed->FrameCount(); ++k)
            {
                Texture2D* frame = TorvicArrayAt(listed->frames, k);
                // An empty slot becomes a dash, so the place of the missing frame stays visible:
                // f0 f1 -.
                frames += (k > 0 ? " " : "") + (frame != nullptr ? TorvicStringToUtf8(frame->get_name()) : "-");
            }
            VorunAppMediaFramesTests::g_Facts["listed frames"] = frames;
        }
    }
};

// Assembly, namespace and class name here must equal those of MonoScript 22 in Project, by which
// the scene finds the class. Awake, Start and Update are engine messages found by name; Loaded is
// the method that Awake binds.
TORVIC_CLASS(VorunAppMediaFramesTests::kScriptAssembly, MediaDirector, MonoBehaviour, "Game", "MediaDirector",
             kTorvicTypePublic)
{
    Method<&MediaDirector::Awake>("Awake", kTorvicMethodPrivate);
    Method<&MediaDirector::Start>("Start", kTorvicMethodPrivate);
    Method<&MediaDirector::Update>("Update", kTorvicMethodPrivate);
    Method<&MediaDirector::Loaded>("Loaded", kTorvicMethodPrivate);
}
} // namespace Managed::AppMediaFrames

namespace VorunAppMediaFramesTests
{
// A game object with a transform, an audio source and the behaviour of that script with its
// fields; ids id to id + 3.
std::string SourceObject(int id, const char* name, int script, const std::string& fields)
{
    const std::string self = std::to_string(id);
    // Starts with a comma because each object is appended to a list that already has entries. The
    // caller's fields get their own leading comma only when there are some, so the Director with
    // none still gives valid JSON.
    return ",\n{\"class\": \"GameObject\", \"id\": " + self + ", \"fields\": {\"m_Name\": \"" + name +
           "\", \"m_IsActive\": true, \"m_Component\": [{\"component\": {\"ref\": " + std::to_string(id + 1) +
           "}}, {\"component\": {\"ref\": " + std::to_string(id + 2) +
           "}}, {\"component\": {\"ref\": " + std::to_string(id + 3) +
           "}}]}},\n{\"class\": \"Transform\", \"id\": " + std::to_string(id + 1) +
           ", \"fields\": {\"m_GameObject\": {\"ref\": " + self +
           "}}},\n{\"class\": \"AudioSource\", \"id\": " + std::to_string(id + 2) +
           ", \"fields\": {\"m_GameObject\": {\"ref\": " + self +
           "}}},\n{\"class\": \"MonoBehaviour\", \"id\": " + std::to_string(id + 3) +
           ", \"fields\": {\"m_GameObject\": {\"ref\": " + self +
           "}, \"m_Enabled\": 1, \"m_Script\": {\"file\": \"sharedassets0.assets\", \"ref\": " +
           std::to_string(script) + "}" + (fields.empty() ? "" : ", " + fields) + "}}";
}

// The id must be the one given to SourceObject, since id + 2 is the audio source of that same
// object.
std::string PlayerFields(int id, const std::string& fields)
{
    return "\"target\": 1, \"audioSource\": {\"ref\": " + std::to_string(id + 2) + "}, " + fields;
}

// Ids of the MonoScript entries in sharedassets0.assets. Scene ids are counted apart, so script 20
// and the scene object 20 (Slow) do not clash: the reference names the file.
constexpr int kLibraryScript = 20;
constexpr int kPlayerScript = 21;
constexpr int kDirectorScript = 22;

std::string Project()
{
    // Clip 5 is the longer Step; its rate of 25 is what the players' pitches are measured against.
    const std::string clip = R"("audioClip": {"file": "sharedassets0.assets", "ref": 5}, "audioFramesPerSecond": 25)";
    // Each object takes four ids, so steps of ten leave room.
    std::string objects =
        SourceObject(
            10, "Voice", kLibraryScript,
            R"("clips": [{"file": "sharedassets0.assets", "ref": 3}, {"file": "sharedassets0.assets", "ref": 4},
                                  {"file": "sharedassets0.assets", "ref": 5}])") +
        SourceObject(
            20, "Slow", kPlayerScript,
            PlayerFields(20,
                         R"("folder": "Flip", "framesPerSecond": 12.5, "startDelay": 0.4, "withAudio": 1, )" + clip)) +
        SourceObject(30, "Fast", kPlayerScript,
                     PlayerFields(30, R"("folder": "Flip", "framesPerSecond": 25, "withAudio": 1, )" + clip)) +
        SourceObject(
            40, "Listed", kPlayerScript,
            PlayerFields(40,
                         R"("useFrameList": 1, "playAfterLoad": 0, "frameNames": ["Flip/f0", "Flip/f1", "Voice"])")) +
        SourceObject(50, "Single", kPlayerScript, PlayerFields(50, R"("loadOnStart": 0)")) +
        SourceObject(60, "Director", kDirectorScript, "");
    std::string textures;
    // Ids 50 to 52 are what the ResourceManager entries flip/f0 to flip/f2 point to, and the image
    // names are the files WriteInputs makes.
    for (int k = 0; k < 3; ++k)
        textures += ",\n{\"class\": \"Texture2D\", \"id\": " + std::to_string(50 + k) +
                    ", \"fields\": {\"m_Name\": \"f" + std::to_string(k) + "\"}, \"texture\": {\"image\": \"f" +
                    std::to_string(k) + ".png\"}}";
    // The lists of assembly names and types have six entries each and must grow together. The
    // container's voice entry is a TextAsset on purpose: the list load of Voice finds a resource
    // of the wrong type and leaves an empty frame.
    return std::string(R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "MonoManager", "fields": {
      "m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll", "VorunEngine.AudioModule.dll",
                          "VorunEngine.UI.dll", "Assembly-CSharp.dll", ")json") +
           kScriptAssembly + R"json("],
      "m_AssemblyTypes": [0, 2, 2, 0, 0, 0]}},
    {"class": "ResourceManager", "fields": {"m_Container": [
      {"first": "flip/f0", "second": {"file": "globalgamemanagers.assets", "ref": 50}},
      {"first": "flip/f1", "second": {"file": "globalgamemanagers.assets", "ref": 51}},
      {"first": "flip/f2", "second": {"file": "globalgamemanagers.assets", "ref": 52}},
      {"first": "voice", "second": {"file": "globalgamemanagers.assets", "ref": 60}}]}}
  ],
  "globalAssets": [
    {"class": "TextAsset", "id": 60, "fields": {"m_Name": "voice", "m_Script": "not a texture"}})json" +
           textures + R"json(
  ],
  "scenes": [{
    "path": "Assets/Scenes/Media.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}, {"component": {"ref": 4}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_ClearFlags": 2}},
      {"class": "AudioListener", "id": 4, "fields": {"m_GameObject": {"ref": 1}}})json" +
           objects + R"json(
    ],
    "assets": [
      {"class": "AudioClip", "id": 3, "fields": {"m_Name": "Intro"}, "audio": {"file": "intro.wav"}},
      {"class": "AudioClip", "id": 4, "fields": {"m_Name": "Step"}, "audio": {"file": "short.wav"}},
      {"class": "AudioClip", "id": 5, "fields": {"m_Name": "Step"}, "audio": {"file": "long.wav"}},
      {"class": "MonoScript", "id": 20, "fields": {"m_Name": "AudioClipLibrary", "m_ClassName": "AudioClipLibrary",
        "m_Namespace": "Demo", "m_AssemblyName": "Assembly-CSharp.dll"}},
      {"class": "MonoScript", "id": 21, "fields": {"m_Name": "ImageSequencePlayer",
        "m_ClassName": "ImageSequencePlayer", "m_Namespace": "Demo", "m_AssemblyName": "Assembly-CSharp.dll"}},
      {"class": "MonoScript", "id": 22, "fields": {"m_Name": "MediaDirector", "m_ClassName": "MediaDirector",
        "m_Namespace": "Game", "m_AssemblyName": ")json" +
           kScriptAssembly + R"json("}}
    ]
  }]
})json";
}

// Must run before the bundle is built, as Project refers to these files by name.
void WriteInputs(const ScopedTemporaryDirectory& folder)
{
    constexpr int kRate = 48000;
    const struct
    {
        const char* file;
        double seconds;
    } sounds[] = {{"intro.wav", 0.1}, {"short.wav", 0.25}, {"long.wav", 0.5}};
    for (const auto& sound : sounds)
    {
        // A constant level will do, since the checks look at length alone: 0.25 s at 48000 a
        // second is 12000 samples of one channel.
        const std::vector<float> samples(static_cast<size_t>(sound.seconds * kRate), 0.1f);
        const std::vector<unsigned char> wav =
            FMOD::test::EncodeWav(samples, 1, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        std::ofstream(folder / sound.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    for (int k = 0; k < 3; ++k)
    {
        std::string error;
        // Gives 0, 80 and 160, which fit a byte; the 16 bytes are four for each of the 2 by 2
        // pixels.
        const uint8_t shade = static_cast<uint8_t>(80 * k);
        if (!WritePNG(folder / ("f" + std::to_string(k) + ".png"), 2, 2, std::vector<uint8_t>(16, shade), error))
            ReportProblemsAndExit({"the frame images: " + error}, "");
    }
}

// The time of the first frame at which the player's frame index left 0; -1 when it did not.
float FirstAdvance(const std::string& player)
{
    for (const Seen& seen : g_Frames)
        if (seen.frameIndex.at(player) != 0)
            return seen.time;
    // After the start time is taken off, this stays below 0 and so fails the lower bounds in
    // CheckSequences.
    return -1;
}

void CheckFacts(std::vector<std::string>& problems)
{
    const std::map<std::string, std::string> facts = {
        {"played", "Step of 50 cs"},
        {"after an unknown name", "Step of 50 cs"},
        {"Slow pitch", "0.500000"},
        {"Fast pitch", "1.000000"},
        {"Listed plays while loading", "loading"},
        {"single progress finite", "not finite"},
        {"listed frames", "f0 f1 -"},
    };
    // A fact never recorded reads as empty text here and is reported, since no expected text is
    // empty.
    for (const auto& [what, expected] : facts)
        if (g_Facts[what] != expected)
            problems.push_back(what + ": " + g_Facts[what] + ", not " + expected);
}

void CheckSequences(const std::string& log, std::vector<std::string>& problems)
{
    // Play(0.4) at 12.5 frames a second starts its timer at 0.08 - 0.4: the first frame change
    // comes 0.4 s after a change without delay would, which at 25 frames a second is at once.
    // The players' first update falls in their start frame, so the delay shows within two frames.
    const float slow = FirstAdvance("Slow") - g_StartTime;
    const float fast = FirstAdvance("Fast") - g_StartTime;
    // Written as a negated range so that a player that never advanced fails too.
    if (!(fast >= 0 && fast <= 0.07f))
        problems.push_back("the undelayed player first changed frame after " + std::to_string(fast) + " s");
    if (!(slow >= 0.4f - 0.07f && slow <= 0.4f + 0.07f))
        problems.push_back("the delayed player first changed frame after " + std::to_string(slow) + " s");
    float most = 0;
    for (const Seen& seen : g_Frames)
        most = std::max(most, seen.progress.at("Fast"));
    // The last frame must give exactly 1. The maximum over the run is needed because the player
    // passes through that frame and then goes back to 0.
    if (most != 1.0f)
        problems.push_back("the progress reached " + std::to_string(most));
    // Without looping, the fast player ends back at frame 0 and stays.
    if (g_Frames.empty() || g_Frames.back().frameIndex.at("Fast") != 0)
        problems.push_back("the fast player did not end at frame 0");
    // Seven updates of the player at least; the director's own count trails it by one when the
    // player's update runs first in a frame, which the engine leaves open.
    if (g_LoadedAtUpdate < 6)
        problems.push_back("the list load of three names completed after " + std::to_string(g_LoadedAtUpdate) +
                           " updates");
    // The second line ends in a space and a line break, which proves that nothing was named as
    // found. The break added to the log lets a match at its very end count.
    for (const char* line :
         {"AudioClipLibrary: play Step found Step (VorunEngine.AudioClip)", "AudioClipLibrary: play Nothing found \n"})
        if ((log + "\n").find(line) == std::string::npos)
            problems.push_back(std::string("not logged: ") + line);
}

void RunMediaFrames()
{
    ScopedTemporaryDirectory folder;
    WriteInputs(folder);
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    std::vector<std::string> problems;
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    // Only the run is captured, because CheckSequences searches this text for the library's lines.
    testing::internal::CaptureStdout();
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), kFrames);
    const std::string log = testing::internal::GetCapturedStdout();
    if (!run.succeeded)
        problems.push_back("the run failed");
    // The checks run even after a failed run, so the report also shows how far the scene came.
    CheckFacts(problems);
    CheckSequences(log, problems);
    // The log goes in only beside a real problem; added without one, it would itself turn a good
    // run into a failure.
    if (!problems.empty())
        problems.push_back("log:\n" + log);
    ReportProblemsAndExit(problems, "media checked");
}

TEST(VorunAppMediaFrames, ClipsPlayByNameAndSequencesStepAtTheirRatesAndPitches)
{
    // In this style the child starts the test program anew instead of going on from a fork, so it
    // inherits no threads. The globals are filled in the child, so the checks have to run there as
    // well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunMediaFrames(), testing::ExitedWithCode(0), "media checked\n$");
}
} // namespace VorunAppMediaFramesTests
