/*
 * Maps names found in a JSON description to the functions that produce bytes or objects from them.
 * The registry holds three separate tables, for converters, object builders and object expanders,
 * and its constructor fills them before any lookup. A caller tests a value with IsConverterObject,
 * gets the name from SelectedName, looks it up with Find and calls the result with a
 * ConverterInput, whose loader decides where payload files come from.
 */
#include "Tools/DataWriter/DataConverters.h"

#include "Tools/DataWriter/AnimationClipDescription.h"
#include "Tools/DataWriter/AnimatorControllerDescription.h"
#include "Tools/DataWriter/AudioClipDescription.h"
#include "Tools/DataWriter/AvatarDescription.h"
#include "Tools/DataWriter/Base64.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/FontAssetDescription.h"
#include "Tools/DataWriter/FontDescription.h"
#include "Tools/DataWriter/LightProbesDescription.h"
#include "Tools/DataWriter/MaterialDescription.h"
#include "Tools/DataWriter/MeshDescription.h"
#include "Tools/DataWriter/QualitySettingsDescription.h"
#include "Tools/DataWriter/ShaderDescription.h"
#include "Tools/DataWriter/TextureDescription.h"

namespace
{
bool ConvertBase64(const ConverterInput& input, std::vector<uint8_t>& out, std::string& error)
{
    // The member has to exist, as rapidjson does not allow indexing a missing one; a request for
    // which SelectedName gave "base64" has it.
    const rapidjson::Value& text = input.request["base64"];
    if (!text.IsString() || !DecodeBase64(text.GetString(), text.GetStringLength(), out))
    {
        error = "expected base64 text";
        return false;
    }
    return true;
}

bool ConvertRawFile(const ConverterInput& input, std::vector<uint8_t>& out, std::string& error)
{
    const rapidjson::Value& path = input.request["file"];
    if (!path.IsString())
    {
        error = "expected a file name";
        return false;
    }
    return input.loadFile(std::string(path.GetString(), path.GetStringLength()), out, error);
}
} // namespace

DataConverterRegistry::DataConverterRegistry()
{
    // The tables are already constructed here, so the functions below can register through the
    // unfinished object.
    Register("base64", &ConvertBase64);
    Register("raw", &ConvertRawFile);
    RegisterShaderDescriptions(*this);
    RegisterMeshDescriptions(*this);
    RegisterMaterialDescriptions(*this);
    RegisterTextureDescriptions(*this);
    RegisterQualitySettingsDescriptions(*this);
    RegisterLightProbesDescriptions(*this);
    RegisterAudioClipDescriptions(*this);
    RegisterFontDescriptions(*this);
    RegisterFontAssetDescriptions(*this);
    RegisterAnimationClipDescriptions(*this);
    RegisterAvatarDescriptions(*this);
    RegisterAnimatorControllerDescriptions(*this);
}

void DataConverterRegistry::RegisterObjectBuilder(const std::string& className, const std::string& key,
                                                  DescribedObjectBuilder build)
{
    // Assigning a whole new entry resets the other two function pointers to null. Build picks the
    // first one that is set, so a pointer left from an earlier registration could win over this
    // one.
    m_ObjectBuilders[className] = {.key = key, .build = build};
}

void DataConverterRegistry::RegisterObjectBuilder(const std::string& className, const std::string& key,
                                                  DescribedObjectFileBuilder build)
{
    m_ObjectBuilders[className] = {.key = key, .buildWithFiles = build};
}

void DataConverterRegistry::RegisterObjectBuilder(const std::string& className, const std::string& key,
                                                  DescribedObjectStreamBuilder build)
{
    m_ObjectBuilders[className] = {.key = key, .buildWithStream = build};
}

uint32_t ResourceStreamFile::Append(const uint8_t* data, size_t size)
{
    // Rounds the end up to a multiple of 16 with zeros: after 20 bytes the next data starts at 32.
    // An empty append still adds this padding.
    bytes.resize((bytes.size() + 15) / 16 * 16, 0);
    const uint32_t offset = uint32_t(bytes.size());
    bytes.insert(bytes.end(), data, data + size);
    return offset;
}

// The pointer leads into the map and stays valid while other classes are added; registering the
// same class again changes the entry behind it.
const DescribedObjectBuilderEntry* DataConverterRegistry::FindObjectBuilder(const std::string& className) const
{
    const auto found = m_ObjectBuilders.find(className);
    return found != m_ObjectBuilders.end() ? &found->second : nullptr;
}

void DataConverterRegistry::RegisterObjectExpander(const std::string& name, DescribedObjectExpander expand)
{
    m_ObjectExpanders[name] = expand;
}

DescribedObjectExpander DataConverterRegistry::FindObjectExpander(const std::string& name) const
{
    const auto found = m_ObjectExpanders.find(name);
    return found != m_ObjectExpanders.end() ? found->second : nullptr;
}

void DataConverterRegistry::Register(const std::string& name, DataConverter converter)
{
    m_Converters[name] = converter;
}

// Gives a pointer to the stored function pointer, so callers test it for null and dereference it
// before the call.
const DataConverter* DataConverterRegistry::Find(const std::string& name) const
{
    const auto found = m_Converters.find(name);
    return found != m_Converters.end() ? &found->second : nullptr;
}

bool DataConverterRegistry::IsConverterObject(const rapidjson::Value& value)
{
    // "file" alone is not enough, because a reference to an object in another file also has that
    // key, as in {"file": "a", "ref": 5}.
    return value.IsObject() && (value.HasMember("base64") || (value.HasMember("file") && value.HasMember("as")));
}

// Expects a value that passed IsConverterObject, otherwise "as" may be missing. Extra keys make
// the request malformed: {"file": "a", "as": "raw", "id": 3} has three members and gives an empty
// name.
std::string DataConverterRegistry::SelectedName(const rapidjson::Value& request)
{
    if (request.HasMember("base64"))
        return request.MemberCount() == 1 ? "base64" : "";
    const rapidjson::Value& as = request["as"];
    if (request.MemberCount() != 2 || !as.IsString())
        return "";
    return std::string(as.GetString(), as.GetStringLength());
}

PayloadFileLoader FolderPayloadLoader(const std::string& folder)
{
    // The folder is captured by value because the loader can outlive the argument.
    return [folder](const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
    {
        // With the folder "desc", "a.png" becomes "desc/a.png", while "/tmp/a.png" is taken as it
        // is.
        const std::string full = folder.empty() || (!path.empty() && path[0] == '/') ? path : folder + "/" + path;
        std::string text;
        if (!ReadWholeFile(full, text, error))
            return false;
        bytes.assign(text.begin(), text.end());
        return true;
    };
}
