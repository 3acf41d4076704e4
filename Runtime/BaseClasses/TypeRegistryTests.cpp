/*
 * Exercises the registry mostly through private instances, so that numbering, conflicts and
 * callbacks can be tested without touching the process-wide one. LocalRegistry supplies the
 * storage for the records and feeds them through RegisterType; the tests then usually call
 * Initialize before they check indices, ranges or attribute sets. A table of 82 classes under
 * Object plus 12 base-less pseudo types gives the larger tests a realistic tree with known counts.
 * The last test reads the process-wide registry instead, and so depends on the test program having
 * created and initialized it beforehand.
 */
#include "Runtime/BaseClasses/TypeRegistry.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One class by name: base refers to another row's name, or is null for the root.
struct ClassRow
{
    PersistentTypeID id;
    const char* name;
    const char* base;
    bool isAbstract;
};

// The player's class table.
const ClassRow kPlayerClasses[] = {
    {0, "Object", nullptr, true},
    {1, "GameObject", "EditorExtension", false},
    {2, "Component", "EditorExtension", false},
    {3, "LevelGameManager", "GameManager", true},
    {4, "Transform", "Component", false},
    {5, "TimeManager", "GlobalGameManager", false},
    {6, "GlobalGameManager", "GameManager", true},
    {8, "Behaviour", "Component", true},
    {9, "GameManager", "Object", true},
    {11, "AudioManager", "GlobalGameManager", false},
    {13, "InputManager", "GlobalGameManager", false},
    {18, "EditorExtension", "Object", true},
    {20, "Camera", "Behaviour", false},
    {21, "Material", "NamedObject", false},
    {23, "MeshRenderer", "Renderer", false},
    {25, "Renderer", "Component", true},
    {27, "Texture", "NamedObject", true},
    {28, "Texture2D", "Texture", false},
    {30, "GraphicsSettings", "GlobalGameManager", false},
    {33, "MeshFilter", "Component", false},
    {43, "Mesh", "NamedObject", false},
    {47, "QualitySettings", "GlobalGameManager", false},
    {48, "Shader", "NamedObject", false},
    {49, "TextAsset", "NamedObject", false},
    {54, "Rigidbody", "Component", false},
    {55, "PhysicsManager", "GlobalGameManager", false},
    {56, "Collider", "Component", true},
    {64, "MeshCollider", "Collider", false},
    {65, "BoxCollider", "Collider", false},
    {74, "AnimationClip", "Motion", false},
    {78, "TagManager", "GlobalGameManager", false},
    {81, "AudioListener", "AudioBehaviour", false},
    {82, "AudioSource", "AudioBehaviour", false},
    {83, "AudioClip", "SampleClip", false},
    {84, "RenderTexture", "Texture", false},
    {89, "Cubemap", "Texture2D", false},
    {90, "Avatar", "NamedObject", false},
    {91, "AnimatorController", "RuntimeAnimatorController", false},
    {92, "GUILayer", "Behaviour", false},
    {93, "RuntimeAnimatorController", "NamedObject", true},
    {94, "ScriptMapper", "GlobalGameManager", false},
    {95, "Animator", "Behaviour", false},
    {98, "DelayedCallManager", "GlobalGameManager", false},
    {102, "TextMesh", "Component", false},
    {104, "RenderSettings", "LevelGameManager", false},
    {108, "Light", "Behaviour", false},
    {109, "CGProgram", "TextAsset", false},
    {114, "MonoBehaviour", "Behaviour", false},
    {115, "MonoScript", "TextAsset", false},
    {116, "MonoManager", "GlobalGameManager", false},
    {117, "Texture3D", "Texture", false},
    {124, "FlareLayer", "Behaviour", false},
    {128, "Font", "NamedObject", false},
    {129, "PlayerSettings", "GlobalGameManager", false},
    {130, "NamedObject", "EditorExtension", true},
    {133, "GUIElement", "Behaviour", true},
    {134, "PhysicMaterial", "NamedObject", false},
    {137, "SkinnedMeshRenderer", "Renderer", false},
    {141, "BuildSettings", "GlobalGameManager", false},
    {142, "AssetBundle", "NamedObject", false},
    {147, "ResourceManager", "GlobalGameManager", false},
    {149, "NetworkManager", "GlobalGameManager", false},
    {150, "PreloadData", "NamedObject", false},
    {155, "MasterServerInterface", "GlobalGameManager", false},
    {157, "LightmapSettings", "LevelGameManager", false},
    {180, "AudioBehaviour", "Behaviour", true},
    {187, "Texture2DArray", "Texture", false},
    {198, "ParticleSystem", "Component", false},
    {199, "ParticleSystemRenderer", "Renderer", false},
    {207, "Motion", "NamedObject", true},
    {213, "Sprite", "NamedObject", false},
    {221, "AnimatorOverrideController", "RuntimeAnimatorController", false},
    {222, "CanvasRenderer", "Component", false},
    {223, "Canvas", "Behaviour", false},
    {224, "RectTransform", "Transform", false},
    {225, "CanvasGroup", "Behaviour", false},
    {258, "LightProbes", "NamedObject", false},
    {271, "SampleClip", "NamedObject", false},
    {300, "RuntimeInitializeOnLoadManager", "GlobalGameManager", false},
    {301, "CloudWebServicesManager", "GlobalGameManager", false},
    {310, "VorunConnectSettings", "GlobalGameManager", false},
    {1480428607, "LowerResBlitTexture", "Texture", false},
};

// Order matters: AddPlayerClasses hands out consecutive ids from 100000, so "int" gets 100000,
// "Vector3f" 100005 and "void" 100011, the ids the process registry is checked for in the last
// test.
const char* const kPseudoTypeNames[] = {"int",
                                        "bool",
                                        "float",
                                        "MonoObject",
                                        "Collision",
                                        "Vector3f",
                                        "RootMotionData",
                                        "Collision2D",
                                        "AudioMixerLiveUpdateFloat",
                                        "AudioMixerLiveUpdateBool",
                                        "Polygon2D",
                                        "void"};

// A registry of its own, with records that outlive it.
class LocalRegistry
{
  public:
    // Registers one class and returns its record, which can serve as the base of later calls. The
    // base must therefore be added first, unlike in AddPlayerClasses.
    RuntimeType* Add(PersistentTypeID id, const char* name, const RuntimeType* base, bool isAbstract = false,
                     TypeCallbacks callbacks = {})
    {
        // The registry keeps this address, so the container must not move its elements; a deque
        // leaves them in place when it grows at the end, where a vector would not.
        RuntimeType* destination = &m_Records.emplace_back();
        TypeRegistrationRecord record = ClassRegistration::MakeRecord(
            destination, base, nullptr, name, "", "Core", id, 16, isAbstract ? kClassAbstract : kClassFlagsNone);
        record.callbacks = callbacks;
        registry.RegisterType(record);
        return destination;
    }

    void AddPlayerClasses()
    {
        // All records are created before any class is registered, because rows are sorted by id
        // and often name a base that comes later: GameObject, id 1, derives from EditorExtension,
        // id 18.
        std::map<std::string, RuntimeType*> byName;
        for (const ClassRow& row : kPlayerClasses)
            byName[row.name] = &m_Records.emplace_back();
        for (const ClassRow& row : kPlayerClasses)
        {
            // A base name missing from the table would make operator[] insert a null pointer, so
            // the class would be passed on without a base; the count of 82 under Object guards
            // against that.
            TypeRegistrationRecord record = ClassRegistration::MakeRecord(
                byName[row.name], row.base ? byName[row.base] : nullptr, nullptr, row.name, "", "Core", row.id, 16,
                row.isAbstract ? kClassAbstract : kClassFlagsNone);
            registry.RegisterType(record);
        }
        // These have no base, so each becomes a root of its own outside Object's subtree.
        PersistentTypeID pseudoID = 100000;
        for (const char* name : kPseudoTypeNames)
            Add(pseudoID++, name, nullptr);
    }

    const RuntimeType* Find(const char* name) const { return registry.FindTypeByName(name, false); }

    TypeRegistry registry{kMemBaseObject};

  private:
    std::deque<RuntimeType> m_Records;
};

// The slow reference answer for IsDerivedFrom: it follows base pointers only and uses no index, so
// it can expose a numbering mistake. A class counts as derived from itself.
bool DerivesByWalkingBases(const RuntimeType* type, const RuntimeType* base)
{
    for (; type != nullptr; type = type->base)
        if (type == base)
            return true;
    return false;
}

TEST(TypeRegistry, PlayerClassesAreNumberedInPreOrderByName)
{
    LocalRegistry local;
    local.AddPlayerClasses();
    local.registry.Initialize();

    const RuntimeType* object = local.Find("Object");
    EXPECT_EQ(object->runtimeTypeIndex, 0u);
    // Every row of the table descends from Object, and the count includes Object itself. The 12
    // pseudo types bring the total to 94.
    EXPECT_EQ(object->descendantCount, 82u);
    EXPECT_EQ(local.registry.GetTypeCount(), 94u);

    // Checked in both directions, since a range test with its operands swapped would still pass
    // one of them.
    EXPECT_TRUE(local.Find("RectTransform")->IsDerivedFrom(local.Find("Transform")));
    EXPECT_FALSE(local.Find("Transform")->IsDerivedFrom(local.Find("RectTransform")));

    const RuntimeType* behaviour = local.Find("Behaviour");
    const RuntimeType* audioBehaviour = local.Find("AudioBehaviour");
    // "Animator" sorts first among Behaviour's children; AudioBehaviour's subtree comes next.
    EXPECT_EQ(local.Find("Animator")->runtimeTypeIndex, behaviour->runtimeTypeIndex + 1);
    // Animator is a leaf and takes a single index, hence the offset of 2. AudioBehaviour then
    // fills 2 to 4 with AudioListener and AudioSource, which puts Camera at 5.
    EXPECT_EQ(audioBehaviour->runtimeTypeIndex, behaviour->runtimeTypeIndex + 2);
    // Camera has id 20 and AudioBehaviour id 180, so this holds only if siblings are ordered by
    // name and not by id.
    EXPECT_LT(audioBehaviour->runtimeTypeIndex, local.Find("Camera")->runtimeTypeIndex);
    EXPECT_LT(local.Find("Camera")->runtimeTypeIndex, local.Find("GUIElement")->runtimeTypeIndex);

    // The range test agrees with the base chains for every pair, and the table with the indices.
    for (RuntimeTypeIndex i = 0; i < local.registry.GetTypeCount(); ++i)
    {
        const RuntimeType* type = local.registry.GetTypeByIndex(i);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->runtimeTypeIndex, i);
        for (RuntimeTypeIndex j = 0; j < local.registry.GetTypeCount(); ++j)
        {
            const RuntimeType* base = local.registry.GetTypeByIndex(j);
            // With 94 classes this compares 8836 ordered pairs, including each class with itself
            // and pseudo types with classes under Object.
            EXPECT_EQ(type->IsDerivedFrom(base), DerivesByWalkingBases(type, base))
                << type->className << " / " << base->className;
        }
    }
    for (const char* pseudo : kPseudoTypeNames)
    {
        // Object's subtree takes indices 0 to 81, so the other roots can start at 82 at the
        // earliest. Their order among themselves is not tested.
        EXPECT_GE(local.Find(pseudo)->runtimeTypeIndex, 82u) << pseudo;
        EXPECT_EQ(local.Find(pseudo)->descendantCount, 1u);
    }
    // The valid indices end at 93, so this is the first one past the table.
    EXPECT_EQ(local.registry.GetTypeByIndex(94), nullptr);
}

TEST(TypeRegistry, FindAllDerivedClassesCanSkipAbstractClasses)
{
    LocalRegistry local;
    local.AddPlayerClasses();
    local.registry.Initialize();

    dynamic_array<const RuntimeType*> renderers;
    local.registry.FindAllDerivedClasses(local.Find("Renderer"), renderers, true);
    // Renderer is abstract and drops out, leaving its three children. The assertion stops the test
    // before the element accesses below could run past the end.
    ASSERT_EQ(renderers.size(), 3u);
    // Results come in index order, which among siblings means name order.
    EXPECT_STREQ(renderers[0]->className, "MeshRenderer");
    EXPECT_STREQ(renderers[1]->className, "ParticleSystemRenderer");
    EXPECT_STREQ(renderers[2]->className, "SkinnedMeshRenderer");

    // The search appends, so without this the second result would follow the first three entries.
    renderers.clear();
    local.registry.FindAllDerivedClasses(local.Find("Renderer"), renderers, false);
    ASSERT_EQ(renderers.size(), 4u);
    // With abstract classes included, the queried class itself leads the list, because its index
    // starts the range.
    EXPECT_STREQ(renderers[0]->className, "Renderer");
}

TEST(TypeRegistry, LooksUpNamesExactlyOrIgnoringAsciiCase)
{
    LocalRegistry local;
    local.AddPlayerClasses();
    local.registry.Initialize();

    EXPECT_EQ(local.registry.FindTypeByName("gameobject", true), local.Find("GameObject"));
    // The exact lookup must not fall back to ignoring case.
    EXPECT_EQ(local.registry.FindTypeByName("gameobject", false), nullptr);
    EXPECT_EQ(local.registry.FindTypeByName("NoSuchClass", true), nullptr);
    EXPECT_EQ(local.registry.FindTypeByName(nullptr, false), nullptr);
    EXPECT_EQ(local.registry.FindTypeByPersistentTypeID(224), local.Find("RectTransform"));
    // The table goes from id 6 to id 8, so 7 is a gap. A plain lookup returns null there and
    // creates no placeholder.
    EXPECT_EQ(local.registry.FindTypeByPersistentTypeID(7), nullptr);
}

TEST(TypeRegistry, UnregisteredIdsGetOnePlaceholderEvenFromManyThreads)
{
    LocalRegistry local;
    local.AddPlayerClasses();
    local.registry.Initialize();

    const RuntimeType* stub = local.registry.GetDeserializationStub(12345);
    ASSERT_NE(stub, nullptr);
    EXPECT_STREQ(stub->className, "[UNREGISTERED]");
    EXPECT_EQ(stub->persistentTypeID, 12345);
    EXPECT_EQ(stub->size, -1);
    // Placeholders are made outside the tree and never numbered, so the derivation check below
    // must fail even against Object.
    EXPECT_EQ(stub->runtimeTypeIndex, RuntimeType::kUndefinedTypeIndex);
    EXPECT_EQ(stub->factory, nullptr);
    EXPECT_FALSE(stub->IsDerivedFrom(local.Find("Object")));
    // A second request has to return the same object, so callers can compare types by pointer.
    EXPECT_EQ(local.registry.GetDeserializationStub(12345), stub);
    // A registered id yields the real class, not a placeholder.
    EXPECT_EQ(local.registry.GetDeserializationStub(1), local.Find("GameObject"));

    // Sized up front so that each thread writes only its own element and the vector never
    // reallocates while they run.
    std::vector<const RuntimeType*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The id 777 has not been requested before, so the threads compete to create its placeholder.
    // The index is captured by value because the loop goes on changing it.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = local.registry.GetDeserializationStub(777); });
    // Joining comes before the checks: it makes the threads' writes visible and ends their use of
    // the local registry.
    for (std::thread& thread : threads)
        thread.join();
    for (const RuntimeType* result : seen)
        EXPECT_EQ(result, seen[0]);
    EXPECT_EQ(seen[0]->persistentTypeID, 777);
}

TEST(TypeRegistry, ConflictingIdIsReportedAndTheLaterClassWins)
{
    LocalRegistry local;
    RuntimeType* object = local.Add(0, "Object", nullptr, true);
    local.Add(1, "GameObject", object);
    // Starts after the first two registrations, so only the conflicting one is captured.
    LogCapture capture;
    RuntimeType* intruder = local.Add(1, "Intruder", object);

    ASSERT_EQ(capture.GetCount(), 1u);
    const CapturedLogEntry entry = capture.GetEntries()[0];
    // The newcomer is named first and the class losing the id second.
    EXPECT_EQ(entry.message, "ClassID 1 (Intruder) conflicts with that of another class (GameObject). Please resolve "
                             "the conflict.");
    // Repeats the value of kTypeConflictLogMode, which is local to the registry's source file and
    // cannot be named here.
    EXPECT_EQ(entry.mode, 0x8011);
    EXPECT_EQ(entry.type, kLogTypeError);
    EXPECT_EQ(local.registry.FindTypeByPersistentTypeID(1), intruder);
}

// Two classes share -1, which would be a conflict for any other id. Both must still be found by
// name and numbered.
TEST(TypeRegistry, ClassesWithoutAnIdDoNotConflict)
{
    LocalRegistry local;
    RuntimeType* object = local.Add(0, "Object", nullptr, true);
    LogCapture capture;
    RuntimeType* first = local.Add(-1, "FirstWithoutId", object);
    RuntimeType* second = local.Add(-1, "SecondWithoutId", object);
    local.registry.Initialize();

    EXPECT_EQ(capture.GetCount(), 0u);
    // The value -1 means "no id", so it must not work as a key that finds one of the two.
    EXPECT_EQ(local.registry.FindTypeByPersistentTypeID(-1), nullptr);
    EXPECT_EQ(local.registry.FindTypeByName("FirstWithoutId", false), first);
    EXPECT_EQ(local.registry.FindTypeByName("SecondWithoutId", false), second);
    EXPECT_EQ(local.registry.GetTypeCount(), 3u);
    EXPECT_TRUE(first->IsDerivedFrom(object));
    EXPECT_TRUE(second->IsDerivedFrom(object));
    // Under Object at 0 they sort by name, so FirstWithoutId gets 1 and SecondWithoutId gets 2.
    EXPECT_NE(first->runtimeTypeIndex, second->runtimeTypeIndex);
}

TEST(TypeRegistry, StrippedClassesStayOutOfNamesAndNumbering)
{
    LocalRegistry local;
    RuntimeType* object = local.Add(0, "Object", nullptr, true);
    // Built by hand because LocalRegistry::Add offers no way to set the stripped flag.
    TypeRegistrationRecord record =
        ClassRegistration::MakeRecord(nullptr, object, nullptr, "Stripped", "", "Core", 5, 16, kClassFlagsNone);
    RuntimeType stripped;
    record.destination = &stripped;
    // Has to be set on the record before registration, which copies the type into the destination
    // and decides on the name entry from this flag.
    record.type.isStripped = true;
    local.registry.RegisterType(record);
    local.registry.Initialize();

    EXPECT_EQ(local.Find("Stripped"), nullptr);
    // The id still resolves, unlike the name, because stripping does not keep a class out of the
    // id table.
    EXPECT_EQ(local.registry.FindTypeByPersistentTypeID(5), &stripped);
    EXPECT_EQ(stripped.runtimeTypeIndex, RuntimeType::kUndefinedTypeIndex);
    // Only Object itself is counted; the stripped child adds nothing to the range.
    EXPECT_EQ(object->descendantCount, 1u);
}

// Defined at namespace scope so that both kinds exist before the test below runs Initialize, which
// builds sets only for kinds known by then.
RuntimeTypeAttributeKind g_SingletonAttribute("TestSingleton");
RuntimeTypeAttributeKind g_OtherAttribute("TestOther");

TEST(TypeRegistry, AttributeSetsMarkTheClassesCarryingEachKind)
{
    // Static, like the attribute list below, because the class record stores pointers to them and
    // not their contents.
    static const int kSingletonData = 7;
    static const RuntimeTypeAttribute kManagerAttributes[] = {{&g_SingletonAttribute, &kSingletonData}};
    LocalRegistry local;
    RuntimeType* object = local.Add(0, "Object", nullptr, true);
    TypeRegistrationRecord record =
        ClassRegistration::MakeRecord(nullptr, object, nullptr, "Manager", "", "Core", 78, 16, kClassFlagsNone);
    RuntimeType manager;
    record.destination = &manager;
    record.type.attributes = kManagerAttributes;
    record.type.attributeCount = 1;
    local.registry.RegisterType(record);
    RuntimeType* plain = local.Add(5, "Plain", object);
    local.registry.Initialize();

    EXPECT_TRUE(local.registry.HasAttribute(manager.runtimeTypeIndex, g_SingletonAttribute));
    // No class carries this kind, so its set exists but stays empty.
    EXPECT_FALSE(local.registry.HasAttribute(manager.runtimeTypeIndex, g_OtherAttribute));
    EXPECT_FALSE(local.registry.HasAttribute(plain->runtimeTypeIndex, g_SingletonAttribute));
    // The mark stays on Manager and does not spread up to its base.
    EXPECT_FALSE(local.registry.HasAttribute(object->runtimeTypeIndex, g_SingletonAttribute));
    // Compares addresses: the lookup hands back the very pointer from the attribute list, not a
    // copy of the value 7.
    EXPECT_EQ(manager.FindAttribute(g_SingletonAttribute), &kSingletonData);
    EXPECT_EQ(manager.FindAttribute(g_OtherAttribute), nullptr);
}

// Shared at namespace scope because the callbacks are plain function pointers without arguments
// and have nowhere else to write.
std::vector<std::string> g_CallbackLog;

// The template parameter gives each class id its own set of functions, so a log entry tells which
// class was called.
template <int N> struct RecordingCallbacks
{
    static void Initialize() { g_CallbackLog.push_back("init " + std::to_string(N)); }
    static void PostInitialize() { g_CallbackLog.push_back("post " + std::to_string(N)); }
    static void Cleanup() { g_CallbackLog.push_back("cleanup " + std::to_string(N)); }
    static TypeCallbacks All() { return {&Initialize, &PostInitialize, &Cleanup}; }
};

TEST(TypeRegistry, StaticCallbacksRunByAscendingIdAndCleanUpDescending)
{
    // The log outlives a single run, so entries from a repeated run would otherwise spoil the
    // comparison.
    g_CallbackLog.clear();
    LocalRegistry local;
    RuntimeType* object = local.Add(0, "Object", nullptr, true);
    // Registered as 30, 4, 9, 12, so the expected order can come only from sorting by id, not from
    // registration.
    local.Add(30, "C", object, false, RecordingCallbacks<30>::All());
    local.Add(4, "A", object, false, RecordingCallbacks<4>::All());
    // Without callbacks this class gets no entry in the callback table and leaves no trace in the
    // log.
    local.Add(9, "Silent", object);
    // With only the middle callback set, 12 must show up in the "post" entries and be skipped in
    // the other two passes.
    local.Add(12, "B", object, false, {nullptr, &RecordingCallbacks<12>::PostInitialize, nullptr});
    local.registry.Initialize();

    local.registry.CallInitializeClass();
    local.registry.CallPostInitializeClass();
    local.registry.CallCleanupClass();
    EXPECT_EQ(g_CallbackLog, (std::vector<std::string>{"init 4", "init 30", "post 4", "post 12", "post 30",
                                                       "cleanup 30", "cleanup 4"}));
}

TEST(TypeRegistry, ProcessRegistryHoldsTheCoreClassesAndPseudoTypes)
{
    // Uses the static forwarders, which need the process-wide registry to exist.
    const RuntimeType* object = RuntimeType::FindTypeByPersistentTypeID(0);
    ASSERT_EQ(object, Object::GetClassType());
    EXPECT_EQ(object->runtimeTypeIndex, 0u);
    EXPECT_TRUE(object->isAbstract);
    EXPECT_STREQ(object->module, "Core");

    const RuntimeType* named = RuntimeType::FindTypeByName("NamedObject");
    ASSERT_EQ(named, NamedObject::GetClassType());
    EXPECT_EQ(named->persistentTypeID, 130);
    EXPECT_EQ(named->base, EditorExtension::GetClassType());
    EXPECT_TRUE(named->IsDerivedFrom(object));
    EXPECT_EQ(RuntimeType::FindTypeByPersistentTypeID(18), EditorExtension::GetClassType());

    struct PseudoCase
    {
        const RuntimeType* record;
        PersistentTypeID id;
    };
    // Samples the first, a middle and the last of the 12 pseudo type ids.
    const PseudoCase pseudoCases[] = {
        {&BuiltinType::Int, 100000}, {&BuiltinType::Vector3f, 100005}, {&BuiltinType::Void, 100011}};
    for (const PseudoCase& c : pseudoCases)
    {
        EXPECT_EQ(RuntimeType::FindTypeByPersistentTypeID(c.id), c.record);
        // Object starts at 0, so its descendantCount is also the first index beyond its subtree,
        // where the other roots begin.
        EXPECT_GE(c.record->runtimeTypeIndex, object->descendantCount);
        EXPECT_EQ(c.record->base, nullptr);
        EXPECT_EQ(c.record->factory, nullptr);
        EXPECT_STREQ(c.record->module, "undefined");
        EXPECT_EQ(c.record->size, 0);
    }
    EXPECT_EQ(RuntimeType::FindTypeByName("int"), &BuiltinType::Int);
    // Holds only if the pseudo types are the sole numbered classes outside Object's tree; another
    // base-less class would break it.
    EXPECT_EQ(RuntimeType::GetRuntimeTypeCount(), object->descendantCount + 12);
}
} // namespace
