// The app's scene loader over the real loop: a written build of a base scene "Flow" (a canvas
// with the full-screen fade image, Demo.SceneLoader, the timer service and a test director) and
// three content scenes "Model", "Guide" and "Finish", booted on the OpenGL ES device and the
// scripted clock in a child process (a death test). The director loads "Model", then "Guide" over
// it, asks to unload "Model" again, then loads "Finish" and, 0.46 s later, "Guide" once more; every
// frame's fade alpha and loaded scenes are checked against the loader's times.
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/SceneLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace VorunAppSceneLoaderFramesTests
{
constexpr char kScriptAssembly[] = "AppSceneLoaderFramesTests.dll";
constexpr int kFrames = 220;

struct Seen
{
    float time;
    float fade;
    bool model, guide, finish;
};
std::vector<Seen> g_Frames;
std::vector<std::pair<std::string, float>> g_Loaded;
} // namespace VorunAppSceneLoaderFramesTests

namespace Managed::AppSceneLoaderFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;
using SceneManagement::SceneManager;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

struct LoaderDirector : MonoBehaviour
{
    int32_t step;

    template <auto Method> System::Action* Call()
    {
        auto* call = reinterpret_cast<System::Action*>(torvic_object_new(TorvicClassOf<System::Action>()));
        call->m_target = this;
        call->method = TorvicMethodOf<Method>();
        return call;
    }
    void ModelLoaded() { VorunAppSceneLoaderFramesTests::g_Loaded.emplace_back("Model", Time::get_time()); }
    void GuideLoaded() { VorunAppSceneLoaderFramesTests::g_Loaded.emplace_back("Guide", Time::get_time()); }
    void Unloaded() { VorunAppSceneLoaderFramesTests::g_Loaded.emplace_back("unloaded", Time::get_time()); }
    void FinishLoaded() { VorunAppSceneLoaderFramesTests::g_Loaded.emplace_back("Finish", Time::get_time()); }
    void GuideLoadedAgain() { VorunAppSceneLoaderFramesTests::g_Loaded.emplace_back("Guide again", Time::get_time()); }

    void Update()
    {
        const float now = Time::get_time();
        SceneLoader* loader = SceneLoader::Instance;
        const float times[] = {0.5f, 2.0f, 4.0f, 5.0f, 5.46f};
        if (step < 5 && now >= times[step])
        {
            const int32_t at = step++;
            if (at == 0)
                loader->LoadScene(Text("Model"), Call<&LoaderDirector::ModelLoaded>());
            else if (at == 1)
                loader->LoadScene(Text("Guide"), Call<&LoaderDirector::GuideLoaded>());
            else if (at == 2)
                loader->UnloadScene(Text("Model"), Call<&LoaderDirector::Unloaded>());
            else if (at == 3)
                loader->LoadScene(Text("Finish"), Call<&LoaderDirector::FinishLoaded>());
            else
                loader->LoadScene(Text("Guide"), Call<&LoaderDirector::GuideLoadedAgain>());
        }
        VorunAppSceneLoaderFramesTests::g_Frames.push_back(
            {now, loader->fadeImage->get_color().a, SceneManager::GetSceneByName(Text("Model")).get_isLoaded(),
             SceneManager::GetSceneByName(Text("Guide")).get_isLoaded(),
             SceneManager::GetSceneByName(Text("Finish")).get_isLoaded()});
    }
};

TORVIC_CLASS(VorunAppSceneLoaderFramesTests::kScriptAssembly, LoaderDirector, MonoBehaviour, "Game", "LoaderDirector",
             kTorvicTypePublic)
{
    Field("step", &LoaderDirector::step, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&LoaderDirector::Update>("Update", kTorvicMethodPrivate);
    Method<&LoaderDirector::ModelLoaded>("ModelLoaded", kTorvicMethodPrivate);
    Method<&LoaderDirector::GuideLoaded>("GuideLoaded", kTorvicMethodPrivate);
    Method<&LoaderDirector::Unloaded>("Unloaded", kTorvicMethodPrivate);
    Method<&LoaderDirector::FinishLoaded>("FinishLoaded", kTorvicMethodPrivate);
    Method<&LoaderDirector::GuideLoadedAgain>("GuideLoadedAgain", kTorvicMethodPrivate);
}
} // namespace Managed::AppSceneLoaderFrames

namespace VorunAppSceneLoaderFramesTests
{
constexpr int kImageScript = 3;
constexpr int kLoaderScript = 20, kTimerScript = 21;
constexpr int kDirectorScript = 30;

std::string Project()
{
    const std::vector<UIElement> elements = {
        {10, "Fade", 2, {}, 0, 0, 160, 240, {{kImageScript, R"("m_Color": {"r": 0, "g": 0, "b": 0, "a": 1})"}}}};
    UIProjectExtras extras;
    extras.assemblies = {"PluginScripts.dll", "Assembly-CSharp.dll", kScriptAssembly};
    extras.objects = SceneObject(200, "Loader", {}, {{kLoaderScript, R"("fadeImage": {"ref": 13})"}}) +
                     SceneObject(210, "Timers", {}, {{kTimerScript, ""}}) +
                     SceneObject(220, "Director", {}, {{kDirectorScript, ""}});
    const std::string assets = AppScripts(kLoaderScript, {"SceneLoader", "TimerService"}) +
                               MonoScriptJson(kDirectorScript, "LoaderDirector", "Game", kScriptAssembly);
    std::string project = UIProject({11}, elements, assets, extras);
    const std::string base = "Assets/Scenes/Graphics.vorun";
    project.replace(project.find(base), base.size(), "Assets/Scenes/Flow.vorun");
    const size_t end = project.rfind("}]");
    return project.insert(end + 1, ContentScene("Model") + ContentScene("Guide") + ContentScene("Finish"));
}

float FirstTime(float after, const std::function<bool(const Seen&)>& holds)
{
    for (const Seen& seen : g_Frames)
        if (seen.time > after && holds(seen))
            return seen.time;
    return -1;
}

const Seen& At(float time) { return FrameAt(g_Frames, time); }

float LoadedAt(const std::string& what)
{
    for (const auto& [name, time] : g_Loaded)
        if (name == what)
            return time;
    return -1;
}

void CheckLoads(const std::string& log, std::vector<std::string>& problems)
{
    // The first load has nothing to unload: no fade in; the base scene's own load faded nothing
    // out, so the image stays opaque until the model's callback, then fades out after 0.1 s.
    const float model = LoadedAt("Model");
    const float cleared = FirstTime(0.0f, [](const Seen& s) { return s.fade < 1.0f; });
    const float transparent = FirstTime(0.0f, [](const Seen& s) { return s.fade == 0.0f; });
    if (!(model > 0.5f && model < 0.8f))
        problems.push_back("the model scene's callback ran at " + std::to_string(model));
    if (!(cleared - model >= 0.1f && cleared - model < 0.25f) ||
        !(transparent - model > 0.55f && transparent - model < 0.8f))
        problems.push_back("the image faded out from " + std::to_string(cleared) + " to " +
                           std::to_string(transparent));
    // Loading the guide over the model: fade in over 0.3 s, the model unloaded at 0.4 s, the guide's
    // load started at 0.5 s and its callback, then the fade out.
    const float opaque = FirstTime(2.0f, [](const Seen& s) { return s.fade == 1.0f; });
    const float unloaded = FirstTime(2.0f, [](const Seen& s) { return !s.model; });
    const float guide = LoadedAt("Guide");
    if (!(opaque - 2.0f > 0.25f && opaque - 2.0f < 0.45f))
        problems.push_back("the image was opaque again at " + std::to_string(opaque));
    if (!(unloaded - 2.0f >= 0.4f && unloaded - 2.0f < 0.5f))
        problems.push_back("the model scene was unloaded at " + std::to_string(unloaded));
    if (!(guide - 2.0f >= 0.5f && guide - 2.0f < 0.8f) || FirstTime(guide, [](const Seen& s) { return s.guide; }) < 0)
        problems.push_back("the guide scene's callback ran at " + std::to_string(guide));
    const float guideCleared = FirstTime(guide, [](const Seen& s) { return s.fade < 1.0f; });
    if (!(guideCleared - guide >= 0.1f && guideCleared - guide < 0.25f))
        problems.push_back("the image faded out after the guide at " + std::to_string(guideCleared));
    // Unloading a scene that is not loaded only logs; its callback waits.
    if (LogLines(log, "SceneLoader: not loaded: ") != std::vector<std::string>{"Model", "Guide"} ||
        LoadedAt("unloaded") >= 0)
        problems.push_back("the unload of an unloaded scene was not only logged");
    // A load asked for while the previous one waits for its timer: each loads its own scene with
    // its own callback. "Guide" is unloaded at 5.4 s, so the second request's unload only logs;
    // "Finish" loads at 5.5 s and "Guide" again at 5.96 s.
    const float finish = LoadedAt("Finish");
    const float again = LoadedAt("Guide again");
    if (!(finish - 5.0f >= 0.5f && finish - 5.0f < 0.8f) || !(again - 5.46f >= 0.5f && again - 5.46f < 0.8f) ||
        !At(7.0f).finish || !At(7.0f).guide)
        problems.push_back("the close loads ran at " + std::to_string(finish) + " and " + std::to_string(again));
    if (LogLines(log, "SceneLoader: loading ") != std::vector<std::string>{"Model", "Guide", "Finish", "Guide"})
        problems.push_back("the loads were not logged in order");
}

void RunSceneLoaderFrames() { RunFlowScene(Project(), "", kFrames, "scene loader checked", CheckLoads); }

TEST(VorunAppSceneLoaderFrames, ScenesLoadAdditivelyBehindTheFadeAtTheLoadersTimes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunSceneLoaderFrames(), testing::ExitedWithCode(0), "scene loader checked\n$");
}
} // namespace VorunAppSceneLoaderFramesTests
