/*
 * Adds components with script classes defined at run time and compares the resulting component
 * lists and refusal texts. The fixture prepares the scripting runtime, a script manager and the
 * attribute queries; the tests define classes through its helpers, give some of them script assets
 * and add them to new game objects. Whether a class has an asset matters, because a required
 * script without one is skipped. Objects and assets made by the fixture are recorded by id and
 * destroyed after the test, and the class helper reuses a class already defined under the same
 * name.
 */
#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Misc/ComponentAddition/ComponentAdditionTestClasses.h"
#include "Runtime/Mono/ManagedAttributeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Managed::System::Type;
using Managed::VorunEngine::ComponentDependencyAttribute;
using Managed::VorunEngine::SingleInstanceComponentAttribute;

// Class defines into this assembly and, by default, this namespace, and Asset passes both to the
// script, so the two must agree for an asset to find its class.
constexpr char kAssembly[] = "AdditionTests.dll";
constexpr char kNamespace[] = "Game";
using Describe = std::function<void(TorvicClassBuilderBase&)>;

// Script classes defined at run time below the engine's MonoBehaviour (itself defined so), with
// their script assets; a script manager that loads their assembly and the attribute queries.
class ScriptComponentAdditionTest : public testing::Test
{
  protected:
    // The image is created before the script manager loads it by name. A failed ASSERT here skips
    // the test body, yet TearDown still runs.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_image_create(kAssembly);
        {
            // The capture ends with the block, so it does not hold messages logged later by the
            // test.
            LogCapture quiet;
            m_Manager = CreateLoadedScriptManager(kAssembly);
        }
        ASSERT_NE(m_Manager, nullptr);
        // The managers are global. Creating one only if it is absent, and noting that, lets
        // TearDown leave alone those that existed before.
        if (GetBehaviourManagerPtr() == nullptr)
        {
            CreateBehaviourManagers();
            m_OwnsBehaviourManagers = true;
        }
        if (GetManagedAttributeManager() == nullptr)
        {
            CreateManagedAttributeManager();
            m_OwnsAttributes = true;
        }
    }

    // Takes things down from users to used: game objects with their behaviours go before the
    // script assets, and these before the managers.
    void TearDown() override
    {
        DestroyTestGameObjects(m_GameObjects);
        for (InstanceID id : m_Scripts)
        {
            // Skips an asset that no longer exists.
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        }
        if (m_OwnsAttributes)
            DestroyManagedAttributeManager();
        if (m_OwnsBehaviourManagers)
            DestroyBehaviourManagers();
        // Null if SetUp failed to create the script manager.
        if (m_Manager != nullptr)
            DestroySingleObject(m_Manager);
    }

    // An existing class of that name is returned as it is; parent, flags and describe are then
    // ignored. Classes of different shape therefore need different names.
    static TorvicClass* Class(const char* name, TorvicClass* parent, uint32_t flags = kTorvicTypePublic,
                              const Describe& describe = {}, const char* nameSpace = kNamespace)
    {
        TorvicImage* image = torvic_image_create(kAssembly);
        if (TorvicClass* existing = torvic_class_from_name(image, nameSpace, name))
            return existing;
        TorvicClass* klass = torvic_class_define(image, nameSpace, name, parent, flags);
        TorvicClassBuilderBase builder(klass);
        // Calling an empty std::function throws, so a class without a description skips the call.
        if (describe)
            describe(builder);
        return klass;
    }
    static TorvicClass* Behaviour(const char* name, const Describe& describe = {})
    {
        return Class(name, GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic, describe);
    }
    static Type* TypeOf(TorvicClass* klass) { return static_cast<Type*>(torvic_class_get_system_type(klass)); }
    // Matches the signature of Describe, so a test can pass its address directly.
    static void SingleInstance(TorvicClassBuilderBase& builder)
    {
        builder.Attributes().Attribute<SingleInstanceComponentAttribute>();
    }
    static Describe Requires(std::vector<TorvicClass*> classes)
    {
        // The list is captured by value, because the lambda runs after Requires has returned.
        return [classes](TorvicClassBuilderBase& builder)
        {
            builder.Attributes().Attribute<ComponentDependencyAttribute>(
                [&classes](ComponentDependencyAttribute* attribute)
                {
                    // There are three slots, so the list may hold up to three classes; slots
                    // beyond its length are not written.
                    Type** slots[] = {&attribute->m_Type0, &attribute->m_Type1, &attribute->m_Type2};
                    for (size_t i = 0; i < classes.size(); ++i)
                        *slots[i] = TypeOf(classes[i]);
                });
        };
    }

    // The script asset of the class, known to the script manager.
    MonoScript& Asset(TorvicClass* klass, bool editorScript = false)
    {
        MonoScript& script = *static_cast<MonoScript*>(Object::Produce(
            MonoScript::GetClassType(), MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before the script is initialized, so TearDown finds the asset even if a later
        // check fails.
        m_Scripts.push_back(script.GetInstanceID());
        // Namespace and assembly are fixed here, so the class must have been defined with the
        // fixture's defaults.
        script.Initialize(klass->name, klass->name, kNamespace, kAssembly, editorScript);
        script.OnCreatedOrLoaded(kAddedComponentToGameObject);
        // Confirms that the asset resolved to this very class; otherwise the checks that look an
        // asset up by class would not find it.
        EXPECT_EQ(script.GetClass(), klass);
        return script;
    }

    // Starts with one Transform, which is why the expected lists begin with it. The name Node
    // turns up in the expected messages.
    GameObject& MakeGameObject()
    {
        GameObject& gameObject = CreateGameObject(EngineString("Node"), "Transform", nullptr);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    // The class may be null, which is how the missing-script refusal is reached.
    static Vorun::Component* AddScript(GameObject& gameObject, TorvicClass* klass, EngineString* error)
    {
        return AddComponent(gameObject, MonoBehaviour::GetClassType(), klass, error);
    }

    // Native class names, script components as their class names.
    static std::vector<std::string> ComponentNames(const GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const Vorun::Component& component = gameObject.GetComponentAtIndex(i);
            // The native type name would be the same for all scripts, so the class name is what
            // tells them apart.
            if (component.Is(MonoBehaviour::GetClassType()))
                names.push_back(ScriptingClassGetName(static_cast<const MonoBehaviour&>(component).GetClass()));
            else
                names.push_back(component.GetTypeDescriptor()->className);
        }
        return names;
    }

    MonoManager* m_Manager = nullptr;
    std::vector<InstanceID> m_GameObjects;
    // Ids instead of pointers, so TearDown can look up whether an asset still exists.
    std::vector<InstanceID> m_Scripts;
    bool m_OwnsBehaviourManagers = false;
    bool m_OwnsAttributes = false;
};
} // namespace

// Each case ends in a refusal by CheckScriptRequest. The exact text is compared, and the object
// must be left as it was.
TEST_F(ScriptComponentAdditionTest, UnusableScriptsGiveTheirMessage)
{
    struct Case
    {
        const char* label;
        // A plain function pointer, so the lambdas cannot capture; the class is not defined until
        // its case runs.
        TorvicClass* (*klass)();
        bool editorScript;
        const char* message;
    };
    const Case cases[] = {
        {"no script class", [] { return static_cast<TorvicClass*>(nullptr); }, false,
         "Can't add script behaviour because the script couldn't be found."},
        {"abstract",
         [] {
             return Class("Unfinished", GetCoreScriptingClasses()->MonoBehaviour,
                          kTorvicTypePublic | kTorvicTypeAbstract);
         },
         false, "Can't add script behaviour Unfinished. The script class can't be abstract!"},
        {"generic",
         []
         {
             return Class("Pool`1", GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic,
                          [](TorvicClassBuilderBase& builder) { builder.SetGenericDefinition(); });
         },
         false, "Can't add script behaviour Pool`1. Generic MonoBehaviours are not supported!"},
        {"editor script", [] { return Behaviour("Inspector"); }, true,
         "Can't add script behaviour Inspector because it is an editor script. To attach a script it needs to be "
         "outside the 'Editor' folder."},
        {"not a behaviour", [] { return Class("Settings", nullptr); }, false,
         "Can't add script behaviour Settings. The script needs to derive from MonoBehaviour!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TorvicClass* klass = c.klass();
        // The kind and editor rules apply only to classes with an asset, so without this the
        // refusals would not occur. The null case has no class to make one for.
        if (klass != nullptr)
            Asset(klass, c.editorScript);
        GameObject& gameObject = MakeGameObject();
        EngineString error;
        EXPECT_EQ(AddScript(gameObject, klass, &error), nullptr);
        EXPECT_STREQ(error.c_str(), c.message);
        // The one component is the Transform from MakeGameObject.
        EXPECT_EQ(gameObject.GetComponentCount(), 1u);
    }
}

// The attribute is set on Unique and reaches UniqueChild as its subclass, so the two exclude each
// other in either order, with different texts.
TEST_F(ScriptComponentAdditionTest, SingleInstanceClassesRefuseASecondComponentOfTheirKind)
{
    TorvicClass* first = Behaviour("Unique", &SingleInstance);
    TorvicClass* second = Class("UniqueChild", first);
    TorvicClass* plain = Behaviour("Plain");
    for (TorvicClass* klass : {first, second, plain})
        Asset(klass);

    // The existing class is the limiting class Unique itself, which gives the message with one
    // sentence.
    GameObject& holdsBase = MakeGameObject();
    ASSERT_NE(AddScript(holdsBase, first, nullptr), nullptr);
    EngineString error;
    EXPECT_EQ(AddScript(holdsBase, second, &error), nullptr);
    EXPECT_STREQ(error.c_str(),
                 "Can't add 'UniqueChild' to Node because a 'Unique' is already added to the game object!");

    // In the reverse order the existing UniqueChild is below the limiting class, so a second
    // sentence names Unique.
    GameObject& holdsChild = MakeGameObject();
    ASSERT_NE(AddScript(holdsChild, second, nullptr), nullptr);
    // The string still holds the previous refusal; a new one replaces it, so it need not be
    // cleared.
    EXPECT_EQ(AddScript(holdsChild, first, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'Unique' to Node because a 'UniqueChild' is already added to the game "
                                "object!\nA GameObject can only contain one 'Unique' component.");

    // Scripts without the attribute may occur twice.
    EXPECT_NE(AddScript(holdsChild, plain, nullptr), nullptr);
    // Both additions have the native type MonoBehaviour, so this also shows that the limit on
    // native types does not stop a second script.
    EXPECT_NE(AddScript(holdsChild, plain, nullptr), nullptr);
    EXPECT_EQ(ComponentNames(holdsChild), (std::vector<std::string>{"Transform", "UniqueChild", "Plain", "Plain"}));
}

// Needy is checked first and created last. Its requirements are taken in slot order: MeshRenderer
// as a native type, Helper as a script, Ghost not at all.
TEST_F(ScriptComponentAdditionTest, RequiredComponentsComeFirstAndScriptsWithoutAssetsAreSkipped)
{
    // The engine's class of a native component, a script with an asset and one without.
    TorvicClass* nativeClass = Class("MeshRenderer", nullptr, kTorvicTypePublic, {}, "VorunEngine");
    TorvicClass* helper = Behaviour("Helper");
    // Gets no asset below, and that alone makes this requirement drop out.
    TorvicClass* ghost = Behaviour("Ghost");
    TorvicClass* needy = Behaviour("Needy", Requires({nativeClass, helper, ghost}));
    Asset(helper);
    Asset(needy);

    GameObject& gameObject = MakeGameObject();
    EngineString error;
    Vorun::Component* added = AddScript(gameObject, needy, &error);
    ASSERT_NE(added, nullptr) << error.c_str();
    // The skipped requirement leaves no message behind.
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(static_cast<MonoBehaviour*>(added)->GetClass(), needy);
    EXPECT_EQ(ComponentNames(gameObject), (std::vector<std::string>{"Transform", "MeshRenderer", "Helper", "Needy"}));

    // A required script already present is not added again.
    GameObject& withHelper = MakeGameObject();
    ASSERT_NE(AddScript(withHelper, helper, nullptr), nullptr);
    // Helper is recognised on the object by its managed class, so the add list holds just
    // MeshRenderer and Needy, and Helper keeps its earlier place.
    ASSERT_NE(AddScript(withHelper, needy, &error), nullptr) << error.c_str();
    EXPECT_EQ(ComponentNames(withHelper), (std::vector<std::string>{"Transform", "Helper", "MeshRenderer", "Needy"}));
}

// Check results -3 and -5 come from no class the runtime classifies, and a script not classified
// yet (-1) has no class to be found by, so their messages are checked where they are chosen.
TEST(AddScriptBehaviourMessage, EachCheckResultHasItsMessageAndTheFileNameRuleComesBeforeTheEditorRule)
{
    // The editor flag does not change the message for -3 but does for -5, which shows the ranking.
    // The values -2, 1 and -7 have no message of their own and share the general one.
    const struct
    {
        int32_t checkResult;
        bool editorScript;
        const char* message;
    } cases[] = {
        {0, false, ""},
        {-1, false,
         "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and "
         "try again."},
        {-3, false,
         "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {-3, true,
         "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {-5, true,
         "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside "
         "the 'Editor' folder."},
        {0, true,
         "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside "
         "the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Mover. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {-6, false, "Can't add script behaviour Mover. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
        {1, false, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
        {-7, false, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
    };
    for (const auto& c : cases)
    {
        // Produces labels such as "-3 editor", because the number alone does not identify a row.
        SCOPED_TRACE(testing::Message() << c.checkResult << (c.editorScript ? " editor" : ""));
        EXPECT_STREQ(GetAddScriptBehaviourMessage(c.checkResult, c.editorScript, "Mover").c_str(), c.message);
    }
}

// The requirement is a managed class and the component present is native, so recognising it
// depends on the manager's map between the two.
TEST_F(ScriptComponentAdditionTest, ARequiredNativeClassAlreadyPresentAddsNothing)
{
    // The engine's managed classes of native components, as the script manager maps them.
    TorvicClass* component = GetCoreScriptingClasses()->Component;
    // Reuses a class that is already in the core module image instead of defining it twice.
    auto engineClass = [](const char* name, TorvicClass* parent, uint32_t flags = kTorvicTypePublic)
    {
        TorvicImage* image = torvic_image_create("VorunEngine.CoreModule.dll");
        if (TorvicClass* existing = torvic_class_from_name(image, "VorunEngine", name))
            return existing;
        return torvic_class_define(image, "VorunEngine", name, parent, flags);
    };
    TorvicClass* textMesh = engineClass("TextMesh", component);
    // BoxCollider is defined with this class as its parent, and that link is what the subclass
    // test follows in the second case.
    TorvicClass* collider = engineClass("Collider", component, kTorvicTypePublic | kTorvicTypeAbstract);
    engineClass("BoxCollider", collider);
    // These classes were defined after the manager had been created, so the map is built again to
    // take them in.
    m_Manager->RebuildClassIDToScriptingClass();
    // Without this mapping the TextMesh on the object would not count as the required class, so
    // the test stops here if it is missing.
    ASSERT_EQ(m_Manager->GetScriptingClassForType(RuntimeType::FindTypeByName("TextMesh")), textMesh);

    struct Case
    {
        const char* label;
        const char* present;
        TorvicClass* required;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the class itself", "TextMesh", textMesh, {"Transform", "TextMesh", "NeedsTextMesh"}},
        // Abstract and not present it would be refused: a derived one stands for it.
        {"a derived class", "BoxCollider", collider, {"Transform", "BoxCollider", "NeedsCollider"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The name differs for each case, giving NeedsTextMesh and NeedsCollider; with one name,
        // Class would return the first case's class with its old requirement.
        TorvicClass* needy =
            Behaviour((std::string("Needs") + ScriptingClassGetName(c.required)).c_str(), Requires({c.required}));
        Asset(needy);
        GameObject& gameObject = MakeGameObject();
        // Added by native name beforehand, so the requirement is already met when the script is
        // checked.
        ASSERT_NE(AddComponentByName(gameObject, c.present, nullptr), nullptr);
        EngineString error;
        EXPECT_NE(AddScript(gameObject, needy, &error), nullptr);
        EXPECT_STREQ(error.c_str(), "");
        // Compared with the object before the script was added, the list grows by the script
        // alone.
        EXPECT_EQ(ComponentNames(gameObject), c.expected);
    }
}
