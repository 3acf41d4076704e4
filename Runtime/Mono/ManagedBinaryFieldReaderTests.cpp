#include "Runtime/Mono/ManagedFieldTransferTestFixture.h"

#include "Runtime/Mono/ManagedFieldTransferTestClasses.h"

#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Managed::FieldTransferTests
{
using VorunEngine::Vector3;

struct ReaderInner
{
    int16_t small;
    uint8_t flag;
    float weight;
};
TORVIC_CLASS(kAssembly, ReaderInner, System::ValueType, "Fields", "ReaderInner", kTorvicSerializableStruct)
{
    Field("small", &ReaderInner::small);
    Field("flag", &ReaderInner::flag);
    Field("weight", &ReaderInner::weight);
}

// A struct in a struct: its fields sit at offsets that add up through both.
struct ReaderOuter
{
    uint8_t first;
    ReaderInner inner;
    TorvicString* name;
    int32_t last;
};
TORVIC_CLASS(kAssembly, ReaderOuter, System::ValueType, "Fields", "ReaderOuter", kTorvicSerializableStruct)
{
    Field("first", &ReaderOuter::first);
    Field("inner", &ReaderOuter::inner);
    Field("name", &ReaderOuter::name);
    Field("last", &ReaderOuter::last);
}

// Plain fields beside fields only the interpreter reads (a nested class with callbacks, arrays of
// structs and of texts), so the compiled steps interleave with interpreted ranges.
struct ReaderScript : System::Object
{
    uint8_t flag;
    TorvicString* text;
    ReaderOuter outer;
    TorvicArrayOf<int32_t>* numbers;
    Item* item;
    TorvicArrayOf<Vector3>* path;
    TorvicArrayOf<ReaderOuter>* outers;
    TorvicArrayOf<TorvicString*>* names;
    // Back to back in the stream and the instance: read as one run when the block holds them.
    double ratio;
    int32_t count;
    float scale;
    uint8_t on;
    System::Object* target;
    int16_t tail;
};
TORVIC_CLASS(kAssembly, ReaderScript, System::Object, "Fields", "ReaderScript", kTorvicSerializableClass)
{
    Field("flag", &ReaderScript::flag);
    Field("text", &ReaderScript::text);
    Field("outer", &ReaderScript::outer);
    Field("numbers", &ReaderScript::numbers);
    Field("item", &ReaderScript::item);
    Field("path", &ReaderScript::path);
    Field("outers", &ReaderScript::outers);
    Field("names", &ReaderScript::names);
    Field("ratio", &ReaderScript::ratio);
    Field("count", &ReaderScript::count);
    Field("scale", &ReaderScript::scale);
    Field("on", &ReaderScript::on);
    Field("target", &ReaderScript::target);
    Field("tail", &ReaderScript::tail);
}

// Only fields the compiled reader reads itself.
struct PlainScript : System::Object
{
    int32_t number;
    uint8_t flag;
    Vector3 position;
    TorvicString* text;
    TorvicArrayOf<int32_t>* numbers;
    ReaderOuter outer;
    System::Object* target;
};
TORVIC_CLASS(kAssembly, PlainScript, System::Object, "Fields", "PlainScript", kTorvicSerializableClass)
{
    Field("number", &PlainScript::number);
    Field("flag", &PlainScript::flag);
    Field("position", &PlainScript::position);
    Field("text", &PlainScript::text);
    Field("numbers", &PlainScript::numbers);
    Field("outer", &PlainScript::outer);
    Field("target", &PlainScript::target);
}
// System.Boolean in each compiled form: the last value of a run, an array's elements, a value on
// its own.
struct BooleanScript : System::Object
{
    int32_t number;
    bool on;
    TorvicArrayOf<bool>* flags;
    bool last;
};
TORVIC_CLASS(kAssembly, BooleanScript, System::Object, "Fields", "BooleanScript", kTorvicSerializableClass)
{
    Field("number", &BooleanScript::number);
    Field("on", &BooleanScript::on);
    Field("flags", &BooleanScript::flags);
    Field("last", &BooleanScript::last);
}
} // namespace Managed::FieldTransferTests

namespace ManagedBinaryFieldReaderTests
{
using namespace Managed::FieldTransferTests;
using namespace ManagedFieldTransferTesting;
using InMemoryTransfer::Bytes;

TorvicString* NewText(const std::string& text)
{
    return reinterpret_cast<TorvicString*>(ScriptingStringNewLength(text.data(), text.size()));
}

class ManagedBinaryFieldReaderTest : public ManagedFieldTransferFixture
{
  protected:
    void SetUp() override
    {
        ManagedFieldTransferFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Compiled code declares the fields as VorunEngine.Object, which exists once the runtime runs.
        ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
        for (const char* name : {"ReaderScript", "PlainScript"})
            ScriptingClassGetFieldByName(TestClass(name), "target")->type = ScriptingClassGetType(engineObject);
        m_Wrapper = ScriptingObjectNewForObject(engineObject, m_Manager);
    }

    static Bytes Write(void* instance, const MonoScriptCache* cache)
    {
        ScriptingObjectPtr object = static_cast<ScriptingObjectPtr>(instance);
        return InMemoryTransfer::WriteStreamOf(
            [&](BinaryStreamWrite& write)
            { RunManagedFieldTransfer(write, object, ScriptingObjectGetClass(object), cache); });
    }

    // Through the class's compiled steps, or through the interpreter and the same list.
    static bool Read(const Bytes& bytes, void* instance, const MonoScriptCache* cache, bool interpreted = false)
    {
        ScriptingObjectPtr object = static_cast<ScriptingObjectPtr>(instance);
        bool failed = false;
        InMemoryTransfer::ReadStreamOf(
            bytes,
            [&](BinaryStreamRead& read)
            {
                if (!interpreted)
                {
                    RunManagedFieldTransfer(read, object, ScriptingObjectGetClass(object), cache);
                    return;
                }
                const ManagedCommandArray* commands = GetManagedTransferCommands(cache, kManagedBinaryRead, nullptr);
                ManagedCommandCursor cursor = {commands->begin(), commands->begin(), commands->end(),
                                               static_cast<int32_t>(commands->size()),
                                               static_cast<int32_t>(commands->size())};
                RunManagedTransferCommands(cursor, &read, {1, object, ScriptingObjectGetClass(object), -1});
            },
            0, &failed);
        return failed;
    }

    ReaderScript* MakeFilledScript()
    {
        auto* script = NewInstance<ReaderScript>("ReaderScript");
        script->flag = 3;
        script->text = NewText("lamp");
        script->outer = {7, {-300, 1, 0.5f}, NewText("outer"), 99};
        script->numbers = NewArray<int32_t>(GetCommonScriptingClasses().Int32, {3, 1, 4});
        script->item = NewInstance<Item>("Item");
        script->item->id = 12;
        ScriptingClassPtr vector3 =
            ScriptingClassFromName(torvic_image_loaded("VorunEngine.CoreModule.dll"), "VorunEngine", "Vector3");
        script->path = NewArray<Vector3>(vector3, {{1, 2, 3}, {4, 5, 6}});
        script->outers = NewArray<ReaderOuter>(TestClass("ReaderOuter"), {{1, {2, 0, 3.0f}, NewText("a"), 4}});
        ScriptingArrayPtr names = ScriptingArrayNew(GetCommonScriptingClasses().String, 8, 2);
        SetScriptingArrayObjectElement(names, 1, reinterpret_cast<ScriptingObjectPtr>(NewText("two")));
        script->names = reinterpret_cast<TorvicArrayOf<TorvicString*>*>(names);
        script->ratio = 0.125;
        script->count = -7;
        script->scale = 1.5f;
        script->on = 1;
        script->target = reinterpret_cast<Managed::System::Object*>(m_Wrapper);
        script->tail = -2;
        return script;
    }

    ScriptingObjectPtr m_Wrapper = nullptr;
};

// Every field of both reads is compared by writing the targets again; the stream is also cut at
// every length, so a short or corrupt stream leaves the same fields and the same failure.
TEST_F(ManagedBinaryFieldReaderTest, CompiledAndInterpretedReadsLeaveTheSameFieldsForEveryCut)
{
    const auto cache = CreateMonoScriptCache(TestClass("ReaderScript"));
    const Bytes bytes = Write(MakeFilledScript(), cache.get());
    for (size_t length = 0; length <= bytes.size(); ++length)
    {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        ReaderScript* compiled = MakeFilledScript();
        ReaderScript* interpreted = MakeFilledScript();
        // Null arrays are created by the read, as a loaded object's are.
        compiled->numbers = interpreted->numbers = nullptr;
        bool compiledFailed = false;
        bool interpretedFailed = false;
        size_t compiledMessages = 0;
        size_t interpretedMessages = 0;
        {
            LogCapture log;
            compiledFailed = Read(cut, compiled, cache.get());
            compiledMessages = log.GetCount();
        }
        {
            LogCapture log;
            interpretedFailed = Read(cut, interpreted, cache.get(), true);
            interpretedMessages = log.GetCount();
        }
        EXPECT_EQ(compiledFailed, interpretedFailed) << length;
        EXPECT_EQ(compiledMessages, interpretedMessages) << length;
        EXPECT_EQ(compiled->item->afterDeserializeCalls, interpreted->item->afterDeserializeCalls) << length;
        EXPECT_EQ(Write(compiled, cache.get()), Write(interpreted, cache.get())) << length;
        if (length == bytes.size())
        {
            EXPECT_FALSE(compiledFailed);
            EXPECT_EQ(Write(compiled, cache.get()), bytes);
            EXPECT_EQ(compiled->outer.inner.small, -300);
            EXPECT_EQ(compiled->outer.inner.weight, 0.5f);
            EXPECT_EQ(compiled->outer.last, 99);
            EXPECT_EQ(TextOf(compiled->outer.name), "outer");
            EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(compiled->target), m_Wrapper);
            EXPECT_EQ(compiled->count, -7);
            EXPECT_EQ(compiled->scale, 1.5f);
        }
    }
}

// A field whose string already holds the stored text keeps that string; any other text (one cut
// at a NUL, one that needs decoding, one of another length) becomes a new string.
TEST_F(ManagedBinaryFieldReaderTest, AFieldKeepsItsStringOnlyWhenItHoldsTheStoredText)
{
    struct Case
    {
        std::string stored;
        std::string held;
        bool kept;
        std::string read;
    };
    const Case cases[] = {
        {"Crate", "Crate", true, "Crate"},
        {"", "", true, ""},
        {"Crate", "Crates", false, "Crate"},
        {"Crate", "crate", false, "Crate"},
        {std::string("Cr\0te", 5), std::string("Cr\0te", 5), false, "Cr"},
        {"h\xC3\xA9llo", "h\xC3\xA9llo", false, "h\xC3\xA9llo"},
    };
    const auto cache = CreateMonoScriptCache(TestClass("PlainScript"));
    for (const Case& c : cases)
    {
        auto* source = NewInstance<PlainScript>("PlainScript");
        source->text = NewText(c.stored);
        const Bytes bytes = Write(source, cache.get());
        auto* target = NewInstance<PlainScript>("PlainScript");
        TorvicString* held = NewText(c.held);
        target->text = held;
        EXPECT_FALSE(Read(bytes, target, cache.get()));
        EXPECT_EQ(target->text == held, c.kept) << c.held;
        EXPECT_EQ(TextOf(target->text), c.read) << c.held;
    }
    auto* source = NewInstance<PlainScript>("PlainScript");
    source->text = NewText("Crate");
    auto* target = NewInstance<PlainScript>("PlainScript");
    EXPECT_FALSE(Read(Write(source, cache.get()), target, cache.get()));
    EXPECT_EQ(TextOf(target->text), "Crate") << "a null field gets a new string";
}

// The reader must not fall back to the interpreter for the fields it reads itself, structs in
// structs included.
TEST_F(ManagedBinaryFieldReaderTest, PlainFieldsAndStructsCompileWithoutInterpretedRanges)
{
    const auto plain = CreateMonoScriptCache(TestClass("PlainScript"));
    ASSERT_NE(GetManagedTransferCommands(plain.get(), kManagedBinaryRead, nullptr), nullptr);
    const ManagedTransferCache* published = plain->GetTransferCache();
    ASSERT_TRUE(published->hasBinaryReadSteps);
    // number, flag, position, text, numbers, outer's four fields with inner's three, target; number
    // and flag also as one run.
    size_t fieldSteps = 0;
    size_t runs = 0;
    for (const ManagedReadStep& step : published->binaryReadSteps)
    {
        EXPECT_NE(step.kind, kManagedReadCommands);
        runs += step.kind == kManagedReadFixedRun ? 1 : 0;
        fieldSteps += step.kind == kManagedReadFixedRun ? 0 : 1;
    }
    EXPECT_EQ(fieldSteps, 12u);
    EXPECT_EQ(runs, 1u);

    const auto mixed = CreateMonoScriptCache(TestClass("ReaderScript"));
    ASSERT_NE(GetManagedTransferCommands(mixed.get(), kManagedBinaryRead, nullptr), nullptr);
    size_t interpretedCommands = 0;
    for (const ManagedReadStep& step : mixed->GetTransferCache()->binaryReadSteps)
        interpretedCommands += step.kind == kManagedReadCommands ? static_cast<size_t>(step.commandCount) : 0;
    // item (with its two fields and its callback), outers (with the struct's commands), names.
    EXPECT_GT(interpretedCommands, 0u);
    EXPECT_LT(interpretedCommands, GetManagedTransferCommands(mixed.get(), kManagedBinaryRead, nullptr)->size());
}
// A stored byte other than 0 and 1 reads as true, never as an invalid bool, in both reads.
TEST_F(ManagedBinaryFieldReaderTest, StoredBooleanBytesReadAsZeroOrOne)
{
    const auto cache = CreateMonoScriptCache(TestClass("BooleanScript"));
    // number 5; on; flags {114, 0, 1}; last; one-byte values padded to four.
    const Bytes bytes = {5, 0, 0, 0, 114, 0, 0, 0, 3, 0, 0, 0, 114, 0, 1, 0, 255, 0, 0, 0};
    for (const bool interpreted : {false, true})
    {
        auto* script = NewInstance<BooleanScript>("BooleanScript");
        ASSERT_FALSE(Read(bytes, script, cache.get(), interpreted)) << interpreted;
        // Inspected as bytes: a bool holding 114 is no value a read of it may rely on.
        auto byteAt = [](const void* value)
        {
            uint8_t stored;
            std::memcpy(&stored, value, 1);
            return static_cast<int>(stored);
        };
        EXPECT_EQ(script->number, 5) << interpreted;
        EXPECT_EQ(byteAt(&script->on), 1) << interpreted;
        EXPECT_EQ(byteAt(&script->last), 1) << interpreted;
        ScriptingArrayPtr flags = reinterpret_cast<ScriptingArrayPtr>(script->flags);
        ASSERT_NE(flags, nullptr);
        ASSERT_EQ(ScriptingArrayGetLength(flags), 3u);
        std::vector<int> elements;
        for (int index = 0; index < 3; ++index)
            elements.push_back(byteAt(ScriptingArrayElementPtr(flags, index, 1)));
        EXPECT_EQ(elements, (std::vector<int>{1, 0, 1})) << interpreted;
    }
}
} // namespace ManagedBinaryFieldReaderTests
