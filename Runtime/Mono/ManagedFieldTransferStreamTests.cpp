// The managed fields written and read through the transfer streams: every entry kind, the callback
// option, texts, the read's edge cases, swapped byte order, count checks, engine-object references
// and the engine-backed entries.
#include "Runtime/Mono/ManagedFieldTransferTestScripts.h"

#include <gtest/gtest.h>

namespace ManagedFieldTransferStreamTests
{
using namespace ManagedFieldTransferTesting;

// Sends managed instances through the binary streams and compares the fields, the bytes, or both.
// Most tests write a filled source and read the bytes into a fresh instance of the same class;
// others build a stream by hand and run one command or one handler against it, to reach counts and
// layouts that the writer does not produce. Command lists take field types and handlers as they
// are at the first request, so tests that change field types or tables do so before they create
// the cache. The last tests share a fixture for fields backed by native engine records.
TEST_F(ManagedFieldTransferTest, WriteThenReadRestoresEveryEntryKind)
{
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    LogCapture log;
    Script* source = MakeFilledScript();
    const Bytes bytes = Write(source, cache.get());
    // baseValue, then the byte flag padded to 4.
    ASSERT_GE(bytes.size(), 12u);
    // Bytes 0 to 3 hold baseValue, byte 4 the flag, and bytes 5 to 7 are padding that must be
    // zero.
    EXPECT_EQ(bytes[4], 7);
    EXPECT_EQ(bytes[5] | bytes[6] | bytes[7], 0);
    EXPECT_NE(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(source->items), 0), nullptr)
        << "writing a null element of a nested array creates a default one";

    Script* target = NewInstance<Script>("Script");
    // Three elements, the length that the stream holds, so that the read can fill this array and
    // need not allocate another.
    target->numbers = NewArray<int32_t>(GetCommonScriptingClasses().Int32, {0, 0, 0});
    void* const sameNumbers = target->numbers;
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    EXPECT_EQ(target->baseValue, 5);
    EXPECT_EQ(target->flag, 7);
    EXPECT_EQ(target->number, -12345);
    EXPECT_EQ(target->shortValue, -300);
    EXPECT_EQ(target->letter, u'Z');
    EXPECT_EQ(target->big, source->big);
    EXPECT_EQ(target->unsignedBig, source->unsignedBig);
    EXPECT_EQ(target->ratio, 0.125);
    EXPECT_EQ(target->single, 2.5f);
    EXPECT_EQ(target->signedByte, -5);
    EXPECT_EQ(target->mask, 0xdeadbeefu);
    EXPECT_EQ(target->small, Small::B);
    // A refused field has no command, so the read leaves it as the new instance had it.
    EXPECT_EQ(target->wide, Wide{}) << "refused enums are not transferred";
    EXPECT_EQ(TextOf(target->text), "héllo");
    EXPECT_EQ(target->position.z, 3.5f);
    EXPECT_EQ(std::memcmp(&target->tint, &source->tint, 4), 0);
    EXPECT_EQ(target->numbers, sameNumbers) << "an array of the stream's length is refilled in place";
    EXPECT_EQ(ElementAt<int32_t>(target->numbers, 2), 4);
    ASSERT_EQ(LengthOf(target->names), 2u);
    EXPECT_EQ(TextOf(reinterpret_cast<TorvicString*>(
                  GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->names), 0))),
              "one");
    EXPECT_EQ(TextOf(reinterpret_cast<TorvicString*>(
                  GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->names), 1))),
              "")
        << "a null string is written empty and read back empty";
    ASSERT_EQ(LengthOf(target->path), 2u);
    EXPECT_EQ(ElementAt<Vector3>(target->path, 1).y, 5.0f);
    ASSERT_NE(target->list, nullptr) << "a null List field is created";
    EXPECT_EQ(target->list->_size, 2);
    EXPECT_EQ(ElementAt<int32_t>(target->list->_items, 1), 8);
    EXPECT_EQ(target->point.flag, 1);
    EXPECT_EQ(target->point.small, -2);
    EXPECT_EQ(target->point.x, 3);
    EXPECT_EQ(target->holder.values.FixedElementField, 10);
    // The buffer's first element is FixedElementField and the others follow in `rest`, so rest[2]
    // is the fourth of the values 10 to 13.
    EXPECT_EQ(target->holder.values.rest[2], 13);
    ASSERT_NE(target->item, nullptr);
    EXPECT_EQ(target->item->id, 77);
    EXPECT_EQ(TextOf(target->item->label), "saved") << "OnBeforeSerialize ran before the write";
    EXPECT_EQ(target->item->afterDeserializeCalls, 1);
    ASSERT_EQ(LengthOf(target->items), 2u);
    Item* readSecond =
        reinterpret_cast<Item*>(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->items), 1));
    EXPECT_EQ(readSecond->id, 88);
    // The callback runs once for each element, because the nested commands of the array, callbacks
    // included, are run again for every element.
    EXPECT_EQ(readSecond->afterDeserializeCalls, 1);
    ASSERT_EQ(LengthOf(target->points), 2u);
    EXPECT_EQ(ElementAt<Point>(target->points, 1).x, 6);
    EXPECT_EQ(ElementAt<Point>(target->points, 1).small, 5);
    EXPECT_EQ(LengthOf(target->empties), 3u);
    EXPECT_EQ(target->kept, 41);
    // These three fields have no command either, so they keep the zero of a fresh instance.
    EXPECT_EQ(target->hidden, 0);
    EXPECT_EQ(target->notSerialized, 0);
    EXPECT_EQ(target->readOnly, 0);
    // The total equals the number of enum messages, whatever that number is, so any other message
    // makes the test fail. The lists are built by the first Write, after the capture has started.
    EXPECT_EQ(log.GetCount(),
              log.CountMessage("Unsupported enum type 'Fields.Wide' used for field 'wide' in class 'Script'"))
        << "nothing but the refused enum is logged";
}

TEST_F(ManagedFieldTransferTest, OptionEightyLeavesTheCallbacksOut)
{
    const auto cache = CreateMonoScriptCache(TestClass("Item"));
    Item* item = NewInstance<Item>("Item");
    // OnBeforeSerialize is what fills the label, so a label that is still null shows that the
    // write skipped it. The read is given the option separately, since it has its own callback to
    // leave out.
    const Bytes bytes = Write(item, cache.get(), kTransferOptionSkipSerializationCallbacks);
    EXPECT_EQ(item->label, nullptr);
    Item* target = NewInstance<Item>("Item");
    Read(bytes, target, cache.get(), kTransferOptionSkipSerializationCallbacks);
    EXPECT_EQ(target->afterDeserializeCalls, 0);
}

TEST_F(ManagedFieldTransferTest, TextsOfEveryLengthRoundTrip)
{
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    // Around the reader's short-text buffer, with a two-byte character at the end of each.
    for (size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 1000u})
    {
        std::string text(length, 'x');
        // Replaces the last two bytes with the UTF-8 form of one character, so the byte length
        // stays as chosen: for 254 there are 252 letters and then the two bytes. Lengths 0 and 1
        // have no room for it.
        if (length >= 2)
            text.replace(length - 2, 2, "\xC3\xA9");
        Script* source = NewInstance<Script>("Script");
        source->text = reinterpret_cast<TorvicString*>(ScriptingStringNewLength(text.data(), text.size()));
        Script* target = NewInstance<Script>("Script");
        // Source and target are new each time, so a text left over from an earlier length cannot
        // make a later one pass.
        EXPECT_FALSE(Read(Write(source, cache.get()), target, cache.get()));
        EXPECT_EQ(TextOf(target->text), text) << length;
    }
}

TEST_F(ManagedFieldTransferTest, ReadEdgeCasesOfStringsListsAndFixedBuffers)
{
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    Script* source = NewInstance<Script>("Script");
    // The length is passed explicitly, so the string holds all five characters with the NUL in the
    // middle.
    source->text = reinterpret_cast<TorvicString*>(ScriptingStringNewLength("ab\0cd", 5));
    // Room for six items with a size of two: the write has to take the count from _size, not from
    // the length of the items array.
    auto* list = Managed::System::Collections::Generic::List<int32_t>::New(6);
    list->_size = 2;
    source->list = list;
    source->holder.values = {1, {2, 3, 4}};
    const Bytes bytes = Write(source, cache.get());
    EXPECT_NE(source->item, nullptr) << "writing a null nested object creates and stores a default one";
    EXPECT_EQ(source->numbers, nullptr) << "a null array is written empty and left null";

    Script* target = NewInstance<Script>("Script");
    auto* existing = Managed::System::Collections::Generic::List<int32_t>::New(6);
    // The same size as in the stream, which lets the read fill the existing items array although
    // that array is longer than needed.
    existing->_size = 2;
    target->list = existing;
    void* const items = existing->_items;
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    EXPECT_EQ(TextOf(target->text), "ab") << "the text ends at the NUL";
    EXPECT_EQ(target->list, existing);
    EXPECT_EQ(target->list->_items, items) << "a list of the stream's size keeps its longer items array";
    EXPECT_EQ(target->list->_size, 2);
    ASSERT_NE(target->numbers, nullptr);
    EXPECT_EQ(LengthOf(target->numbers), 0u) << "a null array is read back empty";

    // A fixed buffer reads min(count, capacity) elements: 6 in the stream fill 4, 2 change only 2,
    // none, or a stream that the reader has already passed the end of, leave it as it was.
    struct Case
    {
        std::vector<int32_t> stored;
        std::vector<int32_t> expected;
        // Set for a stream whose end the reader has passed before it asks for the count.
        bool pastTheEnd = false;
    };
    const Case cases[] = {
        {{5, 6, 7, 8, 9, 10}, {5, 6, 7, 8}}, {{5, 6}, {5, 6, 3, 4}}, {{}, {1, 2, 3, 4}}, {{}, {1, 2, 3, 4}, true}};
    const auto holderCache = CreateMonoScriptCache(TestClass("Script"));
    for (const Case& testCase : cases)
    {
        // Only the fixed buffer differs from the written stream: rebuild it around the buffer.
        Script* bufferTarget = NewInstance<Script>("Script");
        // The starting values are what the expected results keep wherever the stream has no
        // element: {5, 6} read over {1, 2, 3, 4} gives {5, 6, 3, 4}.
        bufferTarget->holder.values = {1, {2, 3, 4}};
        const ManagedCommandArray& commands =
            *GetManagedTransferCommands(holderCache.get(), kManagedBinaryRead, nullptr);
        const ManagedTransferCommand* buffer = nullptr;
        // The list of Script has one command whose flags are exactly this value, the buffer inside
        // `holder`. It is run alone, without the `holder` command in front of it.
        for (const ManagedTransferCommand& command : commands)
            if (command.metaFlags == kManagedMetaFixedBuffer)
                buffer = &command;
        ASSERT_NE(buffer, nullptr);
        const Bytes stream = StreamOf(
            [&](BlockCachedWriter& writer)
            {
                if (testCase.pastTheEnd)
                    writer.Write(uint8_t{1});
                else
                    writer.Write(static_cast<int32_t>(testCase.stored.size()));
                for (int32_t value : testCase.stored)
                    writer.Write(value);
            });
        InMemoryTransfer::ReadStreamOf(
            stream,
            [&](BinaryStreamRead& read)
            {
                // One byte, then aligned: the cursor stands past the end.
                if (testCase.pastTheEnd)
                {
                    // Reading the lead byte puts the cursor at 1 and the alignment moves it to 4,
                    // three bytes past the end of a stream of one byte. The count read that
                    // follows finds no data, and the buffer must stay as it was.
                    uint8_t lead = 0;
                    read.GetCachedReader().Read(lead);
                    read.GetCachedReader().Align4();
                }
                // One command, so `remaining` and `count` are both 1 and the end lies directly
                // behind it.
                ManagedCommandCursor cursor = {buffer, buffer, buffer + 1, 1, 1};
                RunManagedTransferCommands(
                    cursor, &read,
                    {0, bufferTarget, TestClass("BufferHolder"),
                     ScriptingFieldGetOffset(ScriptingClassGetFieldByName(TestClass("Script"), "holder"))});
            });
        // Walks all four elements from the first one, as they lie next to each other.
        const int32_t* values = &bufferTarget->holder.values.FixedElementField;
        EXPECT_EQ(std::vector<int32_t>(values, values + 4), testCase.expected);
    }
}

TEST_F(ManagedFieldTransferTest, KindTwoSwapsNumbersButKeepsColor32Channels)
{
    const auto cache = CreateMonoScriptCache(TestClass("Point"));
    const Bytes stream = StreamOf(
        [](BlockCachedWriter& writer)
        {
            // The layout of Point in the stream: one byte and a 16-bit value, each padded to 4
            // bytes, then a 32-bit value, 12 bytes in all. The two numbers are stored with their
            // bytes reversed; a single byte has no order to reverse.
            writer.Write(uint8_t{9});
            writer.Align4();
            writer.Write(__builtin_bswap16(uint16_t{0x1234}));
            writer.Align4();
            writer.Write(__builtin_bswap32(uint32_t{0x01020304}));
        });
    Point point = {};
    ScriptingObjectPtr boxed = ScriptingObjectNew(TestClass("Point"));
    InMemoryTransfer::ReadStreamOf(stream, [&](BinaryStreamRead& read)
                                   { RunManagedFieldTransferSwapped(read, boxed, TestClass("Point"), nullptr); });
    std::memcpy(&point, ScriptingObjectUnbox(boxed), sizeof(point));
    EXPECT_EQ(point.flag, 9);
    EXPECT_EQ(point.small, 0x1234);
    EXPECT_EQ(point.x, 0x01020304);

    // Color32 is one 32-bit value of four channels: the swapped read keeps r, g, b, a in order.
    const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kManagedBinaryReadSwapped);
    // The index is fixed, so the class name is checked before the handler of the entry is used.
    const ManagedTransferHandlerEntry& color32 = table.entries[20];
    ASSERT_STREQ(ScriptingClassGetName(color32.klass), "Color32");
    const Bytes colorStream = StreamOf(
        [](BlockCachedWriter& writer)
        {
            for (uint8_t channel : {1, 2, 3, 4})
                writer.Write(channel);
        });
    Color32 color = {};
    ManagedTransferCommand command = {};
    // With value-type data and a value offset of 0, the address is data + 16 + 0 - 16, which is
    // `color` itself.
    command.offset = 16;
    InMemoryTransfer::ReadStreamOf(colorStream,
                                   [&](BinaryStreamRead& read)
                                   {
                                       ManagedCommandCursor cursor = {};
                                       // The handler is called directly, without the runner, so
                                       // the cursor can stay empty and the command needs no more
                                       // than its offset.
                                       ManagedTransferFrame frame = {{0, &color, color32.klass, 0}, &cursor, &read};
                                       color32.fieldHandler(command, frame);
                                   });
    // Swapped as one 32-bit number, the channels would come out as 4, 3, 2, 1 and both checks
    // would fail.
    EXPECT_EQ(color.r, 1);
    EXPECT_EQ(color.a, 4);
}

TEST_F(ManagedFieldTransferTest, CountsAreCheckedAgainstTheBytesLeftAndEmptyElementsAreCapped)
{
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    const ManagedCommandArray& commands = *GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr);
    auto commandNamed = [&](const char* name)
    {
        for (const ManagedTransferCommand& command : commands)
            if (command.name != nullptr && std::strcmp(command.name, name) == 0)
                return &command;
        return static_cast<const ManagedTransferCommand*>(nullptr);
    };
    struct Case
    {
        const char* field;
        int32_t count;
        bool refused;
        // The length expected of the array after the read; a refused count leaves an array of
        // length 0. It is not checked for `text`, which is a string.
        uint32_t length;
    };
    // The stream holds 32 bytes after the count. Two Int32 take 8 of them and pass, 1000 would
    // take 4000 and are refused. For `names`, 1 << 30 strings with a 4-byte length each come to
    // 2^32 bytes, a product that wraps to 0 in 32 bits. The elements of `empties` take no bytes,
    // so the bytes left cannot limit them and a fixed cap of 1048576 does. For `items`, 100
    // elements exceed 32 bytes even at one byte each.
    const Case cases[] = {
        {"numbers", -1, true, 0},      {"numbers", 1000, true, 0},  {"numbers", 2, false, 2},
        {"text", -4, true, 0},         {"names", 1 << 30, true, 0}, {"empties", 1048576, false, 1048576},
        {"empties", 1048577, true, 0}, {"empties", -2, true, 0},    {"items", 100, true, 0},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.field + std::string(" ") + std::to_string(testCase.count));
        const ManagedTransferCommand* command = commandNamed(testCase.field);
        ASSERT_NE(command, nullptr);
        const Bytes stream = StreamOf(
            [&](BlockCachedWriter& writer)
            {
                writer.Write(testCase.count);
                for (int32_t index = 0; index < 8; ++index)
                    writer.Write(int32_t{0});
            });
        Script* target = NewInstance<Script>("Script");
        LogCapture log;
        bool failed = false;
        InMemoryTransfer::ReadStreamOf(
            stream,
            [&](BinaryStreamRead& read)
            {
                // The range has to include the nested commands, because the array handler runs
                // them for its elements. For `items` that makes five: the array, two callbacks and
                // two fields.
                ManagedCommandCursor cursor = {command, command, command + 1 + command->nestedCount,
                                               1 + command->nestedCount, 1 + command->nestedCount};
                // The target is the object itself, so its fields lie at data + offset and the
                // value offset of -1 is not used.
                RunManagedTransferCommands(cursor, &read, {1, target, TestClass("Script"), -1});
            },
            0, &failed);
        EXPECT_EQ(failed, testCase.refused);
        // A refusal has to be visible twice, as a failed stream and as a logged message; an
        // accepted count gives neither.
        EXPECT_EQ(log.GetCount() != 0, testCase.refused);
        if (std::strcmp(testCase.field, "text") != 0)
        {
            EXPECT_EQ(LengthOf(std::strcmp(testCase.field, "numbers") == 0 ? static_cast<void*>(target->numbers)
                               : std::strcmp(testCase.field, "names") == 0 ? static_cast<void*>(target->names)
                               : std::strcmp(testCase.field, "items") == 0 ? static_cast<void*>(target->items)
                                                                           : static_cast<void*>(target->empties)),
                      testCase.length);
        }
    }
}

TEST_F(ManagedFieldTransferTest, EngineObjectReferencesTravelAsInstanceIds)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
    ScriptingClassPtr referenceClass = TestClass("ReferenceScript");
    for (const char* name : {"target", "missing"})
        ScriptingClassGetFieldByName(referenceClass, name)->type = ScriptingClassGetType(engineObject);
    ScriptingClassGetFieldByName(referenceClass, "targets")->type =
        ScriptingClassGetType(ScriptingArrayClassOf(engineObject, 1));
    const auto cache = CreateMonoScriptCache(referenceClass);

    ReferenceScript* source = NewInstance<ReferenceScript>("ReferenceScript");
    ScriptingObjectPtr wrapper = ScriptingObjectNewForObject(engineObject, m_Manager);
    ASSERT_NE(wrapper, nullptr);
    source->target = reinterpret_cast<Managed::System::Object*>(wrapper);
    ScriptingArrayPtr targets = ScriptingArrayNew(engineObject, 8, 2);
    // Element 0 stays null, so the array covers both a null reference and one that names an
    // object.
    SetScriptingArrayObjectElement(targets, 1, wrapper);
    source->targets = reinterpret_cast<TorvicArrayOf<Managed::System::Object*>*>(targets);
    const Bytes bytes = Write(source, cache.get());
    // m_FileID (the instance id without file data) and an m_PathID of 0, per reference.
    ASSERT_EQ(bytes.size(), 12u + 12u + 4u + 24u);
    int32_t fileID = 0;
    std::memcpy(&fileID, bytes.data(), sizeof(fileID));
    EXPECT_EQ(fileID, m_Manager->GetInstanceID());

    ReferenceScript* target = NewInstance<ReferenceScript>("ReferenceScript");
    // The field starts with an object in it, so the null found after the read must have been
    // stored by the read.
    target->missing = reinterpret_cast<Managed::System::Object*>(wrapper);
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(target->target), wrapper);
    EXPECT_EQ(target->missing, nullptr) << "instance id 0 reads as null";
    ASSERT_EQ(LengthOf(target->targets), 2u);
    EXPECT_EQ(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->targets), 0), nullptr);
    EXPECT_EQ(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->targets), 1), wrapper);
}

// Written data may name an object the field's class cannot hold: the field reads as null, as one
// naming no object does, through the field reader and through the commands of an array.
TEST_F(ManagedFieldTransferTest, AReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
    ScriptingClassPtr referenceClass = TestClass("ReferenceScript");
    auto declare = [&](ScriptingClassPtr fieldClass)
    {
        for (const char* name : {"target", "missing"})
            ScriptingClassGetFieldByName(referenceClass, name)->type = ScriptingClassGetType(fieldClass);
        ScriptingClassGetFieldByName(referenceClass, "targets")->type =
            ScriptingClassGetType(ScriptingArrayClassOf(fieldClass, 1));
        // Each change of type needs a new cache, since a published one never changes and would go
        // on using the class it was built with.
        return CreateMonoScriptCache(referenceClass);
    };
    ScriptingObjectPtr wrapper = ScriptingObjectNewForObject(engineObject, m_Manager);
    ASSERT_NE(wrapper, nullptr);
    Bytes bytes;
    {
        const auto written = declare(engineObject);
        ReferenceScript* source = NewInstance<ReferenceScript>("ReferenceScript");
        source->target = reinterpret_cast<Managed::System::Object*>(wrapper);
        ScriptingArrayPtr targets = ScriptingArrayNew(engineObject, 8, 2);
        SetScriptingArrayObjectElement(targets, 1, wrapper);
        source->targets = reinterpret_cast<TorvicArrayOf<Managed::System::Object*>*>(targets);
        bytes = Write(source, written.get());
    }
    // The same bytes, read by a class whose fields hold only components.
    const auto narrowed = declare(GetCoreScriptingClasses()->Component);
    ReferenceScript* target = NewInstance<ReferenceScript>("ReferenceScript");
    // A reference of the wrong class is not an error of the stream: the read succeeds and goes on
    // to the fields behind it.
    EXPECT_FALSE(Read(bytes, target, narrowed.get()));
    EXPECT_EQ(target->target, nullptr);
    ASSERT_EQ(LengthOf(target->targets), 2u);
    // Element 1 is the one written with an object; element 0 was null in the source already and
    // would prove nothing.
    EXPECT_EQ(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->targets), 1), nullptr);
    // Puts the field types back. They belong to the class and would otherwise stay narrowed for
    // whatever uses it next; the cache returned here is not needed.
    declare(engineObject);
}

// The stream with each run's bytes reversed in units of its width: {byte count, unit}.
Bytes SwapRuns(const Bytes& bytes, std::initializer_list<std::pair<size_t, size_t>> runs)
{
    Bytes swapped = bytes;
    size_t at = 0;
    for (const auto& [count, unit] : runs)
    {
        // A unit of 1 skips the loop, so the bytes of that run keep their places while `at` still
        // moves past them. With a count of 4 and a unit of 2, the bytes a b c d become b a d c.
        for (size_t start = at; unit > 1 && start + unit <= at + count; start += unit)
            std::reverse(swapped.begin() + static_cast<ptrdiff_t>(start),
                         swapped.begin() + static_cast<ptrdiff_t>(start + unit));
        at += count;
    }
    // Runs that add up to less or more than the stream would shift every later swap, so the sum is
    // checked against its size.
    EXPECT_EQ(at, bytes.size()) << "the runs cover the stream";
    return swapped;
}

// Supplies the two halves of a round trip: MakeSource sets values that ExpectReadBack looks for,
// so the two have to be changed together. The wrapper objects hold native records, which RecordOf
// reaches and which the test releases when it has finished with the scripts.
class EngineBackedEntryTest : public ManagedFieldTransferTest
{
  protected:
    EngineBackedScript* MakeSource()
    {
        EngineBackedScript* source = NewInstance<EngineBackedScript>("EngineBackedScript");
        source->curve = NewConstructedObject<Managed::VorunEngine::AnimationCurve>();
        AnimationCurve& curve = RecordOf<AnimationCurve>(source->curve);
        curve.AddKey(Keyframe(0.0f, 1.0f));
        curve.AddKey(Keyframe(2.0f, 3.0f));
        // Two keys at times 0 and 2 with a looping end make the curve repeat every 2 units, which
        // the read-back check uses: time 3 must give the same value as time 1.
        curve.SetPostInfinity(kCurveWrapLoop);
        source->emptyCurve = NewConstructedObject<Managed::VorunEngine::AnimationCurve>();
        source->gradient = NewConstructedObject<Managed::VorunEngine::Gradient>();
        Gradient& gradient = RecordOf<Gradient>(source->gradient);
        gradient.m_Keys[0] = ColorRGBAf(0.5f, 0.25f, 0.125f, 0.75f);
        gradient.m_ColorTimes[1] = 1000;
        // One alpha key is fewer than the read accepts, so the value read back is 2 and not the 1
        // that was written.
        gradient.m_NumAlphaKeys = 1;
        gradient.m_Mode = kGradientModeFixed;
        source->offset = NewConstructedObject<Managed::VorunEngine::RectOffset>();
        RecordOf<RectOffset>(source->offset) = {1, -2, 3, -4};
        ScriptingClassPtr offsetClass = TorvicClassOf<Managed::VorunEngine::RectOffset>();
        ScriptingArrayPtr offsets = ScriptingArrayNew(offsetClass, 8, 2);
        Managed::VorunEngine::RectOffset* second = NewConstructedObject<Managed::VorunEngine::RectOffset>();
        RecordOf<RectOffset>(second).bottom = 9;
        // Element 0 is left null, so that the write has to produce a default record for it.
        SetScriptingArrayObjectElement(offsets, 1, reinterpret_cast<ScriptingObjectPtr>(second));
        source->offsets = reinterpret_cast<TorvicArrayOf<Managed::VorunEngine::RectOffset*>*>(offsets);
        // The last field in the stream: a handler that reads too many or too few bytes for one of
        // the records before it would spoil this value.
        source->after = 0x12345678;
        return source;
    }

    static void ExpectReadBack(EngineBackedScript* target)
    {
        ASSERT_NE(target->curve, nullptr);
        const AnimationCurve& curve = RecordOf<AnimationCurve>(target->curve);
        ASSERT_EQ(curve.GetKeyCount(), 2);
        EXPECT_EQ(curve.GetKey(1).value, 3.0f);
        EXPECT_EQ(curve.GetPostInfinity(), kCurveWrapLoop);
        // A curve caches segments for evaluation, and a cache left from before the keys were read
        // could give a different value at one of the two times.
        EXPECT_EQ(curve.Evaluate(3.0f), curve.Evaluate(1.0f)) << "the caches were reset after the keys";
        ASSERT_NE(target->emptyCurve, nullptr) << "a null field receives a new curve";
        EXPECT_EQ(RecordOf<AnimationCurve>(target->emptyCurve).GetKeyCount(), 0);
        const Gradient& gradient = RecordOf<Gradient>(target->gradient);
        EXPECT_EQ(gradient.m_Keys[0], ColorRGBAf(0.5f, 0.25f, 0.125f, 0.75f));
        EXPECT_EQ(gradient.m_ColorTimes[1], 1000);
        EXPECT_EQ(gradient.m_NumAlphaKeys, 2) << "the read validates the alpha keys";
        EXPECT_EQ(gradient.m_Mode, kGradientModeFixed);
        const RectOffset& offset = RecordOf<RectOffset>(target->offset);
        EXPECT_EQ(offset.left, 1);
        EXPECT_EQ(offset.bottom, -4);
        ASSERT_EQ(LengthOf(target->offsets), 2u);
        ScriptingArrayPtr offsets = reinterpret_cast<ScriptingArrayPtr>(target->offsets);
        EXPECT_EQ(RecordOf<RectOffset>(GetScriptingArrayObjectElement(offsets, 0)).left, 0)
            << "a null element was written as a default record";
        EXPECT_EQ(RecordOf<RectOffset>(GetScriptingArrayObjectElement(offsets, 1)).bottom, 9);
        EXPECT_EQ(target->after, 0x12345678);
    }
};

TEST_F(EngineBackedEntryTest, CurvesGradientsAndOffsetsRoundTripThroughBothByteOrders)
{
    const auto cache = CreateMonoScriptCache(TestClass("EngineBackedScript"));
    LogCapture log;
    EngineBackedScript* source = MakeSource();
    const Bytes bytes = Write(source, cache.get());
    // Curve of two keys, empty curve, gradient, offset, two offsets, the Int32.
    ASSERT_EQ(bytes.size(), (16u + 56u) + 16u + 168u + 16u + (4u + 32u) + 4u);

    EngineBackedScript* target = NewInstance<EngineBackedScript>("EngineBackedScript");
    // This target starts with a curve, to show that object and native record are both kept. The
    // swapped target below starts with null fields, so its objects have to be created.
    target->curve = NewConstructedObject<Managed::VorunEngine::AnimationCurve>();
    void* const sameCurve = target->curve;
    void* const sameRecord = target->curve->nativeCurve;
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    ExpectReadBack(target);
    EXPECT_EQ(target->curve, sameCurve) << "an existing curve is updated in place";
    EXPECT_EQ(target->curve->nativeCurve, sameRecord);

    // The runs follow the field widths: 88 bytes of curves in units of 4, then the gradient as 128
    // bytes in fours, 32 in twos, one 4-byte value and 4 single bytes, then 56 bytes of offsets
    // and the last field in fours. Together they are the same 312 bytes.
    const Bytes swapped = SwapRuns(bytes, {{16 + 56 + 16, 4}, {128, 4}, {32, 2}, {4, 4}, {4, 1}, {16 + 36 + 4, 4}});
    EngineBackedScript* swappedTarget = NewInstance<EngineBackedScript>("EngineBackedScript");
    EXPECT_FALSE(Read(swapped, swappedTarget, cache.get(), 0, true));
    ExpectReadBack(swappedTarget);
    EXPECT_EQ(log.GetCount(), 0u);
    // Both reads created or filled records of their own, so the native records of all three
    // scripts are released, those of the array elements separately.
    for (EngineBackedScript* script : {source, target, swappedTarget})
    {
        ReleaseNativeRecords({script->curve, script->emptyCurve, script->gradient, script->offset});
        ReleaseNativeRecordArray(script->offsets);
    }
}

TEST_F(EngineBackedEntryTest, StylesRoundTripAndRunTheirAfterReadMethodOncePerObject)
{
    TestIMGUI imgui;
    ScopedIMGUI registered(&imgui);
    // The style class comes from the registered GUI object, so the tables are built again while it
    // is registered. The cache is created after that, as its commands take their handlers from the
    // new tables.
    DestroyManagedTransferHandlerTables();
    CreateManagedTransferHandlerTables();
    const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kManagedBinaryRead);
    ASSERT_EQ(table.entries.size(), static_cast<size_t>(kManagedEntryCount) + 1);
    // The style entry follows the fixed ones, so their indices stay as they were.
    EXPECT_EQ(table.entries.back().klass, TestClass("TestStyle"));
    EXPECT_EQ(table.entries.back().holdsReferences, 1);

    const auto cache = CreateMonoScriptCache(TestClass("StyleScript"));
    StyleScript* source = NewInstance<StyleScript>("StyleScript");
    source->style = NewConstructedObject<Managed::FieldTransferTests::TestStyle>();
    GUIStyle& style = RecordOf<GUIStyle>(source->style);
    style.m_Name = "box";
    style.m_States[7].textColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    style.m_Padding.top = 6;
    style.m_FontSize = 14;
    style.m_WordWrap = 1;
    style.m_ContentOffset = Vector2f(1.5f, -2.5f);
    style.m_StretchHeight = 1;
    // Both elements stay null; the write puts a default style into the stream for each.
    source->styles = reinterpret_cast<TorvicArrayOf<Managed::FieldTransferTests::TestStyle*>*>(
        ScriptingArrayNew(TestClass("TestStyle"), 8, 2));
    source->after = 77;
    const Bytes bytes = Write(source, cache.get());
    EXPECT_EQ(source->missingStyle, nullptr) << "a null style is written as a new one's record, not stored";
    // Name "box" with its length and padding, 8 states, 4 offsets, the font, the rest; 348 for
    // the null style and twice for the array's null elements, all written as default styles.
    EXPECT_EQ(bytes.size(), 352u + 348u + (4u + 2u * 348u) + 4u);

    StyleScript* target = NewInstance<StyleScript>("StyleScript");
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    ASSERT_NE(target->style, nullptr);
    const GUIStyle& read = RecordOf<GUIStyle>(target->style);
    EXPECT_STREQ(read.m_Name.c_str(), "box");
    EXPECT_EQ(read.m_States[7].textColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(read.m_Padding.top, 6);
    EXPECT_EQ(read.m_FontSize, 14);
    EXPECT_EQ(read.m_WordWrap, 1);
    // The source did not set this value, so the 1 is the default of a new style carried through
    // the stream.
    EXPECT_EQ(read.m_RichText, 1);
    EXPECT_EQ(read.m_ContentOffset.y, -2.5f);
    EXPECT_EQ(read.m_StretchHeight, 1);
    EXPECT_EQ(target->style->afterDeserializeCalls, 1);
    ASSERT_NE(target->missingStyle, nullptr);
    EXPECT_EQ(RecordOf<GUIStyle>(target->missingStyle).m_RichText, 1);
    // A style created by the read for a null field gets its after-read call like any other, and
    // gets it once.
    EXPECT_EQ(target->missingStyle->afterDeserializeCalls, 1);
    ASSERT_EQ(LengthOf(target->styles), 2u);
    for (uint32_t index = 0; index < 2; ++index)
    {
        auto* element = reinterpret_cast<Managed::FieldTransferTests::TestStyle*>(
            GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->styles), index));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->afterDeserializeCalls, 1);
        EXPECT_EQ(RecordOf<GUIStyle>(element).m_StretchWidth, 1) << "default styles were written";
    }
    EXPECT_EQ(target->after, 77);
    // The records are held in a static container of the test class, so they would outlive this
    // test if they were not cleared here.
    Managed::FieldTransferTests::TestStyle::s_Records.clear();
}
} // namespace ManagedFieldTransferStreamTests
