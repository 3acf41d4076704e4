#include "Runtime/Mono/ManagedReferenceRemap.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Mono/ManagedFieldTransferTestFixture.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <thread>
#include <utility>

namespace Managed::FieldTransferTests
{
// What the remap tests' callbacks and functor saw, in order.
inline std::vector<std::string> g_RemapEvents;

struct RemapPlain : System::Object
{
    int32_t count;
    TorvicString* name;
};
TORVIC_CLASS(kAssembly, RemapPlain, System::Object, "Fields", "RemapPlain", kTorvicSerializableClass)
{
    Field("count", &RemapPlain::count);
    Field("name", &RemapPlain::name);
}

// The reference fields hold VorunEngine.Object wrappers; the runtime defines that class at
// start-up, so the fixture gives them their types then.
struct RemapHolder : System::Object
{
    System::Object* reference;
};
TORVIC_CLASS(kAssembly, RemapHolder, System::Object, "Fields", "RemapHolder", kTorvicSerializableClass)
{
    Field("reference", &RemapHolder::reference);
}

struct RemapScript : System::Object
{
    System::Object* a;
    int32_t plain;
    TorvicString* text;
    TorvicArrayOf<int32_t>* numbers;
    TorvicArrayOf<System::Object*>* l;
    System::Collections::Generic::List_1* list;
    RemapPlain* plainHolder;
    RemapHolder* holder;
    TorvicArrayOf<RemapHolder*>* holders;
    System::Object* texture;
    System::Object* seenAfterDeserialize;

    void OnBeforeSerialize() { g_RemapEvents.push_back("before"); }
    void OnAfterDeserialize()
    {
        g_RemapEvents.push_back("after");
        seenAfterDeserialize = a;
    }
};
TORVIC_CLASS(kAssembly, RemapScript, System::Object, "Fields", "RemapScript", kTorvicSerializableClass)
{
    Implements<VorunEngine::ISerializationCallbackReceiver>();
    Field("a", &RemapScript::a);
    Field("plain", &RemapScript::plain);
    Field("text", &RemapScript::text);
    Field("numbers", &RemapScript::numbers);
    Field("l", &RemapScript::l);
    Field("list", &RemapScript::list);
    Field("plainHolder", &RemapScript::plainHolder);
    Field("holder", &RemapScript::holder);
    Field("holders", &RemapScript::holders);
    Field("texture", &RemapScript::texture);
    Field("seenAfterDeserialize", &RemapScript::seenAfterDeserialize, kTorvicFieldPrivate);
    Virtual<&RemapScript::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&RemapScript::OnAfterDeserialize>("OnAfterDeserialize");
}
} // namespace Managed::FieldTransferTests

namespace ManagedReferenceRemapTests
{
using namespace Managed::FieldTransferTests;
using namespace ManagedFieldTransferTesting;
using Managed::System::Collections::Generic::List_1;
using ManagedObject = Managed::System::Object;

// Records every id with the meta flags it came with, and maps ids through a table.
class RecordingFunctor : public GenerateIDFunctor
{
  public:
    InstanceID MapInstanceID(InstanceID id, uint32_t metaFlags) override
    {
        seen.emplace_back(id, metaFlags);
        g_RemapEvents.push_back("visit");
        const auto at = replacements.find(id);
        return at == replacements.end() ? id : at->second;
    }

    std::map<InstanceID, InstanceID> replacements;
    std::vector<std::pair<InstanceID, uint32_t>> seen;

    std::vector<InstanceID> SeenIDs() const
    {
        std::vector<InstanceID> ids;
        for (const auto& [id, flags] : seen)
            ids.push_back(id);
        return ids;
    }
};

ScriptingClassPtr CoreModuleClass(const char* name)
{
    return ScriptingClassFromName(torvic_image_loaded("VorunEngine.CoreModule.dll"), "VorunEngine", name);
}

ScriptingObjectPtr ElementOf(void* array, int32_t index)
{
    return GetScriptingArrayObjectElement(static_cast<ScriptingArrayPtr>(array), index);
}

constexpr int32_t kReferenceSize = static_cast<int32_t>(sizeof(void*));

template <typename T> ScriptingObjectPtr AsObject(T* managed) { return reinterpret_cast<ScriptingObjectPtr>(managed); }

class ManagedReferenceRemapTest : public ManagedFieldTransferFixture
{
  protected:
    void SetUp() override
    {
        ManagedFieldTransferFixture::SetUp();
        m_EngineObject = GetCoreScriptingClasses()->Object;
        m_Texture = CoreModuleClass("Texture");
        ASSERT_NE(m_Texture, nullptr);
        m_ObjectList = torvic_class_inflate(TorvicClassOf<List_1>(), &m_EngineObject, 1);
        ScriptingClassPtr script = TestClass("RemapScript");
        const std::pair<const char*, ScriptingClassPtr> types[] = {{"a", m_EngineObject},
                                                                   {"l", ScriptingArrayClassOf(m_EngineObject, 1)},
                                                                   {"list", m_ObjectList},
                                                                   {"texture", m_Texture}};
        for (const auto& [name, klass] : types)
            ScriptingClassGetFieldByName(script, name)->type = ScriptingClassGetType(klass);
        ScriptingClassGetFieldByName(TestClass("RemapHolder"), "reference")->type =
            ScriptingClassGetType(m_EngineObject);
        m_Cache = CreateMonoScriptCache(script);
        g_RemapEvents.clear();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            if (object != nullptr)
                DestroySingleObject(object);
        m_Cache.reset();
        ManagedFieldTransferFixture::TearDown();
    }

    // A new engine object bound to a wrapper of the class (VorunEngine.Object by default).
    ScriptingObjectPtr NewEngineObject(ScriptingClassPtr klass = nullptr)
    {
        Object* object = Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return ScriptingObjectNewForObject(klass != nullptr ? klass : m_EngineObject, object);
    }
    static InstanceID IDOf(ScriptingObjectPtr wrapper) { return GetInstanceIDFromScriptingWrapper(wrapper); }
    void Destroy(ScriptingObjectPtr wrapper)
    {
        const InstanceID id = IDOf(wrapper);
        for (Object*& object : m_Objects)
            if (object != nullptr && object->GetInstanceID() == id)
            {
                DestroySingleObject(object);
                object = nullptr;
            }
    }

    TorvicArrayOf<ManagedObject*>* NewReferenceArray(std::initializer_list<ScriptingObjectPtr> elements)
    {
        ScriptingArrayPtr array = ScriptingArrayNew(m_EngineObject, kReferenceSize, elements.size());
        int32_t index = 0;
        for (ScriptingObjectPtr element : elements)
            SetScriptingArrayObjectElement(array, index++, element);
        return reinterpret_cast<TorvicArrayOf<ManagedObject*>*>(array);
    }
    // A List whose items array is one longer than its size: the spare slot is not visited.
    List_1* NewReferenceList(std::initializer_list<ScriptingObjectPtr> elements)
    {
        List_1* list = reinterpret_cast<List_1*>(ScriptingObjectNew(m_ObjectList));
        ScriptingArrayPtr items = ScriptingArrayNew(m_EngineObject, kReferenceSize, elements.size() + 1);
        for (ScriptingObjectPtr element : elements)
            SetScriptingArrayObjectElement(items, list->_size++, element);
        list->_items = reinterpret_cast<TorvicArray*>(items);
        return list;
    }
    RemapHolder* NewHolder(ScriptingObjectPtr reference)
    {
        RemapHolder* holder = NewInstance<RemapHolder>("RemapHolder");
        holder->reference = reinterpret_cast<ManagedObject*>(reference);
        return holder;
    }

    void Run(RemapScript* script, bool writeBack, RecordingFunctor& functor, uint32_t options = 0)
    {
        ReferenceRemapTransfer transfer(options, writeBack, &functor);
        RunManagedFieldTransfer(transfer, AsObject(script), TestClass("RemapScript"), m_Cache.get());
        EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u) << "every push was popped";
    }

    // a, l, list, a nested holder and an array of holders, each with references.
    struct Filled
    {
        RemapScript* script;
        ScriptingObjectPtr first;
        ScriptingObjectPtr second;
        ScriptingObjectPtr third;
    };
    Filled MakeFilledScript()
    {
        Filled filled = {NewInstance<RemapScript>("RemapScript"), NewEngineObject(), NewEngineObject(),
                         NewEngineObject()};
        RemapScript& script = *filled.script;
        script.a = reinterpret_cast<ManagedObject*>(filled.first);
        script.l = NewReferenceArray({filled.second, filled.first});
        script.list = NewReferenceList({filled.third});
        script.holder = NewHolder(filled.first);
        ScriptingArrayPtr holders = ScriptingArrayNew(TestClass("RemapHolder"), kReferenceSize, 1);
        SetScriptingArrayObjectElement(holders, 0, AsObject(NewHolder(filled.second)));
        script.holders = reinterpret_cast<TorvicArrayOf<RemapHolder*>*>(holders);
        return filled;
    }

    ScriptingClassPtr m_EngineObject = nullptr;
    ScriptingClassPtr m_Texture = nullptr;
    ScriptingClassPtr m_ObjectList = nullptr;
    MonoScriptCacheHandle m_Cache;
    std::vector<Object*> m_Objects;
};

TEST_F(ManagedReferenceRemapTest, TheReferencesOnlyListLeavesPlainFieldsOut)
{
    const ManagedTransferHandlerTable* remap = GetManagedTransferHandlerTable(kManagedReferenceRemap);
    const ManagedTransferHandlerTable* write = GetManagedTransferHandlerTable(kManagedBinaryWrite);
    ASSERT_NE(remap, nullptr);
    ASSERT_EQ(remap->entries.size(), write->entries.size());
    for (size_t index = 0; index < remap->entries.size(); ++index)
    {
        EXPECT_EQ(remap->entries[index].klass, write->entries[index].klass);
        EXPECT_EQ(remap->entries[index].metaFlags, write->entries[index].metaFlags);
    }
    EXPECT_EQ(remap->engineObjectEntry.klass, m_EngineObject);
    EXPECT_EQ(remap->engineObjectEntry.holdsReferences, 1);

    const ManagedCommandArray* commands =
        GetManagedTransferCommands(m_Cache.get(), kManagedReferenceRemap | kManagedReferencesOnly, nullptr);
    ASSERT_NE(commands, nullptr);
    std::vector<std::string> names;
    for (const ManagedTransferCommand& command : *commands)
        names.push_back(command.name != nullptr          ? command.name
                        : command.isBeforeSerialize != 0 ? "(before)"
                                                         : "(after)");
    // No plain, text, numbers or plainHolder (a nested class without references).
    const std::vector<std::string> expected = {"(before)",  "a",       "l",         "list",    "holder",
                                               "reference", "holders", "reference", "texture", "(after)"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(GetManagedTransferCommands(m_Cache.get(), kManagedReferenceRemap, nullptr), nullptr)
        << "the remap kind is prebuilt only with the references-only key";
}

TEST_F(ManagedReferenceRemapTest, ACollectingPassVisitsEveryIdInFieldOrderAndChangesNothing)
{
    const Filled filled = MakeFilledScript();
    RemapScript& script = *filled.script;
    void* const array = script.l;
    RecordingFunctor functor;
    functor.replacements = {{IDOf(filled.first), IDOf(filled.third)}, {IDOf(filled.second), IDOf(filled.third)}};
    Run(filled.script, false, functor);
    const std::vector<InstanceID> expected = {IDOf(filled.first), IDOf(filled.second), IDOf(filled.first),
                                              IDOf(filled.third), IDOf(filled.first),  IDOf(filled.second),
                                              kInstanceIDNone};
    EXPECT_EQ(functor.SeenIDs(), expected);
    EXPECT_EQ(AsObject(script.a), filled.first);
    EXPECT_EQ(script.l, array);
    EXPECT_EQ(ElementOf(script.l, 0), filled.second);
    EXPECT_EQ(ElementOf(script.list->_items, 0), filled.third);
    EXPECT_EQ(AsObject(script.holder->reference), filled.first);
    EXPECT_EQ(script.seenAfterDeserialize, nullptr) << "OnAfterDeserialize runs only when writing back";
}

TEST_F(ManagedReferenceRemapTest, AWritingPassRewritesMappedFieldsAndElementsInPlace)
{
    const Filled filled = MakeFilledScript();
    RemapScript& script = *filled.script;
    void* const array = script.l;
    List_1* const list = script.list;
    RemapHolder* const holder = script.holder;
    RecordingFunctor functor;
    functor.replacements = {{IDOf(filled.first), IDOf(filled.third)}};
    Run(filled.script, true, functor);
    EXPECT_EQ(AsObject(script.a), filled.third);
    ASSERT_EQ(script.l, array) << "the same array remains";
    EXPECT_EQ(ElementOf(script.l, 0), filled.second);
    EXPECT_EQ(ElementOf(script.l, 1), filled.third);
    ASSERT_EQ(script.list, list);
    EXPECT_EQ(list->_size, 1);
    EXPECT_EQ(ElementOf(list->_items, 0), filled.third);
    ASSERT_EQ(script.holder, holder);
    EXPECT_EQ(AsObject(holder->reference), filled.third);
    EXPECT_EQ(AsObject(reinterpret_cast<RemapHolder*>(ElementOf(script.holders, 0))->reference), filled.second);
}

TEST_F(ManagedReferenceRemapTest, AReferenceThatNoLongerResolvesOrDoesNotFitItsFieldEndsNull)
{
    for (const bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack ? "writing" : "collecting");
        RemapScript* script = NewInstance<RemapScript>("RemapScript");
        const ScriptingObjectPtr gone = NewEngineObject();
        const ScriptingObjectPtr kept = NewEngineObject();
        script->a = reinterpret_cast<ManagedObject*>(gone);
        script->l = NewReferenceArray({kept, gone});
        script->holder = NewHolder(gone);
        Destroy(gone);
        const ScriptingObjectPtr texture = NewEngineObject(m_Texture);
        script->texture = reinterpret_cast<ManagedObject*>(texture);
        RecordingFunctor functor;
        // The texture field would receive a plain engine object.
        functor.replacements = {{IDOf(texture), IDOf(kept)}};
        Run(script, writeBack, functor);
        EXPECT_EQ(script->a, nullptr);
        EXPECT_EQ(ElementOf(script->l, 0), kept);
        EXPECT_EQ(ElementOf(script->l, 1), nullptr);
        EXPECT_EQ(script->holder->reference, nullptr);
        EXPECT_EQ(AsObject(script->texture), writeBack ? nullptr : texture);
    }

    // An id mapped to one that names no object.
    RemapScript* script = NewInstance<RemapScript>("RemapScript");
    script->a = reinterpret_cast<ManagedObject*>(NewEngineObject());
    RecordingFunctor functor;
    functor.replacements = {{IDOf(AsObject(script->a)), -987654}};
    Run(script, true, functor);
    EXPECT_EQ(script->a, nullptr);
}

TEST_F(ManagedReferenceRemapTest, NullArraysAndListsBecomeEmptyOnlyAfterAWritingPass)
{
    for (const bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack ? "writing" : "collecting");
        RemapScript* script = NewInstance<RemapScript>("RemapScript");
        RecordingFunctor functor;
        Run(script, writeBack, functor);
        EXPECT_EQ(script->l != nullptr, writeBack);
        EXPECT_EQ(script->list != nullptr, writeBack);
        EXPECT_EQ(script->holders != nullptr, writeBack);
        if (writeBack)
        {
            EXPECT_EQ(LengthOf(script->l), 0u);
            EXPECT_EQ(ScriptingObjectGetClass(AsObject(script->list)), m_ObjectList);
            EXPECT_EQ(script->list->_size, 0);
        }
        EXPECT_NE(script->holder, nullptr) << "a null nested object is created in every pass";
        EXPECT_EQ(script->plainHolder, nullptr) << "a nested class without references is not visited";
        // a, holder.reference and texture; the arrays were empty.
        EXPECT_EQ(functor.seen.size(), 3u);
    }
}

TEST_F(ManagedReferenceRemapTest, OnBeforeSerializeRunsBeforeTheVisitAndOnAfterDeserializeAfterTheRewrite)
{
    struct Case
    {
        bool writeBack;
        uint32_t options;
        bool before;
        bool after;
    };
    const Case cases[] = {{true, 0, true, true},
                          {false, 0, true, false},
                          {true, kTransferOptionSkipSerializationCallbacks, false, true},
                          {false, kTransferOptionSkipSerializationCallbacks, false, false}};
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << testCase.writeBack << " " << testCase.options);
        g_RemapEvents.clear();
        RemapScript* script = NewInstance<RemapScript>("RemapScript");
        const ScriptingObjectPtr from = NewEngineObject();
        const ScriptingObjectPtr to = NewEngineObject();
        script->a = reinterpret_cast<ManagedObject*>(from);
        RecordingFunctor functor;
        functor.replacements = {{IDOf(from), IDOf(to)}};
        Run(script, testCase.writeBack, functor, testCase.options);
        std::vector<std::string> expected(functor.seen.size(), "visit");
        if (testCase.before)
            expected.insert(expected.begin(), "before");
        if (testCase.after)
            expected.push_back("after");
        EXPECT_EQ(g_RemapEvents, expected);
        EXPECT_EQ(AsObject(script->seenAfterDeserialize), testCase.after ? to : nullptr)
            << "OnAfterDeserialize sees the rewritten reference";
    }
}

TEST_F(ManagedReferenceRemapTest, CommandMetaFlagsAreOnTheFlagStackOnlyWhileTheirFieldRuns)
{
    constexpr uint32_t kOuter = kTransferMetaHideInEditor;
    constexpr uint32_t kCommand = kTransferMetaStrongReference;
    for (const bool writeBack : {false, true})
    {
        RecordingFunctor functor;
        functor.replacements = {{5, 6}, {7, 8}};
        ReferenceRemapTransfer transfer(0, writeBack, &functor);
        transfer.PushFlags(kOuter);
        InstanceID id = 5;
        RemapInstanceID(transfer, id, kCommand);
        EXPECT_EQ(transfer.GetCurrentMetaFlags(), kOuter);
        dynamic_array<InstanceID> ids{MemLabelId(kMemTempAlloc)};
        for (InstanceID each : {7, 9})
            ids.push_back(each);
        RemapInstanceIDArray(transfer, ids, kCommand);
        EXPECT_EQ(transfer.GetCurrentMetaFlags(), kOuter);
        const std::vector<std::pair<InstanceID, uint32_t>> expected = {
            {5, kOuter | kCommand}, {7, kOuter | kCommand}, {9, kOuter | kCommand}};
        EXPECT_EQ(functor.seen, expected);
        EXPECT_EQ(id, writeBack ? 6 : 5);
        EXPECT_EQ(ids[0], writeBack ? 8 : 7);
        EXPECT_EQ(ids[1], 9);
    }

    // Through commands: the flags of a and of the nested holder reach only their own references.
    const Filled filled = MakeFilledScript();
    ManagedCommandArray commands{MemLabelId(kMemTempAlloc)};
    const ManagedCommandArray& cached =
        *GetManagedTransferCommands(m_Cache.get(), kManagedReferenceRemap | kManagedReferencesOnly, nullptr);
    commands.assign(cached.begin(), cached.end());
    for (ManagedTransferCommand& command : commands)
        if (command.name != nullptr &&
            (std::strcmp(command.name, "a") == 0 || std::strcmp(command.name, "holder") == 0))
            command.metaFlags = kCommand;
    RecordingFunctor functor;
    ReferenceRemapTransfer transfer(0, true, &functor);
    ManagedCommandCursor cursor = {commands.begin(), commands.begin(), commands.end(),
                                   static_cast<int32_t>(commands.size()), static_cast<int32_t>(commands.size())};
    RunManagedTransferCommands(cursor, &transfer, {1, filled.script, TestClass("RemapScript"), -1});
    std::vector<uint32_t> flags;
    for (const auto& [id, metaFlags] : functor.seen)
        flags.push_back(metaFlags);
    // a; l's two elements; list's one; holder.reference; holders[0].reference; texture.
    const std::vector<uint32_t> expected = {kCommand, 0, 0, 0, kCommand, 0, 0};
    EXPECT_EQ(flags, expected);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);
}

TEST_F(ManagedReferenceRemapTest, GUIStyleReferencesAreTheEightStateBackgroundsThenTheFont)
{
    GUIStyle style;
    for (int index = 0; index < kGUIStyleStateCount; ++index)
        style.m_States[index].background = index + 1;
    style.m_Font = 9;
    for (const bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack ? "writing" : "collecting");
        GUIStyle remapped = style;
        RecordingFunctor functor;
        for (InstanceID id = 1; id <= 9; ++id)
            functor.replacements[id] = id + 100;
        ReferenceRemapTransfer transfer(0, writeBack, &functor);
        transfer.PushFlags(kTransferMetaStrongReference);
        RemapGUIStyleReferences(remapped, transfer);
        EXPECT_EQ(functor.SeenIDs(), (std::vector<InstanceID>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        for (const auto& [id, flags] : functor.seen)
            EXPECT_EQ(flags, kTransferMetaStrongReference) << "the current flags, with nothing of its own";
        const InstanceID shift = writeBack ? 100 : 0;
        for (int index = 0; index < kGUIStyleStateCount; ++index)
            EXPECT_EQ(remapped.m_States[index].background, index + 1 + shift);
        EXPECT_EQ(remapped.m_Font, 9 + shift);
    }
}

TEST_F(ManagedReferenceRemapTest, AThreadedPassResolvesReferencesOffTheMainThread)
{
    EXPECT_EQ(ResolveManagedObjectReference(kInstanceIDNone, kTransferOptionThreaded, nullptr), nullptr);
    const Filled filled = MakeFilledScript();
    EXPECT_EQ(ResolveManagedObjectReference(IDOf(filled.first), kTransferOptionThreaded, nullptr), filled.first);
    RecordingFunctor functor;
    functor.replacements = {{IDOf(filled.first), IDOf(filled.second)}};
    std::thread loader(
        [&]
        {
            ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingDomainGet());
            ReferenceRemapTransfer transfer(kTransferOptionThreaded, true, &functor);
            RunManagedFieldTransfer(transfer, AsObject(filled.script), TestClass("RemapScript"), m_Cache.get());
            ScriptingThreadDetach(thread);
        });
    loader.join();
    EXPECT_EQ(AsObject(filled.script->a), filled.second);
    EXPECT_EQ(ElementOf(filled.script->l, 1), filled.second);
}
} // namespace ManagedReferenceRemapTests
