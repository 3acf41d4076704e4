// Text through the JSON reader into a record with a field of every basic kind, strings, small
// math values, a bit field, gradients, an object reference and arrays; whatever it reads is
// written back compact and pretty, and both texts read again write the same compact text.
#include "Fuzz/FuzzCheck.h"
#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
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
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("i", i);
        transfer.Transfer("u", u);
        transfer.Transfer("s", s);
        transfer.Transfer("c", c);
        transfer.Transfer("flag", flag, kJsonMetaBoolean);
        transfer.Transfer("w", w);
        transfer.Transfer("l", l);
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
    std::vector<char> text(json.begin(), json.end());
    text.push_back('\0');
    EngineString error;
    std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(text.data(), error, 0);
    if (reader == nullptr)
    {
        FUZZ_CHECK(error.size() > 0);
        return false;
    }
    record.Transfer(*reader);
    reader->Transfer("record", record);
    return true;
}

std::string WriteRecord(FuzzRecord& record, int32_t pretty)
{
    JsonDocumentWrite writer(0);
    record.Transfer(writer);
    EngineString out;
    writer.OutputToString(out, pretty);
    return std::string(out.c_str(), out.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRecord record;
    if (!ReadRecord(std::string(reinterpret_cast<const char*>(data), size), record))
        return 0;
    const std::string compact = WriteRecord(record, 0);
    const std::string pretty = WriteRecord(record, 1);
    FuzzRecord fromCompact;
    FuzzRecord fromPretty;
    FUZZ_CHECK(ReadRecord(compact, fromCompact));
    FUZZ_CHECK(ReadRecord(pretty, fromPretty));
    FUZZ_CHECK(WriteRecord(fromCompact, 0) == compact);
    FUZZ_CHECK(WriteRecord(fromPretty, 0) == compact);
    return 0;
}
