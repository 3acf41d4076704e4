/*
 * Drives the binding routes from end to end: a test attaches a component or script to a game
 * object, builds a GenericBinding from a hashed path, and checks the resulting record and the
 * values moved through it. Each test has a cache of its own, so registrations and script tables do
 * not carry over, whereas the object model is set up once for the whole run. A native component
 * and a script class defined at run time supply the memory being bound. The closing parts cover
 * writing a batch of records and producing seeds for the fuzz target.
 */
#include "Runtime/Animation/Bindings/AnimationBindingCache.h"

#include "Runtime/Animation/Bindings/AnimatorPropertyWrites.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/BehaviourTestScripts.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/TestSupport/FuzzSeeds.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Gives the component a nested value. Its floats bind by dotted paths such as m_Color.r, while
// m_Color alone names no single value and binds nothing.
struct BindingTestColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename T> void Transfer(T& transfer)
    {
        // These names form the last part of the hashed path, so renaming one breaks the rows that
        // bind it.
        transfer.Transfer("r", r);
        transfer.Transfer("g", g);
        transfer.Transfer("b", b);
        transfer.Transfer("a", a);
    }
};

// A native component with a nested colour, a float, a bool, an int and a reference.
class BindingTestComponent : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(BindingTestComponent)
  public:
    BindingTestComponent(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    DECLARE_TRANSFER_FIELDS();
    // Only records the call, so that a test can count how often a target was told and with which
    // mode.
    void OnCreatedOrLoaded(int32_t mode) override
    {
        lastCreatedMode = mode;
        ++createdCalls;
    }

    BindingTestColor m_Color;
    // The zero start values matter: the first row of the write test stores zeros and expects no
    // change to be reported.
    float m_Intensity = 0.0f;
    bool m_Shadows = false;
    int32_t m_Count = 0;
    // Present to show that a native reference binds through neither sort of curve.
    InstanceID m_Cookie = kInstanceIDNone;
    // Starts at a value no test expects, so a notification that never came cannot pass for one.
    int32_t lastCreatedMode = -1;
    int32_t createdCalls = 0;
};

// The names given here, not the C++ member names, are what a binding's attribute is hashed from.
template <typename Kind> void TransferBindingTestComponentLayout(BindingTestComponent& c, Kind& transfer)
{
    transfer.Transfer("m_Color", c.m_Color);
    transfer.Transfer("m_Intensity", c.m_Intensity);
    transfer.Transfer("m_Shadows", c.m_Shadows);
    // The bool takes a single byte, so the layout is padded before the int that follows.
    transfer.Align();
    transfer.Transfer("m_Count", c.m_Count);
    transfer.TransferObjectReference("m_Cookie", "PPtr<Texture2D>", c.m_Cookie);
}

IMPLEMENT_OBJECT_CLASS(BindingTestComponent, Vorun::Component, "Animation", 939100, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(BindingTestComponent, Vorun::Component, TransferBindingTestComponentLayout)

namespace Managed::BindingCacheTests
{
// A script holding a reference to the native test component and a float.
struct ReferenceScript : System::Object
{
    // Sits ahead of the script's own fields and is the one member that is not declared to the
    // class builder below.
    void* m_CachedPtr;
    System::Object* target;
    float speed;
};
} // namespace Managed::BindingCacheTests
using Managed::BindingCacheTests::ReferenceScript;

namespace
{
// Defined at run time, as script classes are; its reference field is typed by a managed class
// named after the native test component.
ScriptingClassPtr ReferenceScriptClass()
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    // The class is defined once; later calls find it by name and do not define a second one in the
    // same image.
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, "ReferenceScript"))
        return existing;
    // Shares its name with the native component. That match is what lets the table give the
    // reference field the native BindingTestComponent type.
    ScriptingClassPtr component = torvic_class_define(image, kBehaviourTestNamespace, "BindingTestComponent",
                                                      GetCoreScriptingClasses()->Component, kTorvicTypePublic);
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, "ReferenceScript",
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<ReferenceScript> builder(klass);
    builder.Field("target", &ReferenceScript::target);
    builder.Field("speed", &ReferenceScript::speed);
    // Set by hand so that an instance is large enough for the whole struct, through which the
    // tests read and write it.
    klass->instanceSize = static_cast<int32_t>(sizeof(ReferenceScript));
    // In C++ the field is a plain object pointer, so its managed type is replaced by the component
    // class. This has to follow the Field calls, because the field is looked up by name.
    ScriptingClassGetFieldByName(klass, "target")->type = ScriptingClassGetType(component);
    return klass;
}

class BindingCacheEnvironment : public testing::Environment
{
  public:
    // Runs before the first test, since the native test class has to be registered before any
    // object of it can be made.
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterScriptTestClasses(registry);
                REGISTER_CLASS(BindingTestComponent);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Added while globals are initialised, so it is in place before the tests run. The framework takes
// ownership of the environment, so nothing here deletes it.
testing::Environment* const g_BindingCacheEnvironment = testing::AddGlobalTestEnvironment(new BindingCacheEnvironment);

// Hashes the whole dotted path as one string, in the same way as the cache hashes m_IsActive.
uint32_t Hash(const char* path) { return CRC32(path, std::strlen(path)); }

// Records what the cache asks of a custom binding.
class RecordingBinding final : public IAnimationBinding
{
  public:
    // Returns the index it was bound with, which shows that the index reached the interface
    // unchanged.
    float GetFloatValue(const BoundCurve& bound) const override { return float(bound.boundIndex); }
    void SetFloatValue(const BoundCurve&, float value) const override { lastSet = value; }
    void SetPPtrValue(const BoundCurve&, int32_t id) const override { lastId = id; }
    int32_t GetPPtrValue(const BoundCurve& bound) const override { return int32_t(bound.boundIndex); }
    bool GenerateBinding(const EngineString&, bool, GenericBinding&) const override { return true; }
    const RuntimeType* BindValue(void*, const GenericBinding& binding, uint32_t& outBoundIndex) const override
    {
        // The index is written even when the property is refused, so the cache has to discard it
        // in that case. Attribute 0 plays the property that the interface does not know.
        outBoundIndex = binding.attribute;
        return binding.attribute == 0 ? nullptr : &BuiltinType::Float;
    }
    // The path conversions and GenerateBinding are not used by the cache; they are here because
    // the class has to implement the interface in full.
    EngineString SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return EngineString(); }
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve&) const override { return EngineString(); }

    // Mutable because the interface declares its setters const.
    mutable float lastSet = 0.0f;
    mutable int32_t lastId = 0;
};

class AnimationBindingCacheTest : public MonoBehaviourTest
{
  protected:
    // The path defaults to 1 because 0 means the animator's own object, where an active state does
    // not bind. Tests set the script, custom type and reference flag themselves where they need
    // them.
    GenericBinding Binding(int32_t typeID, const char* attribute, uint32_t path = 1)
    {
        GenericBinding binding;
        binding.path = path;
        binding.typeID = typeID;
        binding.attribute = Hash(attribute);
        return binding;
    }
    // Dereferences the result of the query, so the game object must have a Transform.
    Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }

    // Separate from the shared instance, so the domain unload callback does not reach it and tests
    // flush its tables directly.
    AnimationBindingCache cache;
};

// The rows that fail matter as much as those that bind: a whole struct, a leaf without its parent,
// a part of a reference and an unknown name must all leave nothing behind.
TEST_F(AnimationBindingCacheTest, NativeFieldsBindByTheirDottedPathAndKind)
{
    GameObject& gameObject = MakeGameObject(true);
    BindingTestComponent& component = Make<BindingTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, component));
    struct Case
    {
        const char* attribute;
        bool objectReference;
        void* address;
        int32_t kind;
        const RuntimeType* type;
    };
    const Case cases[] = {
        {"m_Color.r", false, &component.m_Color.r, kBoundFloat, &BuiltinType::Float},
        {"m_Color.a", false, &component.m_Color.a, kBoundFloat, &BuiltinType::Float},
        {"m_Intensity", false, &component.m_Intensity, kBoundFloat, &BuiltinType::Float},
        {"m_Shadows", false, &component.m_Shadows, kBoundBool, &BuiltinType::Bool},
        {"m_Count", false, &component.m_Count, kBoundInt, &BuiltinType::Int},
        {"m_Color", false, nullptr, kBoundNone, nullptr},
        {"r", false, nullptr, kBoundNone, nullptr},
        {"m_Cookie.m_FileID", false, nullptr, kBoundNone, nullptr},
        {"m_Missing", false, nullptr, kBoundNone, nullptr},
        // A reference curve binds to no native field.
        {"m_Intensity", true, nullptr, kBoundNone, nullptr},
        {"m_Cookie", true, nullptr, kBoundNone, nullptr},
    };
    // Read from the class, so the test does not repeat the registered number.
    const int32_t typeID = BindingTestComponent::GetClassType()->persistentTypeID;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.attribute << " reference " << c.objectReference);
        GenericBinding binding = Binding(typeID, c.attribute);
        BoundProperty bound;
        // A kind that no bind produces, so a failing row passes only if the cache really reset the
        // record.
        bound.kind = 99;
        const RuntimeType* type = c.objectReference
                                      ? cache.BindObjectReferenceCurve(binding, TransformOf(gameObject), bound)
                                      : cache.BindValueCurve(binding, TransformOf(gameObject), bound);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(bound.kind, c.kind);
        EXPECT_EQ(bound.address, c.address);
        // A failed bind must clear the target too, not just the kind and the address.
        EXPECT_EQ(bound.target, c.type != nullptr ? &component : nullptr);
    }
    // No component of the class on the game object.
    BoundProperty bound;
    // The class is known and the field exists, but this new game object carries no such component.
    EXPECT_EQ(cache.BindValueCurve(Binding(typeID, "m_Intensity"), TransformOf(MakeGameObject(true)), bound), nullptr);
    EXPECT_EQ(bound.kind, kBoundNone);
}

// Covers rounding, saturation, the bool threshold and the changed flag. The accessors are static
// and need only a record, so no binding takes place.
TEST_F(AnimationBindingCacheTest, ValuesConvertByKindAndReportChanges)
{
    GameObject& gameObject = MakeGameObject(true);
    BindingTestComponent& component = Make<BindingTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, component));
    struct Case
    {
        int32_t kind;
        float value;
        float stored;
        bool changed;
    };
    // Each row writes onto what the row before it left.
    const Case cases[] = {
        {kBoundInt, 2.5f, 3.0f, true},      {kBoundInt, 2.7f, 3.0f, false},     {kBoundEnum, -0.5f, 0.0f, true},
        {kBoundEnum, -0.51f, -1.0f, true},  {kBoundInt, NAN, 0.0f, true},       {kBoundInt, 1e20f, 2147483647.0f, true},
        {kBoundBool, 0.0005f, 0.0f, false}, {kBoundBool, -0.002f, 1.0f, true},  {kBoundBool, 0.001f, 0.0f, true},
        {kBoundFloat, 0.25f, 0.25f, true},  {kBoundFloat, 0.25f, 0.25f, false},
    };
    // The int and enum rows share m_Count: 2.5 stores 3, 2.7 rounds to 3 again and reports no
    // change, -0.5 gives 0, -0.51 gives -1, NaN gives 0, and 1e20 stops at the largest int. In the
    // bool rows, 0.0005 leaves false as it was, -0.002 turns it on by magnitude, and exactly 0.001
    // turns it off again.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.value);
        void* address = c.kind == kBoundFloat  ? static_cast<void*>(&component.m_Intensity)
                        : c.kind == kBoundBool ? static_cast<void*>(&component.m_Shadows)
                                               : static_cast<void*>(&component.m_Count);
        const BoundProperty bound{address, c.kind, nullptr, &component, 0};
        EXPECT_EQ(AnimationBindingCache::SetFloatValue(bound, c.value), c.changed);
        // The largest int has no exact float. The value read and the literal in the table both
        // round to 2147483648, so they still compare equal.
        EXPECT_EQ(AnimationBindingCache::GetFloatValue(bound), c.stored);
    }
    AnimationBindingCache::NotifyTargetChanged(component);
    EXPECT_EQ(component.lastCreatedMode, 16);
}

TEST_F(AnimationBindingCacheTest, ActiveStateBindsBelowTheRootOnly)
{
    GameObject& child = MakeGameObject(true);
    BoundProperty bound;
    // Path 0 is refused even though the attribute is right.
    EXPECT_EQ(cache.BindValueCurve(Binding(1, "m_IsActive", 0), TransformOf(child), bound), nullptr);
    EXPECT_EQ(bound.kind, kBoundNone);
    // The path is allowed here but the attribute is not the active state, so the game object route
    // has nothing to offer.
    EXPECT_EQ(cache.BindValueCurve(Binding(1, "m_Enabled", 5), TransformOf(child), bound), nullptr);
    ASSERT_EQ(cache.BindValueCurve(Binding(1, "m_IsActive", 5), TransformOf(child), bound), &BuiltinType::Bool);
    EXPECT_EQ(bound.kind, kBoundGameObjectActive);
    EXPECT_EQ(bound.target, &child);
    EXPECT_EQ(AnimationBindingCache::GetFloatValue(bound), 1.0f);
    // The value lies under the threshold and switches the object off. The answer is still false,
    // because active states do not report changes.
    EXPECT_FALSE(AnimationBindingCache::SetFloatValue(bound, 0.0005f));
    EXPECT_FALSE(child.IsSelfActive());
    EXPECT_EQ(AnimationBindingCache::GetFloatValue(bound), 0.0f);
    AnimationBindingCache::SetFloatValue(bound, 1.0f);
    EXPECT_TRUE(child.IsSelfActive());
    // Animator parameters answer the float type and leave the record alone.
    bound = BoundProperty{};
    EXPECT_EQ(cache.BindValueCurve(Binding(95, "Speed"), TransformOf(child), bound), &BuiltinType::Float);
    EXPECT_EQ(bound.kind, kBoundNone);
}

TEST_F(AnimationBindingCacheTest, CustomBindingsNeedARegisteredInterfaceAndAComponent)
{
    GameObject& gameObject = MakeGameObject(true);
    BindingTestComponent& component = Make<BindingTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, component));
    RecordingBinding custom;
    const int32_t typeID = BindingTestComponent::GetClassType()->persistentTypeID;
    GenericBinding binding = Binding(typeID, "anything");
    // Any non-zero custom type sends the binding to the interface table, so the attribute need not
    // name a real field.
    binding.customType = 30;
    BoundProperty bound;
    EXPECT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), nullptr) << "nothing registered";

    LogCapture log;
    // The first three numbers fall outside the table of 36, whose last index is 35. The other
    // three lie inside it but are field kinds.
    for (const int32_t refused : {36, 255, -1, 0, 7, 11})
        EXPECT_FALSE(cache.RegisterInterface(BindingTestComponent::GetClassType(), refused, &custom));
    // One message for each refused number, so no refusal is silent or reported twice.
    EXPECT_EQ(log.GetCount(), 6u);
    EXPECT_TRUE(log.Contains("Animation binding type 36 is outside the 36 types that can be registered."));
    EXPECT_TRUE(log.Contains("Animation binding type 7 is the kind of a bound field and cannot be registered."));
    ASSERT_TRUE(cache.RegisterInterface(BindingTestComponent::GetClassType(), 30, &custom));

    ASSERT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), &BuiltinType::Float);
    EXPECT_EQ(bound.kind, 30);
    EXPECT_EQ(bound.binding, &custom);
    EXPECT_EQ(bound.target, &component);
    // RecordingBinding hands the attribute back as its index, and the record must carry it
    // unchanged.
    EXPECT_EQ(bound.boundIndex, binding.attribute);
    EXPECT_EQ(AnimationBindingCache::GetFloatValue(bound), float(binding.attribute));
    // The interface did receive the 4, as the next check shows; custom kinds answer false whatever
    // happened.
    EXPECT_FALSE(AnimationBindingCache::SetFloatValue(bound, 4.0f));
    EXPECT_EQ(custom.lastSet, 4.0f);
    EXPECT_FALSE(AnimationBindingCache::SetObjectReferenceValue(bound, 77));
    EXPECT_EQ(custom.lastId, 77);
    // Reference curves reach the same interface when a custom type is set, so the answer is the
    // interface's own type, here float.
    EXPECT_EQ(cache.BindObjectReferenceCurve(binding, TransformOf(gameObject), bound), &BuiltinType::Float);

    // The interface refuses the property; a stored type past the table binds nothing.
    binding.attribute = 0;
    EXPECT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), nullptr);
    // The record was filled by the successful bind above, so this shows that a refusal wipes it.
    EXPECT_EQ(bound.kind, kBoundNone);
    // The binding stores its custom type in a byte, which can hold numbers past the 36 slots.
    for (const uint8_t stored : {uint8_t(36), uint8_t(200)})
    {
        binding.customType = stored;
        // Non-zero, so the interface itself would accept the property and only the range check can
        // cause the failure.
        binding.attribute = 5;
        EXPECT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), nullptr) << int(stored);
    }
    // No component of the class.
    binding.customType = 30;
    // The interface is registered and willing, but it has no object to act on.
    EXPECT_EQ(cache.BindValueCurve(binding, TransformOf(MakeGameObject(true)), bound), nullptr);
}

TEST_F(AnimationBindingCacheTest, UnregisteringKeepsAnInterfaceThatAnotherClassStillRegisters)
{
    GameObject& gameObject = MakeGameObject(true);
    BindingTestComponent& component = Make<BindingTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, component));
    GenericBinding binding = Binding(BindingTestComponent::GetClassType()->persistentTypeID, "anything");
    binding.customType = 31;
    BoundProperty bound;
    RecordingBinding first;
    RecordingBinding second;
    ASSERT_TRUE(cache.RegisterInterface(BindingTestComponent::GetClassType(), 31, &first));
    // Takes over the slot of type 31 while both pairs stay listed. The class differs from the one
    // that the binding names, which the lookup does not mind.
    ASSERT_TRUE(cache.RegisterInterface(Transform::GetClassType(), 31, &second));
    // The Transform pair still holds type 31, so the slot must keep the second interface.
    cache.UnregisterInterface(BindingTestComponent::GetClassType(), 31);
    ASSERT_NE(cache.BindValueCurve(binding, TransformOf(gameObject), bound), nullptr);
    EXPECT_EQ(bound.binding, &second);
    // A pair never registered changes nothing.
    cache.UnregisterInterface(BindingTestComponent::GetClassType(), 31);
    ASSERT_NE(cache.BindValueCurve(binding, TransformOf(gameObject), bound), nullptr);
    // Removes the last pair with this type, and only now is the slot cleared.
    cache.UnregisterInterface(Transform::GetClassType(), 31);
    EXPECT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), nullptr);
}

TEST_F(AnimationBindingCacheTest, ScriptFieldsBindInTheManagedInstanceAndTheirTablesGoOnAFlush)
{
    GameObject& gameObject = MakeGameObject(true);
    MonoBehaviour& behaviour = MakeScript(gameObject);
    MonoScript& script = MakeScriptAsset("LoggingScript");
    GenericBinding binding = Binding(114, "speed");
    // The script decides which behaviour is searched for; the class id alone stands for all of
    // them.
    binding.script = script.GetInstanceID();
    BoundProperty bound;
    ASSERT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), &BuiltinType::Float);
    EXPECT_EQ(bound.kind, kBoundFloat);
    EXPECT_EQ(bound.target, &behaviour);
    // The address lies in the managed instance although the target is the native behaviour.
    EXPECT_EQ(bound.address, &ScriptInstance(behaviour).speed);
    EXPECT_TRUE(AnimationBindingCache::SetFloatValue(bound, 2.5f));
    EXPECT_EQ(ScriptInstance(behaviour).speed, 2.5f);

    binding.attribute = Hash("health");
    ASSERT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), &BuiltinType::Int);
    EXPECT_EQ(bound.kind, kBoundInt);
    EXPECT_EQ(bound.address, &ScriptInstance(behaviour).health);
    // Two different fields have been bound by now, and the second reused the table built for the
    // first.
    EXPECT_EQ(cache.GetScriptFieldTableCount(), 1u) << "one table per script class";
    // A reference curve on an int field, and a script reference that is not a script.
    EXPECT_EQ(cache.BindObjectReferenceCurve(binding, TransformOf(gameObject), bound), nullptr);
    // Resolves to a live object of the wrong type, which the cache must turn down before it casts
    // to a script.
    binding.script = behaviour.GetInstanceID();
    EXPECT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), nullptr);

    // Stands in for a domain unload, where the shared cache makes the same call.
    cache.FreeScriptFieldTables();
    EXPECT_EQ(cache.GetScriptFieldTableCount(), 0u);
    binding.script = script.GetInstanceID();
    // The attribute is still that of health, so the same int field must be found through a newly
    // built table.
    ASSERT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), &BuiltinType::Int);
    EXPECT_EQ(cache.GetScriptFieldTableCount(), 1u);
}

TEST_F(AnimationBindingCacheTest, ObjectReferenceCurvesBindScriptReferencesOnlyAndStoreWrappers)
{
    GameObject& gameObject = MakeGameObject(true);
    MonoBehaviour& behaviour = Make<MonoBehaviour>();
    // The managed instance comes from assigning the class, and without one the cache would skip
    // this behaviour.
    behaviour.AssignScriptClass(ReferenceScriptClass());
    ASSERT_NE(behaviour.GetInstance(), nullptr);
    ASSERT_TRUE(AddComponent(gameObject, behaviour));
    // Reading the instance through the struct relies on the size and field declarations made in
    // ReferenceScriptClass.
    auto& instance = *reinterpret_cast<ReferenceScript*>(behaviour.GetInstance());
    MonoScript& script = MakeScriptAsset("ReferenceScript");
    GenericBinding binding = Binding(114, "target");
    binding.script = script.GetInstanceID();
    // Set to match the curve, though the cache does not read this flag; calling
    // BindObjectReferenceCurve or BindValueCurve is what decides.
    binding.isPPtrCurve = 1;

    BoundProperty bound;
    // The answer is the native engine type, found from the field's managed class, and not the
    // managed class itself.
    ASSERT_EQ(cache.BindObjectReferenceCurve(binding, TransformOf(gameObject), bound),
              BindingTestComponent::GetClassType());
    EXPECT_EQ(bound.kind, kBoundObjectReference);
    EXPECT_EQ(bound.target, &behaviour);
    EXPECT_EQ(bound.address, &instance.target);
    // Nothing has been assigned yet, and a null field reads as id 0.
    EXPECT_EQ(AnimationBindingCache::GetObjectReferenceValue(bound), 0);

    // Another script's behaviour stands in for any engine object with a wrapper.
    MonoBehaviour& other = MakeScript(MakeGameObject(true));
    EXPECT_TRUE(AnimationBindingCache::SetObjectReferenceValue(bound, other.GetInstanceID()));
    EXPECT_EQ(instance.target, other.GetInstance());
    EXPECT_EQ(AnimationBindingCache::GetObjectReferenceValue(bound), other.GetInstanceID());
    // The id gives the same wrapper as before, so the field is already up to date.
    EXPECT_FALSE(AnimationBindingCache::SetObjectReferenceValue(bound, other.GetInstanceID()));
    // An id that resolves to nothing clears the field.
    EXPECT_TRUE(AnimationBindingCache::SetObjectReferenceValue(bound, 0x7ffffff0));
    EXPECT_EQ(instance.target, nullptr);

    // Each sort of curve binds only its own sort of field.
    binding.isPPtrCurve = 0;
    // The attribute still names the reference field, which a value curve must not take.
    EXPECT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), nullptr);
    EXPECT_EQ(bound.kind, kBoundNone);
    binding.attribute = Hash("speed");
    EXPECT_EQ(cache.BindValueCurve(binding, TransformOf(gameObject), bound), &BuiltinType::Float);
    binding.isPPtrCurve = 1;
    // The reverse case: speed has just been bound as a float and must be turned down as a
    // reference.
    EXPECT_EQ(cache.BindObjectReferenceCurve(binding, TransformOf(gameObject), bound), nullptr);
    EXPECT_EQ(bound.kind, kBoundNone);
}

// Records of one target in a row tell it once, and only when a value changed.
TEST_F(AnimationBindingCacheTest, WritesTellEachChangedTargetOnceAfterItsRun)
{
    GameObject& gameObject = MakeGameObject(true);
    BindingTestComponent& first = Make<BindingTestComponent>();
    BindingTestComponent& second = Make<BindingTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, first));
    ASSERT_TRUE(AddComponent(gameObject, second));
    vintral::memory::ChainedAllocator blob(kMemAnimation);
    // One float for each record below, including the empty one, so that records and values line up
    // by position.
    vintral::ValueArrayConstant* constant = vintral::NewValueArrayConstant(vintral::kFloatType, 4, blob);
    // Maps each value to the slot with its own number, so m_FloatValues can be filled in record
    // order.
    for (uint32_t i = 0; i < 4; ++i)
        constant->m_ValueArray[i].m_Index = i;
    vintral::ValueArray& values = *vintral::NewValueArray(*constant, blob);
    // The first two records form a run on one target. The empty record shows that an unbound slot
    // is passed over, and the last one begins a run on another target.
    const BoundProperty records[] = {
        {&first.m_Intensity, kBoundFloat, nullptr, &first, 0},
        {&first.m_Color.r, kBoundFloat, nullptr, &first, 0},
        {},
        {&second.m_Intensity, kBoundFloat, nullptr, &second, 0},
    };
    struct Case
    {
        float values[4];
        int32_t firstCalls, secondCalls;
    };
    // Each row writes onto what the rows before it left.
    const Case cases[] = {
        {{0.0f, 0.0f, 9.0f, 0.0f}, 0, 0},
        {{0.0f, 0.5f, 9.0f, 0.0f}, 1, 0},
        {{1.0f, 1.0f, 9.0f, 2.0f}, 1, 1},
    };
    // Row one stores the zeros already there and tells nobody. Row two changes only the colour of
    // the first component. Row three changes both of its fields yet tells it once, and tells the
    // second component once as well.
    for (const Case& c : cases)
    {
        // The counters add up across calls, so each row starts them from zero.
        first.createdCalls = second.createdCalls = 0;
        for (uint32_t i = 0; i < 4; ++i)
            values.m_FloatValues[i] = c.values[i];
        WriteValueProperties(records, 4, values);
        EXPECT_EQ(first.createdCalls, c.firstCalls);
        EXPECT_EQ(second.createdCalls, c.secondCalls);
        EXPECT_EQ(first.m_Color.r, c.values[1]);
        EXPECT_EQ(second.m_Intensity, c.values[3]);
    }
}

// The seed corpus of the bindings fuzz target (VORUN_FUZZ_SEED_DIRECTORY): the record count, then
// records of path,
// class, attribute and custom-type picks, the reference flag and a float value.
TEST(AnimationBindingCacheSeeds, FuzzSeeds)
{
    // This writes files and checks nothing, so an ordinary run reports it as skipped and leaves
    // here.
    if (!FuzzSeedsRequested())
        GTEST_SKIP() << "no seed directory";
    // Spine's float, bool and int fields, Leg's active state, the root's, and an Animator curve.
    WriteFuzzSeed("fields-and-active-states", 6,
                  {1, 4, 1, 0, 0, 0, 0, 0x20, 0x40, 2, 4, 3, 0, 0, 0x6f, 0x12, 0x83, 0x3a,
                   2, 4, 4, 0, 0, 0, 0, 0x20, 0xc0, 0, 0, 0, 0, 0, 0,    0,    0,    0,
                   3, 0, 0, 0, 0, 0, 0, 0,    0,    2, 2, 0, 0, 0, 0,    0,    0x80, 0x3f});
    // A registered custom type, types past the table, and a reference curve.
    WriteFuzzSeed("custom-types", 4, {2, 4, 241, 30, 0, 0, 0, 0x80, 0x3f, 2, 4, 243, 36, 0, 0, 0, 0, 0,
                                      2, 4, 245, 40, 0, 0, 0, 0,    0,    2, 4, 1,   0,  1, 0, 0, 0, 0});
}
} // namespace
