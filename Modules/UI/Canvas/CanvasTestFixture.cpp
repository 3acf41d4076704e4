/*
 * Sets up the engine parts that canvas tests need and builds their objects. A global environment
 * starts the job system and object model once for the whole run, with extra classes that test
 * files have registered beforehand. The fixture's helpers then make active objects, each carrying
 * a recorder component that writes the canvas messages it receives into one shared list. That list
 * outlives a test, so it is emptied at each setup.
 */
#include "Modules/UI/Canvas/CanvasTestFixture.h"

#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/UICanvasClasses.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

IMPLEMENT_OBJECT_CLASS_FULL(CanvasMessageRecorder, Vorun::Component, "CanvasMessageRecorder", "", "UI", 974001,
                            kClassFlagsNone, (TypeCallbacks{&CanvasMessageRecorder::InitializeClass, nullptr, nullptr}))

namespace
{
// Stores the message name and the object name with a space between, such as
// "OnRectTransformDimensionsChange Element". The cast relies on this callback being set only for
// the recorder class, which is a component.
void Record(Object* receiver, int32_t messageIndex, MessageData&)
{
    const char* name = GetMessageHandler().GetMessageByIndex(messageIndex).GetName();
    CanvasMessageRecorder::Received().push_back(std::string(name) + " " +
                                                static_cast<Vorun::Component*>(receiver)->GetGameObject().GetName());
}

// A function-local static is built on first use, so static initialisers in other source files can
// add to it whatever order they run in.
std::vector<void (*)(TypeRegistry&)>& ExtraRegistrations()
{
    static std::vector<void (*)(TypeRegistry&)> s_Registrations;
    return s_Registrations;
}

class CanvasEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The transform-change systems collect on job threads.
        InitializeJobSystem();
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterUICanvasClasses(registry);
                REGISTER_CLASS(Camera);
                RegisterMeshClass(registry);
                RegisterTextureClasses(registry);
                RegisterMaterialClasses(registry);
                RegisterShaderClasses(registry);
                REGISTER_CLASS(CanvasMessageRecorder);
                for (void (*registration)(TypeRegistry&) : ExtraRegistrations())
                    registration(registry);
            });
    }
    // Reverse order of the setup: the object model goes while the job system is still running.
    void TearDown() override
    {
        CleanupObjectModel();
        ShutdownJobSystem();
    }
};
// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment and deletes it.
testing::Environment* const g_CanvasEnvironment = testing::AddGlobalTestEnvironment(new CanvasEnvironment);

} // namespace

// Has an effect only before the environment's SetUp, which walks the list once.
void AddCanvasTestClasses(void (*registration)(TypeRegistry& registry))
{
    ExtraRegistrations().push_back(registration);
}

std::vector<std::string>& CanvasMessageRecorder::Received()
{
    static std::vector<std::string> s_Received;
    return s_Received;
}

// Passed as a type callback in the class registration above; it routes three canvas messages to
// Record.
void CanvasMessageRecorder::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    for (const MessageIdentifier* message :
         {&kOnCanvasGroupChanged, &kOnCanvasHierarchyChanged, &kOnRectTransformDimensionsChange})
        handler.SetMessageCallback(GetClassType(), *message, &Record, nullptr);
}

void CanvasTest::SetUp()
{
    CameraTest::SetUp();
    CanvasMessageRecorder::Received().clear();
}

void CanvasTest::TearDown()
{
    CameraTest::TearDown();
    // Checked after the base teardown, so a leftover root canvas is reported in the test that left
    // it.
    EXPECT_TRUE(UI::GetCanvasManager().GetRootCanvases().empty()) << "a destroyed canvas stays listed";
}

GameObject& CanvasTest::MakeObject(const char* name, GameObject* parent)
{
    GameObject& gameObject = Produce<GameObject>();
    gameObject.SetName(name);
    gameObject.OnCreatedOrLoaded(0);
    RectTransform& rect = Produce<RectTransform>();
    EXPECT_TRUE(AddComponent(gameObject, rect));
    EXPECT_TRUE(AddComponent(gameObject, Produce<CanvasMessageRecorder>()));
    // The parent is set before activation, so the object becomes active already in its final
    // place.
    if (parent != nullptr)
        rect.SetParent(parent->QueryTransform());
    gameObject.Activate();
    return gameObject;
}

UI::Canvas& CanvasTest::AddCanvas(GameObject& gameObject, int32_t renderMode)
{
    UI::Canvas& canvas = Produce<UI::Canvas>();
    // The mode is set before the canvas joins its object, so attaching already sees it.
    // Pixel-perfect starts out false.
    canvas.SetFieldsForEditing(renderMode, 100.0f, false, false, 0.0f);
    EXPECT_TRUE(AddComponent(gameObject, canvas));
    return canvas;
}

UI::CanvasGroup& CanvasTest::AddGroup(GameObject& gameObject, float alpha)
{
    UI::CanvasGroup& group = Produce<UI::CanvasGroup>();
    EXPECT_TRUE(AddComponent(gameObject, group));
    // Set once the group is attached, so the change acts on a component that has its place in the
    // hierarchy.
    group.SetAlpha(alpha);
    return group;
}
