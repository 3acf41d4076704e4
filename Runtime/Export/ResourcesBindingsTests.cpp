/*
 * Puts a resource manager of its own into the manager context, lists game objects in it under
 * chosen paths, and calls Load and LoadAll by their managed signatures. Results are compared with
 * the wrappers of the listed objects, so a hit must be that very object. The base fixture makes
 * the objects, and the manager leaves the context before the base teardown runs.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Misc/PreloadManager/ResourceManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <vector>

namespace ResourcesBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;

class ResourcesBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Resources = &Make<ResourceManager>();
        SetManagerPtrInContext(kResourceManager, m_Resources);
    }
    void TearDown() override
    {
        // Withdrawn before the base teardown, so the context can't point at a destroyed manager.
        SetManagerPtrInContext(kResourceManager, nullptr);
        BindingTest::TearDown();
    }
    // The path doubles as the object's name, but a lookup goes by the path given to AddResource.
    GameObject& List(const char* path)
    {
        GameObject& gameObject = MakeChild(path, nullptr);
        m_Resources->AddResource(EngineString(path), gameObject.GetInstanceID());
        return gameObject;
    }
    Obj GameObjectType() { return SystemTypeOf(m_Manager->GetScriptingClassForType(GameObject::GetClassType())); }
    static std::vector<Obj> Elements(ScriptingArrayPtr array)
    {
        std::vector<Obj> elements;
        for (uint32_t i = 0; i < ScriptingArrayLength(array); ++i)
            elements.push_back(GetScriptingArrayObjectElement(array, i));
        return elements;
    }

    ResourceManager* m_Resources = nullptr;
};

TEST_F(ResourcesBindingsTest, LoadTakesBackslashesAndCapitalsAndFindsComponentsOfListedGameObjects)
{
    GameObject& crate = List("props/crate");
    MonoBehaviour& script = MakeScript(crate);
    auto load = Icall<Obj(ScriptingStringPtr, Obj)>("VorunEngine.Resources::Load(System.String,System.Type)");
    EXPECT_EQ(load(ScriptingStringNew("Props\\Crate"), GameObjectType()), Wrapper(crate));
    // The listed object is a game object and not a script, so the class test fails and the answer
    // comes from its components.
    EXPECT_EQ(load(ScriptingStringNew("props/crate"), SystemTypeOf(LoggingScriptClass())), script.GetInstance());
    // The path exists, but neither the object nor a component has this type, so the result is null
    // and not an exception.
    EXPECT_EQ(load(ScriptingStringNew("props/crate"), SystemTypeOf(LoggingScriptClass("SecondScript"))), nullptr);
    EXPECT_EQ(load(ScriptingStringNew("props/none"), GameObjectType()), nullptr);
    Obj exception = RaisedBy([&] { load(ScriptingStringNew("props/crate"), nullptr); });
    EXPECT_EQ(ClassNameOf(exception), "System.NullReferenceException");
    EXPECT_EQ(MessageOf(exception), "(null)");
}

TEST_F(ResourcesBindingsTest, LoadAllMatchesWholeFolderComponents)
{
    GameObject& barrel = List("props/barrel");
    GameObject& crate = List("props/crate");
    GameObject& box = List("propsextra/box");
    auto loadAll =
        Icall<ScriptingArrayPtr(ScriptingStringPtr, Obj)>("VorunEngine.Resources::LoadAll(System.String,System.Type)");
    // The vectors are compared element by element, so the order of the results counts as well.
    const std::vector<Obj> props = {Wrapper(barrel), Wrapper(crate)};
    // "propsextra/box" begins with the same five letters but must stay out, because the character
    // after them is 'e' and not '/'.
    EXPECT_EQ(Elements(loadAll(ScriptingStringNew("props"), GameObjectType())), props);
    // The capital and the trailing slash must make no difference.
    EXPECT_EQ(Elements(loadAll(ScriptingStringNew("Props/"), GameObjectType())), props);
    EXPECT_EQ(Elements(loadAll(ScriptingStringNew(""), GameObjectType())),
              (std::vector<Obj>{Wrapper(barrel), Wrapper(crate), Wrapper(box)}));
    // Part of a folder's name is not a folder: "prop" ends in the middle of "props".
    EXPECT_TRUE(Elements(loadAll(ScriptingStringNew("prop"), GameObjectType())).empty());

    Obj exception = RaisedBy([&] { loadAll(nullptr, GameObjectType()); });
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");
    EXPECT_EQ(MessageOf(exception), "Input path is null.");
}
} // namespace

} // namespace ResourcesBindingsTests
