// Text through the JSON reader into a record with a field of every basic kind, strings, small
// math values, a bit field, gradients, an object reference and arrays, and through
// JsonUtility.FromJson's deserialisation into a script class with a field of every managed value
// kind, arrays, nested objects and structs; whatever each reads is written back compact and
// pretty, and both texts read again write the same compact text.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/ManagedRuntimeFuzz.h"
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleIntegerValues.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Modules/JSONSerialize/Bindings/JSONSerializeModule.h"
#include "Modules/JSONSerialize/Bindings/JsonUtilityBindings.h"
#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Managed::FuzzJson
{
namespace Api = VorunEngine;
// The same file name that StartScripting passes to the runtime, there with its folder. All three
// class registrations below use it.
inline constexpr char kAssembly[] = "FuzzJsonRead.dll";

// Reached by reference, from a single field and from an array in Every, so either place can hold
// null instead of a Leaf.
struct Leaf : System::Object
{
    int32_t id;
    TorvicString* label;
};
// Has no base struct, unlike Leaf and Every, because it is a value type: Every holds it inline,
// and so do the elements of its pairs array. Its registration below names System::ValueType and
// the struct flag to match.
struct Pair
{
    uint8_t flag;
    int16_t small;
};
// A member added here needs a Field line in the registration below as well, since the registration
// lists each member by name and pointer.
struct Every : System::Object
{
    int32_t i;
    bool b;
    float f;
    TorvicString* s;
    Api::Vector3 v3;
    Api::Vector3Int v3i;
    Api::Vector2 v2;
    Api::Vector2Int v2i;
    Api::Quaternion q;
    Api::Color color;
    Api::Bounds bounds;
    Api::BoundsInt boundsInt;
    uint8_t byte;
    int16_t i16;
    int64_t i64;
    char16_t ch;
    Api::Vector4 v4;
    Api::Rect rect;
    Api::RectInt rectInt;
    Api::Matrix4x4 matrix;
    Api::Color32 color32;
    Api::LayerMask mask;
    Api::PropertyName name;
    Api::AnimationCurve* curve;
    Api::Gradient* gradient;
    Api::RectOffset* offset;
    int8_t sbyte;
    uint16_t u16;
    uint32_t u32;
    uint64_t u64;
    double d;
    TorvicArrayOf<int32_t>* ints;
    TorvicArrayOf<TorvicString*>* strings;
    TorvicArrayOf<Api::Vector3>* points;
    TorvicArrayOf<Api::Gradient*>* gradients;
    Leaf* leaf;
    // The elements are references, so a slot can be null; pairs below stores whole values and has
    // no such case.
    TorvicArrayOf<Leaf*>* leaves;
    Pair pair;
    TorvicArrayOf<Pair>* pairs;
};

TORVIC_CLASS(kAssembly, Leaf, System::Object, "Fuzz", "Leaf", kTorvicSerializableClass)
{
    Field("id", &Leaf::id);
    Field("label", &Leaf::label);
}
TORVIC_CLASS(kAssembly, Pair, System::ValueType, "Fuzz", "Pair", kTorvicSerializableStruct)
{
    Field("flag", &Pair::flag);
    Field("small", &Pair::small);
}
TORVIC_CLASS(kAssembly, Every, System::Object, "Fuzz", "Every", kTorvicSerializableClass)
{
    Field("i", &Every::i);
    Field("b", &Every::b);
    Field("f", &Every::f);
    Field("s", &Every::s);
    Field("v3", &Every::v3);
    Field("v3i", &Every::v3i);
    Field("v2", &Every::v2);
    Field("v2i", &Every::v2i);
    Field("q", &Every::q);
    Field("color", &Every::color);
    Field("bounds", &Every::bounds);
    Field("boundsInt", &Every::boundsInt);
    Field("byte", &Every::byte);
    Field("i16", &Every::i16);
    Field("i64", &Every::i64);
    Field("ch", &Every::ch);
    Field("v4", &Every::v4);
    Field("rect", &Every::rect);
    Field("rectInt", &Every::rectInt);
    Field("matrix", &Every::matrix);
    Field("color32", &Every::color32);
    Field("mask", &Every::mask);
    Field("name", &Every::name);
    Field("curve", &Every::curve);
    Field("gradient", &Every::gradient);
    Field("offset", &Every::offset);
    Field("sbyte", &Every::sbyte);
    Field("u16", &Every::u16);
    Field("u32", &Every::u32);
    Field("u64", &Every::u64);
    Field("d", &Every::d);
    Field("ints", &Every::ints);
    Field("strings", &Every::strings);
    Field("points", &Every::points);
    Field("gradients", &Every::gradients);
    Field("leaf", &Every::leaf);
    Field("leaves", &Every::leaves);
    Field("pair", &Every::pair);
    Field("pairs", &Every::pairs);
}
} // namespace Managed::FuzzJson

namespace
{
// The scalar members start at zero, so two fresh records that read the same text cannot differ
// through leftover memory.
struct FuzzRecord
{
    int32_t i = 0;
    uint32_t u = 0;
    int16_t s = 0;
    int8_t c = 0;
    uint8_t flag = 0;
    uint16_t w = 0;
    int64_t l = 0;
    uint64_t hex = 0;
    float f = 0.0f;
    double d = 0.0;
    bool b = false;
    EngineString text;
    Vector3f v;
    Rectf r;
    std::vector<float> floats;
    std::vector<EngineString> strings;
    std::vector<Vector2f> points;
    dynamic_array<int32_t> ints;
    std::vector<std::vector<uint8_t>> nested;
    BitField mask;
    InstanceID reference = 0;
    std::vector<Gradient> gradients;

    static const char* GetTypeString() { return "FuzzRecord"; }
    // One body serves both the reader and the writer, so a field's name and flags are the same in
    // both directions. Changing a name here changes the text written and the text accepted
    // together.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("i", i);
        transfer.Transfer("u", u);
        transfer.Transfer("s", s);
        transfer.Transfer("c", c);
        transfer.Transfer("flag", flag, kJsonMetaBoolean);
        transfer.Transfer("w", w);
        transfer.Transfer("l", l);
        // The flag travels with the field on reading and on writing, so the form the writer
        // chooses for it is also the one the reader is told to expect.
        transfer.Transfer("hex", hex, kJsonMetaHexBytes);
        transfer.Transfer("f", f);
        transfer.Transfer("d", d);
        transfer.Transfer("b", b);
        transfer.Transfer("text", text);
        transfer.Transfer("v", v);
        transfer.Transfer("r", r);
        transfer.Transfer("floats", floats);
        transfer.Transfer("strings", strings);
        transfer.Transfer("points", points);
        transfer.Transfer("ints", ints);
        transfer.Transfer("nested", nested);
        transfer.Transfer("mask", mask);
        transfer.TransferObjectReference("reference", "PPtr<$>", reference);
        transfer.Transfer("gradients", gradients);
    }
};

// Reads the record from the fields at the root and from the object "record"; false when the
// text does not parse.
bool ReadRecord(const std::string& json, FuzzRecord& record)
{
    // The parser gets a bare pointer with no length, so it needs a writable copy with a
    // terminator. Input holding a zero byte is therefore cut there: the bytes of "{}", a zero and
    // "x" are read as "{}". The copy is declared before the reader and so outlives it.
    std::vector<char> text(json.begin(), json.end());
    text.push_back('\0');
    EngineString error;
    std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(text.data(), error, 0);
    if (reader == nullptr)
    {
        // A refusal has to come with a message; a null reader and an empty error together stop the
        // run.
        FUZZ_CHECK(error.size() > 0);
        return false;
    }
    // Both passes fill the same record, the root first, so for {"i":1,"record":{"i":2}} the nested
    // value is read last. Text from WriteRecord has its fields at the root and no "record", so the
    // second pass must leave the record unchanged for the round trip to hold.
    record.Transfer(*reader);
    reader->Transfer("record", record);
    return true;
}

// The record is not const because Transfer also serves reading and takes its members by mutable
// reference.
std::string WriteRecord(FuzzRecord& record, int32_t pretty)
{
    JsonDocumentWrite writer(0);
    record.Transfer(writer);
    EngineString out;
    writer.OutputToString(out, pretty);
    return std::string(out.c_str(), out.size());
}

// The engine-backed objects' records go with their finalisers.
void CollectScriptObjects()
{
    // The collection finds the unreachable objects and the wait lets their finalisers finish.
    // Without the wait, native records could still be pending when the next input starts.
    torvic_gc_collect();
    torvic_gc_wait_for_pending_finalizers();
}

void StartScripting()
{
    // The initialiser of a function-local static runs once, so both entry points can call this and
    // only the first call starts the runtime.
    static const bool started = []
    {
        // Start-up comes before the atexit call below. Exit handlers run in reverse order of
        // registration, so the final collection runs ahead of any handler registered during
        // start-up.
        StartManagedFuzzRuntime("Managed/FuzzJsonRead.dll",
                                []
                                {
                                    RegisterAllInternalCalls();
                                    InitializeJSONSerializeModule();
                                });
        // What the stack still held at the last input goes at the end.
        std::atexit(&CollectScriptObjects);
        return true;
    }();
    (void)started;
}

ScriptingObjectPtr ReadEvery(const std::string& json)
{
    EngineString error;
    // The length is passed along, so a zero byte does not shorten the text here as it does in
    // ReadRecord.
    ScriptingObjectPtr object = DeserializeJsonToNewObject(EngineString(json.c_str(), json.size()),
                                                           TorvicClassOf<Managed::FuzzJson::Every>(), error, 0);
    FUZZ_CHECK(object != nullptr || error.size() > 0);
    return object;
}

std::string WriteEvery(ScriptingObjectPtr object, int32_t pretty)
{
    const EngineString text = SerializeManagedObjectToJson(object, pretty, 0);
    return std::string(text.c_str(), text.size());
}

void CheckManagedRoundTrip(const std::string& json)
{
    if (ScriptingObjectPtr first = ReadEvery(json))
    {
        // The first compact text is the reference, not the input: spacing, field order and unknown
        // names in the input need not survive a read. Input such as { "i" : 7 } is compared only
        // from its first rewriting onwards.
        const std::string compact = WriteEvery(first, 0);
        const std::string pretty = WriteEvery(first, 1);
        ScriptingObjectPtr fromCompact = ReadEvery(compact);
        ScriptingObjectPtr fromPretty = ReadEvery(pretty);
        // Stricter than ReadEvery, which accepts a failure that has a message: text the writer
        // produced must always parse.
        FUZZ_CHECK(fromCompact != nullptr && fromPretty != nullptr);
        FUZZ_CHECK(WriteEvery(fromCompact, 0) == compact);
        FUZZ_CHECK(WriteEvery(fromPretty, 0) == compact);
    }
    // Runs after a failed read too, and outside the block, where the locals holding the objects
    // are out of scope.
    CollectScriptObjects();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartScripting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartScripting();
    const std::string json(reinterpret_cast<const char*>(data), size);
    // Comes before the record's read, which may return early, so the managed path sees every
    // input, including text the record's parser refuses.
    CheckManagedRoundTrip(json);
    FuzzRecord record;
    if (!ReadRecord(json, record))
        return 0;
    const std::string compact = WriteRecord(record, 0);
    const std::string pretty = WriteRecord(record, 1);
    // Fresh records, so a field lost in writing or reading falls back to its default and shows up
    // as a difference instead of being hidden by an old value.
    FuzzRecord fromCompact;
    FuzzRecord fromPretty;
    FUZZ_CHECK(ReadRecord(compact, fromCompact));
    FUZZ_CHECK(ReadRecord(pretty, fromPretty));
    FUZZ_CHECK(WriteRecord(fromCompact, 0) == compact);
    // Text read from the pretty form is written compact again, so layout drops out and one
    // reference serves both forms. Comparing text also means the record needs no equality
    // operator.
    FUZZ_CHECK(WriteRecord(fromPretty, 0) == compact);
    return 0;
}
