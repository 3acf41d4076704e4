/*
 * Turns a JSON description of quality levels into the serialized bytes of a QualitySettings
 * object. The builder checks each member as it walks the description and collects the levels in a
 * local array, while ReadLevel fills one level through tables that pair a JSON key with a member
 * pointer. Once the whole description is accepted, the levels and the index go into a temporary
 * manager, which is written out and then destroyed. The registration at the end ties the builder
 * to its class name and description key.
 */
#include "Tools/DataWriter/QualitySettingsDescription.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <cstring>
#include <memory>

namespace
{
using JsonValue = rapidjson::Value;

struct IntKey
{
    const char* name;
    int32_t QualitySetting::*member;
};
// A row added here needs no change in ReadLevel, which finds it by name and writes through the
// member pointer.
constexpr IntKey kIntKeys[] = {
    {"pixelLightCount", &QualitySetting::pixelLightCount},
    {"shadows", &QualitySetting::shadows},
    {"shadowResolution", &QualitySetting::shadowResolution},
    {"shadowProjection", &QualitySetting::shadowProjection},
    {"shadowCascades", &QualitySetting::shadowCascades},
    {"shadowmaskMode", &QualitySetting::shadowmaskMode},
    {"blendWeights", &QualitySetting::blendWeights},
    {"textureQuality", &QualitySetting::textureQuality},
    {"anisotropicTextures", &QualitySetting::anisotropicTextures},
    {"antiAliasing", &QualitySetting::antiAliasing},
    {"vSyncCount", &QualitySetting::vSyncCount},
    {"maximumLODLevel", &QualitySetting::maximumLODLevel},
    {"particleRaycastBudget", &QualitySetting::particleRaycastBudget},
    {"asyncUploadTimeSlice", &QualitySetting::asyncUploadTimeSlice},
    {"asyncUploadBufferSize", &QualitySetting::asyncUploadBufferSize},
};

struct FloatKey
{
    const char* name;
    float QualitySetting::*member;
};
// These are read with IsNumber, so a whole number such as "lodBias": 2 is accepted as well, while
// the integer table's IsInt test refuses 2.0.
constexpr FloatKey kFloatKeys[] = {
    {"shadowDistance", &QualitySetting::shadowDistance},
    {"shadowNearPlaneOffset", &QualitySetting::shadowNearPlaneOffset},
    {"shadowCascade2Split", &QualitySetting::shadowCascade2Split},
    {"lodBias", &QualitySetting::lodBias},
    {"resolutionScalingFixedDPIFactor", &QualitySetting::resolutionScalingFixedDPIFactor},
};

struct BoolKey
{
    const char* name;
    bool QualitySetting::*member;
};
constexpr BoolKey kBoolKeys[] = {
    {"softParticles", &QualitySetting::softParticles},
    {"softVegetation", &QualitySetting::softVegetation},
    {"realtimeReflectionProbes", &QualitySetting::realtimeReflectionProbes},
    {"billboardsFaceCameraPosition", &QualitySetting::billboardsFaceCameraPosition},
};

struct ManagerDestroyer
{
    // The cleanup works on the object, so it has to come before the destruction. unique_ptr does
    // not call its deleter for a null pointer.
    void operator()(QualitySettings* settings) const
    {
        settings->CleanupOnMainThread();
        DestroySingleObject(settings);
    }
};

// The result is false in every case, so a caller can set the error and fail in one return
// statement. The leading dot makes the key a path from the description object: "levels[0].lodBias"
// becomes ".levels[0].lodBias: expected a number".
bool FailQualitySettings(std::string& error, const std::string& key, const std::string& message)
{
    error = "." + key + ": " + message;
    return false;
}

// Null when no row has exactly this name, case included. The cast gives that null the same pointer
// type as &entry, which the deduced return type needs.
template <typename Table> const auto* FindKey(const Table& table, const char* name)
{
    for (const auto& entry : table)
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    return static_cast<decltype(&table[0])>(nullptr);
}

// Changes just the members the object names, so the others keep the values the caller put into
// level. On failure the keys before the bad one are already stored, and the caller drops its whole
// array. A key given twice ends with its last value.
bool ReadLevel(const JsonValue& value, const std::string& path, QualitySetting& level, std::string& error)
{
    if (!value.IsObject())
        return FailQualitySettings(error, path, "expected an object");
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        const char* name = member->name.GetString();
        const JsonValue& field = member->value;
        const std::string key = path + "." + name;
        if (std::strcmp(name, "name") == 0)
        {
            if (!field.IsString())
                return FailQualitySettings(error, key, "expected a string");
            level.name = EngineString(field.GetString(), kMemString);
        }
        else if (const IntKey* intKey = FindKey(kIntKeys, name))
        {
            if (!field.IsInt())
                return FailQualitySettings(error, key, "expected an integer");
            level.*(intKey->member) = field.GetInt();
        }
        else if (const FloatKey* floatKey = FindKey(kFloatKeys, name))
        {
            if (!field.IsNumber())
                return FailQualitySettings(error, key, "expected a number");
            level.*(floatKey->member) = field.GetFloat();
        }
        else if (const BoolKey* boolKey = FindKey(kBoolKeys, name))
        {
            if (!field.IsBool())
                return FailQualitySettings(error, key, "expected true or false");
            level.*(boolKey->member) = field.GetBool();
        }
        else
            return FailQualitySettings(error, key, "unknown key");
    }
    return true;
}
} // namespace

bool BuildDescribedQualitySettings(const JsonValue& description, std::vector<uint8_t>& bytes, std::string& error)
{
    error.clear();
    if (!description.IsObject())
    {
        error = ": expected an object";
        return false;
    }
    // The unique_ptr takes the object at once, so the error returns below destroy it too.
    std::unique_ptr<QualitySettings, ManagerDestroyer> settings(static_cast<QualitySettings*>(Object::Produce(
        nullptr, QualitySettings::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    if (settings == nullptr)
    {
        error = ": the QualitySettings class is not registered";
        return false;
    }
    // What a description without these keys gets: {} is written with the default levels and index
    // 0.
    dynamic_array<QualitySetting> levels = QualitySettings::MakeDefaultLevels();
    int32_t current = 0;
    for (auto member = description.MemberBegin(); member != description.MemberEnd(); ++member)
    {
        const std::string key = member->name.GetString();
        const JsonValue& value = member->value;
        if (key == "current")
        {
            if (!value.IsInt())
                return FailQualitySettings(error, key, "expected an integer");
            current = value.GetInt();
        }
        else if (key == "levels")
        {
            if (!value.IsArray() || value.Empty())
                return FailQualitySettings(error, key, "expected an array of levels");
            // Drops the defaults, so the described levels replace them instead of following them:
            // three entries give three levels, not nine.
            levels.clear();
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            {
                // The level is appended first and filled in place. The reference from back() lasts
                // just for this call, as the next emplace_back may move the array's storage.
                levels.emplace_back();
                if (!ReadLevel(value[i], "levels[" + std::to_string(i) + "]", levels.back(), error))
                    return false;
            }
        }
        else
            return FailQualitySettings(error, key, "unknown key");
    }
    settings->GetLevelsForWrite() = levels;
    settings->SetCurrentIndexNoApply(current);
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*settings);
    // The output is touched only here, so a failed call leaves the caller's bytes as they were.
    bytes.assign(written.begin(), written.end());
    return true;
}

void RegisterQualitySettingsDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("QualitySettings", "quality", &BuildDescribedQualitySettings);
}
