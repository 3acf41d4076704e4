/*
 * Turns a JSON object into the stored bytes of a Material. BuildDescribedMaterial produces a
 * temporary material, MaterialReader applies the keys to it in the order they are written, and the
 * result is serialized. Builder and reader share one error string, and the first error ends the
 * reading. Some keys act through the material's setters, while textures, floats and colours are
 * put straight into its saved properties.
 */
#include "Tools/DataWriter/MaterialDescription.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <cstring>
#include <initializer_list>
#include <memory>

namespace
{
using JsonValue = rapidjson::Value;

// The cleanup has to come before the object is destroyed, since it works on the live material. As
// a unique_ptr deleter this also covers the failure paths.
struct MaterialDestroyer
{
    void operator()(Material* material) const
    {
        material->CleanupOnMainThread();
        DestroySingleObject(material);
    }
};

// Errors are ".key: message", so that the caller's path goes in front.
class MaterialReader
{
  public:
    // Keeps a reference, so the string must outlive the reader.
    explicit MaterialReader(std::string& error) : m_Error(error) {}

    bool Read(const JsonValue& description, Material& material)
    {
        if (!description.IsObject())
            return Fail("", "expected an object");
        // Keys ahead of a bad one have already changed the material, so after a false result it is
        // only fit to be dropped. An empty object is accepted and changes nothing.
        for (auto member = description.MemberBegin(); member != description.MemberEnd(); ++member)
        {
            const std::string key = member->name.GetString();
            const JsonValue& value = member->value;
            if (!ReadKey(key, value, material))
                return false;
        }
        return true;
    }

  private:
    // Returns false for use in a return statement. Key "floats.x" gives ".floats.x: ...", and an
    // empty key gives ": ...".
    bool Fail(const std::string& key, const std::string& message)
    {
        m_Error = (key.empty() ? "" : "." + key) + ": " + message;
        return false;
    }

    // The array must have exactly count elements, and out must have room for them. Whole numbers
    // pass as well as decimals.
    bool Numbers(const JsonValue& value, const std::string& key, size_t count, float* out)
    {
        if (!value.IsArray() || value.Size() != count)
            return Fail(key, "expected " + std::to_string(count) + " numbers");
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        {
            if (!value[i].IsNumber())
                return Fail(key, "expected " + std::to_string(count) + " numbers");
            out[i] = value[i].GetFloat();
        }
        return true;
    }

    // An empty array is accepted and yields no names. An empty string inside is refused, and the
    // message carries its index, such as "keywords[1]".
    bool Names(const JsonValue& value, const std::string& key, std::vector<std::string>& out)
    {
        if (!value.IsArray())
            return Fail(key, "expected an array of strings");
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        {
            if (!value[i].IsString() || value[i].GetStringLength() == 0)
                return Fail(key + "[" + std::to_string(i) + "]", "expected a non-empty string");
            out.emplace_back(value[i].GetString(), value[i].GetStringLength());
        }
        return true;
    }

    bool ReadKey(const std::string& key, const JsonValue& value, Material& material);
    bool Textures(const JsonValue& value, Material& material);
    bool Floats(const JsonValue& value, Material& material);
    bool Colors(const JsonValue& value, Material& material);
    bool Tags(const JsonValue& value, Material& material);

    std::string& m_Error;
};

bool MaterialReader::ReadKey(const std::string& key, const JsonValue& value, Material& material)
{
    if (key == "keywords")
    {
        std::vector<std::string> names;
        if (!Names(value, key, names))
            return false;
        // The list was read completely before this loop, so a wrong type enables nothing. The test
        // for spaces runs name by name, after earlier names have been enabled.
        for (const std::string& name : names)
        {
            if (name.find(' ') != std::string::npos)
                return Fail(key, "a keyword has no spaces: \"" + name + "\"");
            material.EnableKeyword(name.c_str());
        }
        return true;
    }
    if (key == "textures")
        return Textures(value, material);
    if (key == "floats")
        return Floats(value, material);
    if (key == "colors")
        return Colors(value, material);
    if (key == "tags")
        return Tags(value, material);
    if (key == "disabledPasses")
    {
        std::vector<std::string> names;
        if (!Names(value, key, names))
            return false;
        // The listed passes are switched off and the others left alone; the description has no way
        // to switch a pass on.
        for (const std::string& name : names)
            material.SetPassEnabled(ShaderTagNameToID(name.c_str()), false);
        return true;
    }
    if (key == "renderQueue")
    {
        // IsInt lets negative values through, but not 2000.5 or a number beyond 32 bits.
        if (!value.IsInt())
            return Fail(key, "expected an integer");
        material.SetCustomRenderQueue(value.GetInt());
        return true;
    }
    if (key == "lightmapFlags")
    {
        // Negative numbers are refused, so -1 cannot be written to mean all bits.
        if (!value.IsUint())
            return Fail(key, "expected an unsigned integer");
        material.SetLightmapFlags(value.GetUint());
        return true;
    }
    if (key == "enableInstancing" || key == "doubleSidedGI")
    {
        // The two switches share the type check. 0 and 1 are numbers in JSON, so they are refused.
        if (!value.IsBool())
            return Fail(key, "expected true or false");
        if (key == "enableInstancing")
            material.SetEnableInstancingVariants(value.GetBool());
        else
            material.SetDoubleSidedGI(value.GetBool());
        return true;
    }
    // An unknown key is an error, so that a misspelling cannot silently leave a default in place.
    return Fail(key, "no such key in a material");
}

bool MaterialReader::Textures(const JsonValue& value, Material& material)
{
    if (!value.IsObject())
        return Fail("textures", "expected an object of texture names");
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        const std::string key = std::string("textures.") + member->name.GetString();
        const JsonValue& entry = member->value;
        if (!entry.IsObject())
            return Fail(key, "expected an object with \"scale\" and \"offset\"");
        // Starts from the defaults of VorunTexEnv, so {"scale": [2, 2]} leaves the offset as
        // constructed, and {} is a valid entry.
        VorunTexEnv env;
        for (auto field = entry.MemberBegin(); field != entry.MemberEnd(); ++field)
        {
            const std::string name = field->name.GetString();
            float numbers[2] = {};
            if (name != "scale" && name != "offset")
                return Fail(key + "." + name, "no such key in a texture");
            if (!Numbers(field->value, key + "." + name, 2, numbers))
                return false;
            (name == "scale" ? env.m_Scale : env.m_Offset) = Vector2f(numbers[0], numbers[1]);
        }
        // Stored only once the whole entry has been read, and it replaces what the material had
        // under that name. The key is the index that FastPropertyName gives for the name, not the
        // text.
        material.GetSavedProperties().m_TexEnvs[FastPropertyName(member->name.GetString()).index] = env;
    }
    return true;
}

bool MaterialReader::Floats(const JsonValue& value, Material& material)
{
    if (!value.IsObject())
        return Fail("floats", "expected an object of names to numbers");
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        if (!member->value.IsNumber())
            return Fail(std::string("floats.") + member->name.GetString(), "expected a number");
        // The assignment adds the property or overwrites it, so a name given twice keeps its last
        // value.
        material.GetSavedProperties().m_Floats[FastPropertyName(member->name.GetString()).index] =
            member->value.GetFloat();
    }
    return true;
}

bool MaterialReader::Colors(const JsonValue& value, Material& material)
{
    if (!value.IsObject())
        return Fail("colors", "expected an object of names to colours");
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        float rgba[4] = {};
        // All four parts are required: [1, 0, 0] is refused, as no alpha is assumed.
        if (!Numbers(member->value, std::string("colors.") + member->name.GetString(), 4, rgba))
            return false;
        material.GetSavedProperties().m_Colors[FastPropertyName(member->name.GetString()).index] =
            ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return true;
}

bool MaterialReader::Tags(const JsonValue& value, Material& material)
{
    if (!value.IsObject())
        return Fail("tags", "expected an object of tag names to values");
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        // An empty value is allowed, an empty tag name is not.
        if (!member->value.IsString() || member->name.GetStringLength() == 0)
            return Fail(std::string("tags.") + member->name.GetString(), "expected a named tag with a string value");
        // Tag name and value both become ids through the same function, which also serves the pass
        // names in "disabledPasses".
        material.SetTagOverride(ShaderTagNameToID(member->name.GetString()),
                                ShaderTagNameToID(member->value.GetString()));
    }
    return true;
}
} // namespace

bool BuildDescribedMaterial(const JsonValue& description, std::vector<uint8_t>& bytes, std::string& error)
{
    error.clear();
    std::unique_ptr<Material, MaterialDestroyer> material(static_cast<Material*>(
        Object::Produce(nullptr, Material::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    if (material == nullptr)
    {
        // Starts with a colon, as Fail does for an empty key, so the caller's path fits in front
        // here too.
        error = ": the Material class is not registered";
        return false;
    }
    MaterialReader reader(error);
    if (!reader.Read(description, *material))
        return false;
    // Reached only after the whole description was read, so a failed build leaves bytes untouched.
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*material);
    bytes.assign(written.begin(), written.end());
    return true;
}

// A registry has no builder for "material" descriptions from here until this has run on it.
void RegisterMaterialDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("Material", "material", &BuildDescribedMaterial);
}
