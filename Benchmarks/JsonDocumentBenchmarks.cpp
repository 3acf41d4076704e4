// A 1 MB JSON document (an array of vectors, one of numbers, one of strings) parsed into one native
// record through JsonDocumentRead and written back through JsonDocumentWrite, against RapidJSON
// direct: an in-situ parse walked by hand into the same record, and its Writer filling the same
// text. Each read starts from a fresh copy of the text, since both parse in place.
#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kPointCount = 12000;
constexpr int kNumberCount = 40000;
constexpr int kNameCount = 12000;

struct DocumentRecord
{
    std::vector<Vector3f> points;
    std::vector<float> numbers;
    std::vector<EngineString> names;

    static const char* GetTypeString() { return "DocumentRecord"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("points", points);
        transfer.Transfer("numbers", numbers);
        transfer.Transfer("names", names);
    }
    bool operator==(const DocumentRecord& other) const
    {
        if (points != other.points || numbers != other.numbers || names.size() != other.names.size())
            return false;
        for (size_t i = 0; i < names.size(); ++i)
            if (std::strcmp(names[i].c_str(), other.names[i].c_str()) != 0)
                return false;
        return true;
    }
};

const std::string& DocumentText()
{
    static const std::string s_Text = []
    {
        std::string text = "{\"points\":[";
        char number[96];
        for (int i = 0; i < kPointCount; ++i)
        {
            std::snprintf(number, sizeof(number), "%s{\"x\":%.3f,\"y\":%.2f,\"z\":%.1f}", i == 0 ? "" : ",", i * 0.125,
                          -i * 0.5, i % 100 * 2.5);
            text += number;
        }
        text += "],\"numbers\":[";
        for (int i = 0; i < kNumberCount; ++i)
        {
            std::snprintf(number, sizeof(number), "%s%.4f", i == 0 ? "" : ",", i * 1.0625);
            text += number;
        }
        text += "],\"names\":[";
        for (int i = 0; i < kNameCount; ++i)
        {
            std::snprintf(number, sizeof(number), "%s\"name-%05d\"", i == 0 ? "" : ",", i);
            text += number;
        }
        text += "]}";
        return text;
    }();
    return s_Text;
}

float FloatOf(const rapidjson::Value& value) { return value.IsNumber() ? value.GetFloat() : 0.0f; }

void ReadByHand(char* text, DocumentRecord& record)
{
    rapidjson::Document document;
    document.ParseInsitu(text);
    const rapidjson::Value& points = document["points"];
    record.points.resize(points.Size());
    for (rapidjson::SizeType i = 0; i < points.Size(); ++i)
    {
        const rapidjson::Value& point = points[i];
        record.points[i] = Vector3f(FloatOf(point["x"]), FloatOf(point["y"]), FloatOf(point["z"]));
    }
    const rapidjson::Value& numbers = document["numbers"];
    record.numbers.resize(numbers.Size());
    for (rapidjson::SizeType i = 0; i < numbers.Size(); ++i)
        record.numbers[i] = FloatOf(numbers[i]);
    const rapidjson::Value& names = document["names"];
    record.names.resize(names.Size());
    for (rapidjson::SizeType i = 0; i < names.Size(); ++i)
        record.names[i].assign(names[i].GetString(), names[i].GetStringLength());
}

void ReadThroughDocument(char* text, DocumentRecord& record)
{
    EngineString error;
    std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(text, error, 0);
    if (reader != nullptr)
        record.Transfer(*reader);
}

template <void (*Read)(char*, DocumentRecord&)> void ReadDocument(benchmark::State& state)
{
    const std::string& text = DocumentText();
    std::vector<char> buffer(text.size() + 1);
    DocumentRecord expected;
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    ReadByHand(buffer.data(), expected);
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        DocumentRecord record;
        Read(buffer.data(), record);
        benchmark::DoNotOptimize(record.points.data());
        if (record.points.size() != expected.points.size())
            state.SkipWithError("the document was not read whole");
    }
    DocumentRecord check;
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    Read(buffer.data(), check);
    if (!(check == expected))
        state.SkipWithError("the record differs from the hand walk's");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_JsonDocumentRead(benchmark::State& state) { ReadDocument<&ReadThroughDocument>(state); }
void BM_RapidJsonInSituRead(benchmark::State& state) { ReadDocument<&ReadByHand>(state); }

DocumentRecord ReadRecord()
{
    const std::string& text = DocumentText();
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    DocumentRecord record;
    ReadByHand(buffer.data(), record);
    return record;
}

void WriteThroughDocument(DocumentRecord& record, EngineString& out)
{
    JsonDocumentWrite writer(0);
    record.Transfer(writer);
    writer.OutputToString(out, 0);
}

void WriteByHand(DocumentRecord& record, EngineString& out)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("points");
    writer.StartArray();
    for (const Vector3f& point : record.points)
    {
        writer.StartObject();
        writer.Key("x");
        writer.Double(point.x);
        writer.Key("y");
        writer.Double(point.y);
        writer.Key("z");
        writer.Double(point.z);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("numbers");
    writer.StartArray();
    for (float number : record.numbers)
        writer.Double(number);
    writer.EndArray();
    writer.Key("names");
    writer.StartArray();
    for (const EngineString& name : record.names)
        writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    writer.EndArray();
    writer.EndObject();
    out.assign(buffer.GetString(), buffer.GetSize());
}

template <void (*Write)(DocumentRecord&, EngineString&)> void WriteDocument(benchmark::State& state)
{
    DocumentRecord record = ReadRecord();
    size_t written = 0;
    for (auto _ : state)
    {
        EngineString out;
        Write(record, out);
        written = out.size();
        benchmark::DoNotOptimize(out.c_str());
    }
    // What the engine's writer gives reads back into the same record.
    EngineString out;
    Write(record, out);
    std::vector<char> text(out.c_str(), out.c_str() + out.size() + 1);
    DocumentRecord again;
    ReadThroughDocument(text.data(), again);
    if (!(again == record))
        state.SkipWithError("the written text does not read back into the record");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}

void BM_JsonDocumentWrite(benchmark::State& state) { WriteDocument<&WriteThroughDocument>(state); }
void BM_RapidJsonWriter(benchmark::State& state) { WriteDocument<&WriteByHand>(state); }
} // namespace

BENCHMARK(BM_JsonDocumentRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonInSituRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDocumentWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonWriter)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Measured on the shared 15-core host, pinned to one core, medians of 3 at load average 5 to 10:
// BM_JsonDocumentRead 3.82 to 3.85 ms against BM_RapidJsonInSituRead 2.25 to 2.27 ms, a ratio of
// about 1.7 (goal: within 1.5, missed); BM_JsonDocumentWrite 5.62 to 5.67 ms against
// BM_RapidJsonWriter 3.59 to 3.66 ms, a ratio of 1.55 to 1.58 (missed narrowly; 1.64 to 1.67
// before numbers and basic arrays were pushed straight onto the document's stack, 2.9 to 3.3 at
// load 31 before the writer built its nodes there). The read's excess is bounded by the numbers
// handed over as text and scanned again for the exact conversion (about 0.45 ms), the iterative
// parser that keeps the stack flat at any depth (about 0.4 ms) and the fields' lookups and
// nesting (about 0.45 ms). The write prints a tree, as the module is built to: the walk over it
// takes about a sixth of the write and building it about a sixth; the number printing both share
// is about 2.5 ms.
