/*
 * Turns a JSON object into the stored bytes of a LightProbes asset. The builder produces a
 * temporary object, the readers fill it key by key, the positions are split into cells, and the
 * result is serialized. Positions must be read first, because the later readers check their lists
 * against the number of probes. The first error stops the work and comes back as false plus a
 * message that starts with the key's path.
 */
#include "Tools/DataWriter/LightProbesDescription.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Tools/DataWriter/ProbeTetrahedralization.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace
{
using JsonValue = rapidjson::Value;

// Returns false so that a caller can report and leave in one statement. The leading dot lets an
// outer path go in front: key "positions[0]" gives ".positions[0]: ...", and an empty key, the
// description itself, gives ": ...".
bool FailLightProbes(std::string& error, const std::string& key, const std::string& message)
{
    error = (key.empty() ? "" : "." + key) + ": " + message;
    return false;
}

// An array of `width` numbers.
bool Numbers(const JsonValue& value, const std::string& key, rapidjson::SizeType width, float* out, std::string& error)
{
    // The length is checked before anything is written, so out needs room for width floats and no
    // more. A wrong element further on leaves out partly filled.
    if (!value.IsArray() || value.Size() != width)
        return FailLightProbes(error, key, "expected " + std::to_string(width) + " numbers");
    for (rapidjson::SizeType i = 0; i < width; ++i)
    {
        if (!value[i].IsNumber())
            return FailLightProbes(error, key, "expected " + std::to_string(width) + " numbers");
        out[i] = value[i].GetFloat();
    }
    return true;
}

// One entry per probe.
bool PerProbe(const JsonValue& value, const std::string& key, size_t probeCount, std::string& error)
{
    if (!value.IsArray() || value.Size() != probeCount)
        return FailLightProbes(error, key, "expected one entry per probe (" + std::to_string(probeCount) + ")");
    return true;
}

// Takes both letter cases: 'b' and 'B' give 11. out is untouched when c is not a digit.
bool HexDigit(char c, uint8_t& out)
{
    if (c >= '0' && c <= '9')
        out = uint8_t(c - '0');
    else if (c >= 'a' && c <= 'f')
        out = uint8_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        out = uint8_t(c - 'A' + 10);
    else
        return false;
    return true;
}

// Refuses anything but an object, which the later FindMember calls rely on, and any key outside
// keys, so that a misspelt optional key is an error and does not pass unnoticed.
bool OnlyLightProbesKeys(const JsonValue& value, const std::string& key, std::initializer_list<const char*> keys,
                         std::string& error)
{
    if (!value.IsObject())
        return FailLightProbes(error, key, "expected an object");
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        bool known = false;
        for (const char* name : keys)
            known = known || member->name == name;
        // The dot goes only between two parts: "size2" at the top level stays "size2", while under
        // "probeSets[0]" it becomes "probeSets[0].size2".
        if (!known)
            return FailLightProbes(error, key + (key.empty() ? "" : ".") + member->name.GetString(), "unknown key");
    }
    return true;
}

// Appends to m_Positions, so probes should come in without any.
bool ReadPositions(const JsonValue& description, LightProbes& probes, std::string& error)
{
    const auto positions = description.FindMember("positions");
    if (positions == description.MemberEnd() || !positions->value.IsArray())
        return FailLightProbes(error, "positions", "expected an array of [x, y, z]");
    dynamic_array<Vector3f>& out = probes.GetMutableData().m_Positions;
    for (rapidjson::SizeType i = 0; i < positions->value.Size(); ++i)
    {
        float xyz[3];
        if (!Numbers(positions->value[i], "positions[" + std::to_string(i) + "]", 3, xyz, error))
            return false;
        out.push_back(Vector3f(xyz[0], xyz[1], xyz[2]));
    }
    return true;
}

// "coefficients" (27 per probe) or "colors" (an ambient term per probe).
bool ReadLighting(const JsonValue& description, LightProbes& probes, std::string& error)
{
    const size_t count = probes.GetData().m_Positions.size();
    const auto coefficients = description.FindMember("coefficients");
    const auto colors = description.FindMember("colors");
    // True when both keys are present or both are absent. Exactly one gets past, which makes the
    // iterator chosen below valid to dereference.
    if ((coefficients == description.MemberEnd()) == (colors == description.MemberEnd()))
        return FailLightProbes(error, "coefficients", "expected either \"coefficients\" or \"colors\"");
    dynamic_array<SphericalHarmonicsL2>& out = probes.GetMutableBakedCoefficients();
    out.resize_initialized(count);
    const bool fromColors = coefficients == description.MemberEnd();
    const char* key = fromColors ? "colors" : "coefficients";
    const JsonValue& list = fromColors ? colors->value : coefficients->value;
    if (!PerProbe(list, key, count, error))
        return false;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
    {
        const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
        SphericalHarmonicsL2& sh = out[i];
        // AddAmbient adds to what the record holds, so it has to start from zero.
        sh.SetZero();
        if (!fromColors)
        {
            if (!Numbers(list[i], at, SphericalHarmonicsL2::kFloatCount, sh.sh, error))
                return false;
            continue;
        }
        float rgb[3];
        if (!Numbers(list[i], at, 3, rgb, error))
            return false;
        // The colour goes in unscaled: [1, 0, 0] gives a first red coefficient of 1 and a first
        // blue one of 0.
        sh.AddAmbient(ColorRGBAf(rgb[0], rgb[1], rgb[2], 1.0f));
    }
    return true;
}

// Fills the first entries of a four-slot array and leaves the rest as the caller set them, or all
// four when the key is absent: [3] over {-1, -1, -1, -1} gives {3, -1, -1, -1}. low and high are
// inclusive bounds for integers; the floating-point branch does not read them.
template <typename T>
bool ReadEntries(const JsonValue& entry, const char* name, const std::string& at, int64_t low, int64_t high,
                 T (&out)[4], std::string& error)
{
    const auto member = entry.FindMember(name);
    if (member == entry.MemberEnd())
        return true;
    const std::string key = at + "." + name;
    if (!member->value.IsArray() || member->value.Size() > 4)
        return FailLightProbes(error, key, "expected up to 4 entries");
    for (rapidjson::SizeType k = 0; k < member->value.Size(); ++k)
    {
        const JsonValue& v = member->value[k];
        if constexpr (std::is_floating_point_v<T>)
        {
            if (!v.IsNumber())
                return FailLightProbes(error, key, "expected numbers");
            out[k] = v.GetFloat();
        }
        else
        {
            // Tested as 64-bit before the cast to T, so a value that T cannot hold is refused and
            // not cut, as long as low and high fit T. 1.0 is refused too, because it parses as a
            // double.
            if (!v.IsInt64() || v.GetInt64() < low || v.GetInt64() > high)
                return FailLightProbes(error, key,
                                       "expected integers from " + std::to_string(low) + " to " + std::to_string(high));
            out[k] = T(v.GetInt64());
        }
    }
    return true;
}

// One record per probe: the defaults without "occlusion".
bool ReadOcclusion(const JsonValue& description, LightProbes& probes, std::string& error)
{
    const size_t count = probes.GetData().m_Positions.size();
    dynamic_array<LightProbeOcclusion>& out = probes.GetMutableBakedLightOcclusion();
    // The records exist with their defaults before the key is looked up, so the early return below
    // still leaves one per probe.
    out.resize_initialized(count);
    const auto occlusion = description.FindMember("occlusion");
    if (occlusion == description.MemberEnd())
        return true;
    if (!PerProbe(occlusion->value, "occlusion", count, error))
        return false;
    for (rapidjson::SizeType i = 0; i < occlusion->value.Size(); ++i)
    {
        const JsonValue& entry = occlusion->value[i];
        const std::string at = "occlusion[" + std::to_string(i) + "]";
        // An entry may be {} and then keeps its defaults. The key check comes first because
        // ReadEntries calls FindMember, which needs an object.
        if (!OnlyLightProbesKeys(entry, at, {"lightIndex", "occlusion", "maskChannel"}, error) ||
            !ReadEntries(entry, "lightIndex", at, -1, INT32_MAX, out[i].probeOcclusionLightIndex, error) ||
            !ReadEntries(entry, "occlusion", at, 0, 0, out[i].occlusion, error) ||
            !ReadEntries(entry, "maskChannel", at, -1, 3, out[i].occlusionMaskChannel, error))
            return false;
    }
    return true;
}

// The key is optional. Each set marks a run of probes by offset and size, and the runs are not
// compared with each other.
bool ReadProbeSets(const JsonValue& description, LightProbes& probes, std::string& error)
{
    const auto sets = description.FindMember("probeSets");
    if (sets == description.MemberEnd())
        return true;
    if (!sets->value.IsArray())
        return FailLightProbes(error, "probeSets", "expected an array of {\"hash\", \"offset\", \"size\"}");
    LightProbeData& data = probes.GetMutableData();
    const int64_t count = int64_t(data.m_Positions.size());
    for (rapidjson::SizeType i = 0; i < sets->value.Size(); ++i)
    {
        const JsonValue& entry = sets->value[i];
        const std::string at = "probeSets[" + std::to_string(i) + "]";
        if (!OnlyLightProbesKeys(entry, at, {"hash", "offset", "size"}, error))
            return false;
        ProbeSetIndex set;
        const auto hash = entry.FindMember("hash");
        const auto offset = entry.FindMember("offset");
        const auto size = entry.FindMember("size");
        if (hash == entry.MemberEnd())
            return FailLightProbes(error, at + ".hash", "expected 32 hexadecimal digits");
        if (!ReadDescribedHash(hash->value, at + ".hash", set.m_Hash, error))
            return false;
        // A run may end exactly at the probe count: with 4 probes, offset 2 and size 2 pass, while
        // offset 2 and size 3 reach 5 and fail. The tests for missing members come first because
        // the later ones dereference the iterators.
        if (offset == entry.MemberEnd() || size == entry.MemberEnd() || !offset->value.IsInt64() ||
            !size->value.IsInt64() || offset->value.GetInt64() < 0 || size->value.GetInt64() < 0 ||
            offset->value.GetInt64() + size->value.GetInt64() > count)
            return FailLightProbes(error, at,
                                   "expected an offset and a size within the " + std::to_string(count) + " probes");
        set.m_Offset = int32_t(offset->value.GetInt64());
        set.m_Size = int32_t(size->value.GetInt64());
        data.m_ProbeSets.push_back(set);
    }
    return true;
}

// Lets unique_ptr release an engine object, which goes through DestroySingleObject and not through
// delete.
struct LightProbesDestroyer
{
    void operator()(LightProbes* probes) const { DestroySingleObject(probes); }
};
} // namespace

bool ReadDescribedHash(const JsonValue& value, const std::string& key, Hash128& hash, std::string& error)
{
    if (!value.IsString() || value.GetStringLength() != 32)
        return FailLightProbes(error, key, "expected 32 hexadecimal digits");
    const char* text = value.GetString();
    for (int i = 0; i < 16; ++i)
    {
        uint8_t high = 0, low = 0;
        if (!HexDigit(text[2 * i], high) || !HexDigit(text[2 * i + 1], low))
            return FailLightProbes(error, key, "expected 32 hexadecimal digits");
        // Two digits make one byte, the first being the high half: "a7" gives 10 << 4 | 7, which
        // is 0xa7.
        hash.bytes[i] = uint8_t(high << 4 | low);
    }
    return true;
}

// On failure probes keeps whatever was read before the error, so the caller should drop it.
bool ReadDescribedLightProbes(const JsonValue& description, LightProbes& probes, std::string& error)
{
    error.clear();
    if (!OnlyLightProbesKeys(description, "", {"positions", "coefficients", "colors", "occlusion", "probeSets"}, error))
        return false;
    if (!ReadPositions(description, probes, error) || !ReadLighting(description, probes, error) ||
        !ReadOcclusion(description, probes, error) || !ReadProbeSets(description, probes, error))
        return false;
    LightProbeData& data = probes.GetMutableData();
    std::string message;
    // Needs the finished positions and fills the cells and hull rays. A failure comes from the
    // points themselves, such as too few of them or all in one plane, so it is reported under
    // "positions".
    if (!TetrahedralizeProbes(data.m_Positions, data.m_Tetrahedralization, message))
        return FailLightProbes(error, "positions", message);
    return true;
}

// bytes is assigned only at the end, so a failed build leaves the caller's buffer as it was.
bool BuildDescribedLightProbes(const JsonValue& description, std::vector<uint8_t>& bytes, std::string& error)
{
    // Produce is asked for the LightProbes class, which is what makes the downcast valid.
    std::unique_ptr<LightProbes, LightProbesDestroyer> probes(static_cast<LightProbes*>(
        Object::Produce(nullptr, LightProbes::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    if (probes == nullptr)
    {
        error = ": the LightProbes class is not registered";
        return false;
    }
    if (!ReadDescribedLightProbes(description, *probes, error))
        return false;
    // The cells are already in the object, so they go into the stored data with the rest.
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*probes);
    bytes.assign(written.begin(), written.end());
    return true;
}

void RegisterLightProbesDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("LightProbes", "lightProbes", &BuildDescribedLightProbes);
}
