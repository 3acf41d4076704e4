// A tween component on the engine itself: the engine's script behaviour, its messages, its
// coroutines (the start delay waited by name) and its transforms, frame by frame on the test clock;
// the screen texture on the engine's screen size and textures.
#include "Managed/PluginScripts/TweenEngine.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace TweenEngineEngineTests
{
using namespace Managed;

// Scripts read the time manager, the coroutines' waits the test clock; both step 0.02 s a frame
// (the manager at its default step, whatever the real clock does).
class TweenEngineOnTheEngineTest : public MonoBehaviourTest
{
  protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        m_Time = &Make<TimeManager>();
        SetManagerPtrInContext(kTimeManager, m_Time);
        torvic_class_init(TorvicClassOf<TweenEngine>());
        TweenEngine::registry->Clear();
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kTimeManager, nullptr);
        MonoBehaviourTest::TearDown();
    }
    void Frame()
    {
        m_Time->UseDefaultStepNextFrame();
        m_Time->Update();
        RunFrame();
    }
    // A table as an entry point leaves it, registered for the object before its component is
    // added, as Attach does; the component is added by the engine.
    TweenEngine* Launch(GameObject& gameObject, std::initializer_list<std::pair<const char*, System::Object*>> items,
                        MonoBehaviour** added = nullptr)
    {
        torvic_class_init(TorvicClassOf<TweenEngine>());
        auto* table = reinterpret_cast<System::Collections::Hashtable*>(
            torvic_object_new(TorvicClassOf<System::Collections::Hashtable>()));
        for (const auto& [key, value] : items)
            table->set_Item(Text(key), value);
        table->set_Item(Text("object"), reinterpret_cast<System::Object*>(ScriptingWrapperForObject(&gameObject)));
        TweenEngine::registry->Insert(0, table);
        MonoBehaviour& behaviour = Make<MonoBehaviour>();
        behaviour.AssignScriptClass(TorvicClassOf<TweenEngine>());
        EXPECT_TRUE(AddComponent(gameObject, behaviour));
        if (added != nullptr)
            *added = &behaviour;
        return reinterpret_cast<TweenEngine*>(behaviour.GetInstance());
    }
    static int Count(const char* call)
    {
        int count = 0;
        for (const std::string& entry : ScriptCalls())
            count += entry == call ? 1 : 0;
        return count;
    }

    TimeManager* m_Time = nullptr;

    static System::Object* Text(const char* text)
    {
        return reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, std::strlen(text)));
    }
    template <class T> static System::Object* Box(T value)
    {
        return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
    }
};

TEST_F(TweenEngineOnTheEngineTest, ATravelWaitsItsDelayRunsAndRemovesItself)
{
    GameObject& gameObject = MakeGameObject(true);
    // A table as an entry point leaves it, registered for the object before its component is added.
    auto* table = reinterpret_cast<System::Collections::Hashtable*>(
        torvic_object_new(TorvicClassOf<System::Collections::Hashtable>()));
    table->set_Item(Text("kind"), Text("travel"));
    table->set_Item(Text("mode"), Text("toward"));
    table->set_Item(Text("xaxis"), Box(10.0f));
    table->set_Item(Text("duration"), Box(0.1f));
    table->set_Item(Text("startdelay"), Box(0.04f));
    table->set_Item(Text("easing"), Text("Linear"));
    table->set_Item(Text("tweenid"), Text("engine"));
    table->set_Item(Text("object"), reinterpret_cast<System::Object*>(ScriptingWrapperForObject(&gameObject)));
    TweenEngine::registry->Insert(0, table);

    MonoBehaviour& behaviour = Make<MonoBehaviour>();
    behaviour.AssignScriptClass(TorvicClassOf<TweenEngine>());
    ASSERT_TRUE(AddComponent(gameObject, behaviour));
    auto* tween = reinterpret_cast<TweenEngine*>(behaviour.GetInstance());
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->args, table) << "Awake adopts the table";
    EXPECT_EQ(tween->duration, 0.1f);

    ::Transform& transform = *gameObject.QueryTransform();
    std::vector<float> seen;
    int waited = 0;
    for (int frame = 0; frame < 30 && TweenEngine::registry->get_Count() != 0; ++frame)
    {
        Frame();
        if (tween->isRunning)
            seen.push_back(transform.GetPosition().x);
        else if (seen.empty())
            ++waited;
    }
    // The delay is waited out; the run begins after a frame's updates, so the next frame's first
    // step applies the start; the steps rise by 0.02 / 0.1 of the way each frame, and the end is
    // exact; then the table is gone.
    EXPECT_GE(waited, 1);
    const std::vector<float> expected = {0, 0, 2, 4, 6, 8, 10};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(TweenEngine::registry->get_Count(), 0);
    EXPECT_FLOAT_EQ(transform.GetPosition().x, 10.0f);
}

// A pause during the start delay, as the stop operations make it (the component disabled and its
// WaitOutDelay stopped by name), leaves the waiting Start stopped for good on the engine's
// coroutines; the resume's WaitOutDelay begins the run, once.
TEST_F(TweenEngineOnTheEngineTest, APauseDuringTheDelayBeginsTheRunOnce)
{
    GameObject& gameObject = MakeGameObject(true);
    MakeScript(gameObject); // receives the onbegin message "Tick"
    MonoBehaviour* behaviour = nullptr;
    TweenEngine* tween = Launch(gameObject,
                                {{"kind", Text("travel")},
                                 {"mode", Text("toward")},
                                 {"xaxis", Box(1.0f)},
                                 {"duration", Box(10.0f)},
                                 {"startdelay", Box(0.1f)},
                                 {"onbegin", Text("Tick")}},
                                &behaviour);
    ASSERT_NE(tween, nullptr);
    Frame();
    Frame();
    tween->isPaused = true;
    behaviour->StopCoroutineByName("WaitOutDelay");
    behaviour->SetEnabled(false);
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_EQ(Count("Tick"), 0);
    EXPECT_FALSE(tween->isRunning);
    behaviour->SetEnabled(true);
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_EQ(Count("Tick"), 1);
    EXPECT_TRUE(tween->isRunning);
}

// The screen texture on the engine's screen size and textures: every pixel the colour (exact in
// eight bits), on a square screen and on one whose width and height differ.
TEST_F(TweenEngineOnTheEngineTest, TheScreenTextureIsTheScreensSizeInOneColour)
{
    const VorunEngine::Color colour{51.0f / 255.0f, 102.0f / 255.0f, 153.0f / 255.0f, 1.0f};
    const struct
    {
        int32_t width, height;
    } screens[] = {{2, 2}, {3, 2}};
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        SetCurrentResolution(screen.width, screen.height);
        VorunEngine::Texture2D* texture = TweenEngine2::MakeScreenTexture(colour);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->get_width(), screen.width);
        EXPECT_EQ(texture->get_height(), screen.height);
        for (int32_t y = 0; y < screen.height; ++y)
            for (int32_t x = 0; x < screen.width; ++x)
            {
                const VorunEngine::Color seen = texture->GetPixel(x, y);
                EXPECT_NEAR(seen.r, colour.r, 1e-6f) << x << ", " << y;
                EXPECT_NEAR(seen.g, colour.g, 1e-6f) << x << ", " << y;
                EXPECT_NEAR(seen.b, colour.b, 1e-6f) << x << ", " << y;
                EXPECT_NEAR(seen.a, colour.a, 1e-6f) << x << ", " << y;
            }
        VorunEngine::Object::DestroyImmediate(texture);
    }
    SetCurrentResolution(0, 0);
}
} // namespace TweenEngineEngineTests
