/*
 * Checks the managed Object calls, and the two that create scriptable objects, against real native
 * objects. Each test builds a small scene through the fixture, fetches calls by their managed
 * signatures and then looks at the native side: the registry, names, components or the captured
 * log. Objects that the calls themselves create are passed to Adopt. Destruction tests note an
 * instance id first and look it up afterwards.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ObjectBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;

// Turns managed strings and arrays into standard types, so that the expectations compare contents.
class ObjectBindingsTest : public BindingTest
{
  protected:
    // The conversion to std::string copies the characters before the temporary core string ends.
    static std::string Text(ScriptingStringPtr string) { return ScriptingStringToCore(string).c_str(); }
    // Keeps the array's order, so comparing the vectors checks count, order and object identity
    // together.
    static std::vector<Obj> Elements(ScriptingArrayPtr array)
    {
        std::vector<Obj> elements;
        for (uint32_t i = 0; i < ScriptingArrayLength(array); ++i)
            elements.push_back(GetScriptingArrayObjectElement(array, i));
        return elements;
    }
};

// Builds parent, child and grandchild with one script each, so the disabling can be seen to reach
// one level down and stop there.
TEST_F(ObjectBindingsTest, DestroyWithoutDelayDisablesBehavioursAtOnceAndDestroysAtTheDelayedStep)
{
    GameObject& parent = MakeChild("parent", nullptr);
    GameObject& child = MakeChild("child", &parent);
    GameObject& grandchild = MakeChild("grandchild", &child);
    MonoBehaviour& own = MakeScript(parent);
    MonoBehaviour& childs = MakeScript(child);
    MonoBehaviour& deeper = MakeScript(grandchild);
    // Taken now because the parent may not be read once it has been destroyed.
    const InstanceID parentID = parent.GetInstanceID();

    Icall<void(Obj, float)>("VorunEngine.Object::Destroy(VorunEngine.Object,System.Single)")(Wrapper(parent), 0.0f);
    EXPECT_FALSE(own.GetEnabled());
    EXPECT_FALSE(childs.GetEnabled());
    // Only the direct children's behaviours are disabled ahead of the destruction.
    EXPECT_TRUE(deeper.GetEnabled());
    // Disabled but not yet destroyed: the object stays registered until the frame runs.
    EXPECT_NE(LookUpRegistered(parentID), nullptr);
    RunFrame();
    EXPECT_EQ(LookUpRegistered(parentID), nullptr);
}

TEST_F(ObjectBindingsTest, DestroyImmediateDestroysAtOnceAndNullIsIgnored)
{
    GameObject& gameObject = MakeChild("now", nullptr);
    MonoBehaviour& behaviour = MakeScript(gameObject);
    const InstanceID id = behaviour.GetInstanceID();
    auto destroyImmediate =
        Icall<void(Obj, bool)>("VorunEngine.Object::DestroyImmediate(VorunEngine.Object,System.Boolean)");
    destroyImmediate(behaviour.GetInstance(), false);
    EXPECT_EQ(LookUpRegistered(id), nullptr);
    // Only the script is gone; the game object lives on with its one remaining component.
    EXPECT_EQ(gameObject.GetComponentCount(), 1u);
    // Passes if it neither raises nor crashes.
    destroyImmediate(nullptr, false);
}

TEST_F(ObjectBindingsTest, NamesTextsAndInstanceIdsReadTheNativeObject)
{
    GameObject& gameObject = MakeChild("Named", nullptr);
    MonoBehaviour& behaviour = MakeScript(gameObject);
    Obj self = Wrapper(gameObject);

    const int32_t offset = Icall<int32_t()>("VorunEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()")();
    int32_t read = 0;
    // Reads the id as managed code does, by adding the byte offset to the object's address. memcpy
    // avoids reading through a pointer of the wrong type.
    std::memcpy(&read, reinterpret_cast<const char*>(&gameObject) + offset, sizeof(read));
    EXPECT_EQ(read, gameObject.GetInstanceID());

    auto toString = Icall<ScriptingStringPtr(Obj)>("VorunEngine.Object::ToString(VorunEngine.Object)");
    EXPECT_EQ(Text(toString(self)), "Named (VorunEngine.GameObject)");
    // A script's text pairs its game object's name with its own full class name.
    EXPECT_EQ(Text(toString(behaviour.GetInstance())), "Named (Game.LoggingScript)");
    EXPECT_EQ(Text(toString(nullptr)), "null");

    auto setName =
        Icall<void(Obj, ScriptingStringPtr)>("VorunEngine.Object::SetName(VorunEngine.Object,System.String)");
    auto getName = Icall<ScriptingStringPtr(Obj)>("VorunEngine.Object::GetName(VorunEngine.Object)");
    setName(self, ScriptingStringNew("Renamed"));
    EXPECT_EQ(Text(getName(self)), "Renamed");
    setName(self, nullptr);
    // The null name was stored as empty text, not as a null pointer.
    EXPECT_STREQ(gameObject.GetName(), "");
    // Unlike ToString, which accepts null, GetName raises for it.
    Obj exception = RaisedBy([&] { getName(nullptr); });
    EXPECT_EQ(ClassNameOf(exception), "System.NullReferenceException");

    auto fromID = Icall<Obj(int32_t)>("VorunEngine.Object::FindObjectFromInstanceID(System.Int32)");
    // The lookup returns the very same wrapper, not a second one for the same object.
    EXPECT_EQ(fromID(gameObject.GetInstanceID()), self);
    EXPECT_EQ(fromID(0), nullptr);
}

TEST_F(ObjectBindingsTest, InstantiatePlacesTheCloneAtThePositionAndRotation)
{
    GameObject& source = MakeChild("source", nullptr);
    MakeScript(source);
    const Vector3f position(4.0f, 5.0f, 6.0f);
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.0f, 1.0f, 0.0f));
    Obj clone = Icall<Obj(Obj, const Vector3f*, const Quaternionf*)>(
        "VorunEngine.Object::Internal_InstantiateSingle_Injected(VorunEngine.Object,VorunEngine.Vector3&,"
        "VorunEngine.Quaternion&)")(Wrapper(source), &position, &rotation);
    auto* copy = static_cast<GameObject*>(ScriptingObjectGetCachedPtr(clone));
    ASSERT_NE(copy, nullptr);
    // The clone must be a new object, not the source handed back.
    ASSERT_NE(copy, &source);
    // The index is unsigned, so it is tested before it is decremented: with two components the
    // loop visits 1, then 0, and stops without wrapping. Components are adopted before their game
    // object.
    for (size_t i = copy->GetComponentCount(); i-- > 0;)
        Adopt(copy->GetComponentAtIndex(i));
    Adopt(*copy);
    const Vector3f placed = copy->QueryTransform()->GetPosition();
    EXPECT_NEAR(placed.x, 4.0f, 1e-5f);
    EXPECT_NEAR(placed.z, 6.0f, 1e-5f);
    // A quaternion and its negation describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(Dot(copy->QueryTransform()->GetRotation(), rotation)), 1.0f, 1e-5f);
    // The transform and the copied script.
    EXPECT_EQ(copy->GetComponentCount(), 2u);

    // The plain clone takes no placement; its parts are adopted in the same order as above.
    Obj single = Icall<Obj(Obj)>("VorunEngine.Object::Internal_CloneSingle(VorunEngine.Object)")(Wrapper(source));
    auto* second = static_cast<GameObject*>(ScriptingObjectGetCachedPtr(single));
    ASSERT_NE(second, nullptr);
    for (size_t i = second->GetComponentCount(); i-- > 0;)
        Adopt(second->GetComponentAtIndex(i));
    Adopt(*second);
}

TEST_F(ObjectBindingsTest, FindObjectsOfTypeSkipsInactiveGameObjectsButKeepsScriptableObjects)
{
    GameObject& active = MakeChild("active", nullptr);
    GameObject& inactive = MakeChild("inactive", nullptr, false);
    MonoBehaviour& seen = MakeScript(active);
    // This script has the searched type but sits on an inactive game object, so it must be missing
    // from the result.
    MakeScript(inactive);
    Obj type = SystemTypeOf(LoggingScriptClass());
    // A scriptable object has no game object, so the inactive rule must not drop it.
    Obj asset = Icall<Obj(Obj)>("VorunEngine.ScriptableObject::CreateScriptableObjectInstanceFromType(System.Type)")(
        SystemTypeOf(SettingsAssetClass()));
    ASSERT_NE(asset, nullptr);
    Adopt(*static_cast<Object*>(ScriptingObjectGetCachedPtr(asset)));

    auto find = Icall<ScriptingArrayPtr(Obj)>("VorunEngine.Object::FindObjectsOfType(System.Type)");
    // Comparing with a one-element vector also proves that nothing else was found.
    EXPECT_EQ(Elements(find(type)), (std::vector<Obj>{seen.GetInstance()}));
    EXPECT_EQ(Elements(find(SystemTypeOf(SettingsAssetClass()))), (std::vector<Obj>{asset}));

    LogCapture log;
    // System.String is a valid managed type outside the engine's hierarchy, which brings out the
    // null result and the message.
    ScriptingClassPtr notAnObject = ScriptingClassFromName(ScriptingGetCorlib(), "System", "String");
    EXPECT_EQ(find(SystemTypeOf(notAnObject)), nullptr);
    EXPECT_TRUE(
        log.Contains("FindAllObjectsOfType: The type has to be derived from VorunEngine.Object. Type is String."));
}

TEST_F(ObjectBindingsTest, AScriptableObjectMadeWithNewGetsItsNativeHalfAndAWarning)
{
    ScriptingClassPtr klass = SettingsAssetClass();
    // This makes only the managed half; the call below has to supply the native one.
    Obj managed = ScriptingObjectNew(klass);
    LogCapture log;
    auto create =
        Icall<void(Obj)>("VorunEngine.ScriptableObject::CreateScriptableObject(VorunEngine.ScriptableObject)");
    create(managed);
    auto* native = static_cast<MonoBehaviour*>(ScriptingObjectGetCachedPtr(managed));
    ASSERT_NE(native, nullptr);
    Adopt(*native);
    // The link must hold in both directions: the cached pointer led to the native object, and that
    // leads back to the same managed one.
    EXPECT_EQ(native->GetInstance(), managed);
    EXPECT_TRUE(log.Contains(
        "Game.SettingsAsset must be instantiated using the ScriptableObject.CreateInstance method instead of new "
        "SettingsAsset."));
    // A bound object is left alone.
    create(managed);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(managed), native);
    // Still one message after two calls, so the second neither bound again nor warned again.
    EXPECT_EQ(log.GetCount(), 1u);
}
} // namespace

} // namespace ObjectBindingsTests
