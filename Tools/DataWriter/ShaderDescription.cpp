/*
 * Turns a JSON shader description into the stored bytes of a Shader object, or into the list of
 * its GLSL texts. Both entry points clear the error string, run one ShaderReader over the whole
 * description and go on only if Read succeeds. The reader fills a parsed form, a flat list of
 * variants and a platform list; a variant's position in that list fixes the blob indices written
 * into the parsed form. The program data of each platform is later built from the same list in the
 * same order, which is what makes those indices point at the right entries. The error string is
 * shared by the reader's methods and doubles as their failure flag, so it has to be empty when
 * reading starts.
 */
#include "Tools/DataWriter/ShaderDescription.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tools/DataWriter/CompiledProgramWriter.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>

namespace
{
using JsonValue = rapidjson::Value;

constexpr uint32_t kPlatformGLES3 = 9;
constexpr uint32_t kPlatformMetal = 14;
// OpenGL ES uses this one program type for both stages, while Metal has a type per stage.
constexpr uint32_t kProgramTypeGLES3 = 4;
constexpr uint32_t kProgramTypeMetalVertex = 23;
constexpr uint32_t kProgramTypeMetalFragment = 24;

// Deleter for the unique_ptr in BuildShaderObject. The cleanup call needs a live object, so it
// comes before the destroy call. No null check is needed, because unique_ptr does not run its
// deleter on a null pointer.
struct ShaderDestroyer
{
    void operator()(Shader* shader) const
    {
        shader->CleanupOnMainThread();
        DestroySingleObject(shader);
    }
};

// One described variant: its stage texts and the compiled-program record fields they share.
struct VariantTexts
{
    // Holds both stages in one text; the Metal texts below are kept one per stage.
    std::string glsl;
    std::string metalVertex;
    std::string metalFragment;
    // When set, Entry stores the bare text bytes and leaves the record out, so channels,
    // parameters and textures then do not reach the program data.
    bool plain = false;
    std::vector<std::string> keywords;
    // The program type and code are not filled in here, since they differ by platform and stage.
    // Entry sets them on a copy.
    CompiledProgramDescription record;
};

// Errors are ".path: message", so that the caller's path goes in front.
class ShaderReader
{
  public:
    // Keeps a reference, so the string must outlive the reader and must be empty at this point.
    // Use one reader per description: Read appends to the members and does not reset them.
    explicit ShaderReader(std::string& error) : m_Error(error) {}

    // Walks the description from the top and stops at the first error, which is the one reported.
    // After a false return the members may be partly filled and should not be used.
    bool Read(const JsonValue& description)
    {
        if (!description.IsObject())
            return Fail("", "expected a shader description object");
        if (!OnlyKeys(description, "",
                      {"name", "fallback", "customEditor", "disableNoSubshadersMessage", "properties", "dependencies",
                       "subShaders", "platforms"}))
            return false;
        if (!String(description, "name", "", m_Shader.m_Name) ||
            !String(description, "fallback", "", m_Shader.m_FallbackName) ||
            !String(description, "customEditor", "", m_Shader.m_CustomEditorName) ||
            !Bool(description, "disableNoSubshadersMessage", "", m_Shader.m_DisableNoSubshadersMessage))
            return false;
        if (!Platforms(description))
            return false;
        // Array returns null both for an absent key, which is fine, and for a value that is not an
        // array, which is an error. Only the error string tells the two apart, hence the check in
        // the else branch. The same pattern recurs wherever a list is read.
        if (const JsonValue* list = Array(description, "properties", ""))
        {
            for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
                if (!Property((*list)[i], Element("properties", i)))
                    return false;
        }
        else if (!m_Error.empty())
            return false;
        if (const JsonValue* list = Array(description, "dependencies", ""))
        {
            for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
            {
                const JsonValue& entry = (*list)[i];
                const std::string at = Element("dependencies", i);
                SerializedShaderDependency dependency;
                if (!Object(entry, at) || !OnlyKeys(entry, at, {"from", "to"}) ||
                    !String(entry, "from", at, dependency.from) || !String(entry, "to", at, dependency.to))
                    return false;
                m_Shader.m_Dependencies.push_back(dependency);
            }
        }
        else if (!m_Error.empty())
            return false;
        if (const JsonValue* list = Array(description, "subShaders", ""))
        {
            for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
                if (!SubShader((*list)[i], Element("subShaders", i)))
                    return false;
        }
        // Covers a "subShaders" value of the wrong type, for which the block above is skipped with
        // the error already set.
        return m_Error.empty();
    }

    SerializedShader& Parsed() { return m_Shader; }
    const std::vector<VariantTexts>& Variants() const { return m_Variants; }
    const std::vector<uint32_t>& PlatformList() const { return m_Platforms; }

  private:
    // Returns false so that a caller can report and leave in one return statement. With
    // "subShaders[0].lod" the text starts ".subShaders[0].lod: "; with an empty path it starts ":
    // ", which still lets the caller put its own path in front.
    bool Fail(const std::string& at, const std::string& message)
    {
        m_Error = (at.empty() ? "" : "." + at) + ": " + message;
        return false;
    }

    // Join("subShaders[0]", "lod") gives "subShaders[0].lod", and Join("", "name") gives "name"
    // without a leading dot, since Fail adds that one.
    static std::string Join(const std::string& at, const char* key) { return at.empty() ? key : at + "." + key; }
    static std::string Element(const std::string& at, rapidjson::SizeType index)
    {
        return at + "[" + std::to_string(index) + "]";
    }

    // Has to come first in each chain of checks: the member lookups in OnlyKeys and Find are valid
    // only on a JSON object, and the short-circuit keeps them from running on anything else.
    bool Object(const JsonValue& value, const std::string& at)
    {
        return value.IsObject() || Fail(at, "expected an object");
    }

    // Rejects keys outside the list. The readers below treat an absent key as "keep the default",
    // so without this check a misspelled key would be ignored silently. A new key must be added to
    // the list at the call as well as read.
    bool OnlyKeys(const JsonValue& value, const std::string& at, std::initializer_list<const char*> keys)
    {
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
        {
            bool known = false;
            for (const char* key : keys)
                known = known || std::strcmp(key, member->name.GetString()) == 0;
            if (!known)
                return Fail(Join(at, member->name.GetString()), "no such key in this description");
        }
        return true;
    }

    // The pointer leads into the caller's document and stays good only while that is unchanged. A
    // key whose value is JSON null counts as present, so it fails the type check that follows
    // instead of giving the default.
    const JsonValue* Find(const JsonValue& parent, const char* key)
    {
        const auto found = parent.FindMember(key);
        return found != parent.MemberEnd() ? &found->value : nullptr;
    }

    // A null result is ambiguous; the caller must look at m_Error to know whether the key was
    // absent or had the wrong type.
    const JsonValue* Array(const JsonValue& parent, const char* key, const std::string& at)
    {
        const JsonValue* value = Find(parent, key);
        if (value != nullptr && !value->IsArray())
        {
            Fail(Join(at, key), "expected an array");
            return nullptr;
        }
        return value;
    }

    // Reads through a temporary so that the type check lives in StdString alone. The second lookup
    // keeps an absent key from overwriting the default with an empty text, while a key given as ""
    // does overwrite it.
    bool String(const JsonValue& parent, const char* key, const std::string& at, EngineString& out)
    {
        std::string text;
        if (!StdString(parent, key, at, text))
            return false;
        if (Find(parent, key) != nullptr)
            out = text.c_str();
        return true;
    }

    // An absent key is success and leaves the output as it was, so callers set their default
    // beforehand. Bool, Int, Text, FloatValue and Tags follow the same rule.
    bool StdString(const JsonValue& parent, const char* key, const std::string& at, std::string& out)
    {
        const JsonValue* value = Find(parent, key);
        if (value == nullptr)
            return true;
        if (!value->IsString())
            return Fail(Join(at, key), "expected a string");
        out.assign(value->GetString(), value->GetStringLength());
        return true;
    }

    bool Bool(const JsonValue& parent, const char* key, const std::string& at, bool& out)
    {
        const JsonValue* value = Find(parent, key);
        if (value == nullptr)
            return true;
        if (!value->IsBool())
            return Fail(Join(at, key), "expected true or false");
        out = value->GetBool();
        return true;
    }

    // The range comes from the type of the field being filled, so the cast at the end cannot
    // change the value. For a uint32_t field 4294967295 passes and -1 fails; for an int32_t field
    // 2147483648 fails.
    template <typename Integer> bool Int(const JsonValue& parent, const char* key, const std::string& at, Integer& out)
    {
        const JsonValue* value = Find(parent, key);
        if (value == nullptr)
            return true;
        // IsInt64 is tested first because GetInt64 may be called only on such a value. A number
        // written with a fraction, such as 2.0, is refused too.
        if (!value->IsInt64() || value->GetInt64() < static_cast<int64_t>(std::numeric_limits<Integer>::min()) ||
            value->GetInt64() > static_cast<int64_t>(std::numeric_limits<Integer>::max()))
            return Fail(Join(at, key), "expected an integer in range");
        out = static_cast<Integer>(value->GetInt64());
        return true;
    }

    // A GLSL or Metal text: one string, or an array of lines joined with line breaks.
    bool Text(const JsonValue& parent, const char* key, const std::string& at, std::string& out)
    {
        const JsonValue* value = Find(parent, key);
        if (value == nullptr)
            return true;
        if (value->IsString())
        {
            out.assign(value->GetString(), value->GetStringLength());
            return true;
        }
        if (!value->IsArray())
            return Fail(Join(at, key), "expected a string or an array of lines");
        out.clear();
        for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
        {
            if (!(*value)[i].IsString())
                return Fail(Element(Join(at, key), i), "expected a line of text");
            // Each line gets a break, the last one included: ["a", "b"] becomes "a\nb\n". A text
            // given as one string is taken unchanged, with no break added.
            out.append((*value)[i].GetString(), (*value)[i].GetStringLength()).append("\n");
        }
        return true;
    }

    // A render-state number: a number, or "[_Property]" for the property of that name.
    bool FloatValue(const JsonValue& parent, const char* key, const std::string& at, SerializedShaderFloatValue& out)
    {
        const JsonValue* value = Find(parent, key);
        if (value == nullptr)
            return true;
        if (value->IsNumber())
        {
            out.val = value->GetFloat();
            return true;
        }
        // The length test comes before the characters are read and also refuses "[]", which would
        // name no property.
        if (value->IsString() && value->GetStringLength() > 2 && value->GetString()[0] == '[' &&
            value->GetString()[value->GetStringLength() - 1] == ']')
        {
            // Drops the two brackets: "[_ZWrite]" has 9 characters, so 7 are taken from offset 1,
            // giving "_ZWrite". Only the name is set here; the number in the output keeps its
            // earlier value.
            const std::string name(value->GetString() + 1, value->GetStringLength() - 2);
            out.name.Init(name.c_str());
            return true;
        }
        return Fail(Join(at, key), "expected a number or \"[_Property]\"");
    }

    bool Tags(const JsonValue& parent, const char* key, const std::string& at, SerializedTagMap& out)
    {
        const JsonValue* value = Find(parent, key);
        if (value == nullptr)
            return true;
        if (!value->IsObject())
            return Fail(Join(at, key), "expected an object of tag names and values");
        for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member)
        {
            if (!member->value.IsString())
                return Fail(Join(Join(at, key), member->name.GetString()), "expected a tag value");
            // Both the name and the value are stored as tag IDs, not as text.
            out.tags[ShaderTagNameToID(member->name.GetString())] = ShaderTagNameToID(member->value.GetString());
        }
        return true;
    }

    // The list decides which program data blocks are built and in what order. An absent key and an
    // empty array differ: the first means OpenGL ES 3 alone, the second leaves the list empty, so
    // no block is written.
    bool Platforms(const JsonValue& description)
    {
        const JsonValue* list = Array(description, "platforms", "");
        if (list == nullptr)
        {
            m_Platforms = {kPlatformGLES3};
            // Still false if the key was there but was not an array; the default set above does
            // not hide that error.
            return m_Error.empty();
        }
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
        {
            const JsonValue& entry = (*list)[i];
            if (!entry.IsUint() || (entry.GetUint() != kPlatformGLES3 && entry.GetUint() != kPlatformMetal))
                return Fail(Element("platforms", i), "expected 9 (OpenGL ES 3) or 14 (Metal)");
            // A repeated platform would get two blocks in the section and have its GLSL texts
            // collected twice.
            for (const uint32_t known : m_Platforms)
                if (known == entry.GetUint())
                    return Fail(Element("platforms", i), "platform named twice");
            m_Platforms.push_back(entry.GetUint());
        }
        return true;
    }

    bool Property(const JsonValue& entry, const std::string& at)
    {
        if (!Object(entry, at) ||
            !OnlyKeys(entry, at, {"name", "description", "type", "flags", "default", "texture", "attributes"}))
            return false;
        SerializedProperty property;
        if (!String(entry, "name", at, property.m_Name) || !String(entry, "description", at, property.m_Description) ||
            !Int(entry, "flags", at, property.m_Flags))
            return false;
        if (const JsonValue* type = Find(entry, "type"))
        {
            // The position in this table is the number stored as the property type, from 0 for
            // "Color" to 4 for "Texture". Reordering the names would change the stored data. The
            // comparison is case-sensitive.
            static const char* const kTypes[] = {"Color", "Vector", "Float", "Range", "Texture"};
            bool found = false;
            for (int32_t i = 0; i < 5; ++i)
            {
                if (type->IsString() && std::strcmp(type->GetString(), kTypes[i]) == 0)
                {
                    property.m_Type = i;
                    found = true;
                }
            }
            if (!found)
                return Fail(Join(at, "type"), "expected Color, Vector, Float, Range or Texture");
        }
        if (const JsonValue* values = Find(entry, "default"))
        {
            // The limit of four keeps the index into m_DefValue in range. Fewer numbers leave the
            // remaining components at their defaults, and a single number still needs brackets, as
            // in [3].
            if (!values->IsArray() || values->Size() > 4)
                return Fail(Join(at, "default"), "expected up to four numbers");
            for (rapidjson::SizeType i = 0; i < values->Size(); ++i)
            {
                if (!(*values)[i].IsNumber())
                    return Fail(Element(Join(at, "default"), i), "expected a number");
                property.m_DefValue[i] = (*values)[i].GetFloat();
            }
        }
        if (const JsonValue* texture = Find(entry, "texture"))
        {
            const std::string here = Join(at, "texture");
            if (!Object(*texture, here) || !OnlyKeys(*texture, here, {"default", "dimension"}) ||
                !String(*texture, "default", here, property.m_DefTexture.m_DefaultName) ||
                !Int(*texture, "dimension", here, property.m_DefTexture.m_TexDim))
                return false;
        }
        if (const JsonValue* attributes = Array(entry, "attributes", at))
        {
            for (rapidjson::SizeType i = 0; i < attributes->Size(); ++i)
            {
                if (!(*attributes)[i].IsString())
                    return Fail(Element(Join(at, "attributes"), i), "expected a string");
                property.m_Attributes.emplace_back((*attributes)[i].GetString());
            }
        }
        else if (!m_Error.empty())
            return false;
        m_Shader.m_PropInfo.m_Props.push_back(property);
        return true;
    }

    bool SubShader(const JsonValue& entry, const std::string& at)
    {
        if (!Object(entry, at) || !OnlyKeys(entry, at, {"lod", "tags", "passes"}))
            return false;
        SerializedSubShader sub;
        if (!Int(entry, "lod", at, sub.m_LOD) || !Tags(entry, "tags", at, sub.m_Tags))
            return false;
        // The subshader is added before its passes are read, and they are then appended through
        // back(). That holds because Pass never adds a subshader itself.
        m_Shader.m_SubShaders.push_back(sub);
        if (const JsonValue* passes = Array(entry, "passes", at))
        {
            for (rapidjson::SizeType i = 0; i < passes->Size(); ++i)
            {
                SerializedPass pass;
                if (!Pass((*passes)[i], Element(Join(at, "passes"), i), pass))
                    return false;
                m_Shader.m_SubShaders.back().m_Passes.push_back(std::move(pass));
            }
        }
        return m_Error.empty();
    }

    // Fills the pass according to its type. A use-pass takes only "use", and a grab pass only
    // "texture" and "tags"; both return before state and variants are read, so they add nothing to
    // the variant list.
    bool Pass(const JsonValue& entry, const std::string& at, SerializedPass& pass)
    {
        if (!Object(entry, at) || !OnlyKeys(entry, at, {"type", "name", "use", "texture", "tags", "state", "variants"}))
            return false;
        // An absent "type" means a normal pass. For that case m_Type is not assigned, so it keeps
        // the value SerializedPass starts with.
        std::string type = "normal";
        if (!StdString(entry, "type", at, type))
            return false;
        if (type == "use")
        {
            pass.m_Type = kSerializedPassUse;
            // String would accept the absent key and leave the name unset, so presence is checked
            // separately here.
            if (Find(entry, "use") == nullptr)
                return Fail(Join(at, "use"), "a use-pass names \"Shader/PASS\"");
            return String(entry, "use", at, pass.m_UseName);
        }
        if (type == "grab")
        {
            pass.m_Type = kSerializedPassGrab;
            return String(entry, "texture", at, pass.m_TextureName) && Tags(entry, "tags", at, pass.m_State.m_Tags);
        }
        if (type != "normal")
            return Fail(Join(at, "type"), "expected normal, use or grab");
        if (!String(entry, "name", at, pass.m_State.m_Name) || !Tags(entry, "tags", at, pass.m_State.m_Tags))
            return false;
        // The tags are held twice, on the pass and in its state. The copy must follow the Tags
        // call above, which fills only the state's map.
        pass.m_Tags = pass.m_State.m_Tags;
        if (const JsonValue* state = Find(entry, "state"))
        {
            if (!State(*state, Join(at, "state"), pass.m_State))
                return false;
        }
        const JsonValue* variants = Array(entry, "variants", at);
        if (variants == nullptr)
            return m_Error.empty();
        // The mask has one bit per stage, and both are set because Variant adds a sub-program to
        // each. A pass without "variants" returns earlier with its mask untouched, whereas an
        // empty array still sets both bits.
        pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
        for (rapidjson::SizeType i = 0; i < variants->Size(); ++i)
            if (!Variant((*variants)[i], Element(Join(at, "variants"), i), pass))
                return false;
        return true;
    }

    bool State(const JsonValue& state, const std::string& at, SerializedShaderState& out)
    {
        if (!Object(state, at) ||
            !OnlyKeys(state, at,
                      {"zTest", "zWrite", "zClip", "cull", "offsetFactor", "offsetUnits", "alphaToMask", "colorMask",
                       "blend", "stencil", "lod", "lighting", "fogMode"}))
            return false;
        if (!FloatValue(state, "zTest", at, out.zTest) || !FloatValue(state, "zWrite", at, out.zWrite) ||
            !FloatValue(state, "zClip", at, out.zClip) || !FloatValue(state, "cull", at, out.culling) ||
            !FloatValue(state, "offsetFactor", at, out.offsetFactor) ||
            !FloatValue(state, "offsetUnits", at, out.offsetUnits) ||
            !FloatValue(state, "alphaToMask", at, out.alphaToMask) || !Int(state, "lod", at, out.m_LOD) ||
            !Bool(state, "lighting", at, out.lighting) || !Int(state, "fogMode", at, out.fogMode))
            return false;
        // The colour mask and blend apply to every render target.
        for (SerializedShaderRTBlendState& target : out.rtBlend)
        {
            if (!FloatValue(state, "colorMask", at, target.colMask))
                return false;
            if (const JsonValue* blend = Find(state, "blend"))
            {
                const std::string here = Join(at, "blend");
                if (!Object(*blend, here) ||
                    !OnlyKeys(*blend, here, {"src", "dst", "srcAlpha", "dstAlpha", "op", "opAlpha"}) ||
                    !FloatValue(*blend, "src", here, target.srcBlend) ||
                    !FloatValue(*blend, "dst", here, target.destBlend) ||
                    !FloatValue(*blend, "op", here, target.blendOp))
                    return false;
                // The alpha settings start as copies of the colour ones, and the reads below
                // replace those that are given. So {"src": 5, "dst": 10} also yields 5 and 10 for
                // alpha. The copies must stand between the two groups of reads.
                target.srcBlendAlpha = target.srcBlend;
                target.destBlendAlpha = target.destBlend;
                target.blendOpAlpha = target.blendOp;
                if (!FloatValue(*blend, "srcAlpha", here, target.srcBlendAlpha) ||
                    !FloatValue(*blend, "dstAlpha", here, target.destBlendAlpha) ||
                    !FloatValue(*blend, "opAlpha", here, target.blendOpAlpha))
                    return false;
            }
        }
        if (const JsonValue* stencil = Find(state, "stencil"))
        {
            const std::string here = Join(at, "stencil");
            if (!Object(*stencil, here) ||
                !OnlyKeys(*stencil, here, {"ref", "readMask", "writeMask", "comp", "pass", "fail", "zFail"}) ||
                !FloatValue(*stencil, "ref", here, out.stencilRef) ||
                !FloatValue(*stencil, "readMask", here, out.stencilReadMask) ||
                !FloatValue(*stencil, "writeMask", here, out.stencilWriteMask))
                return false;
            // One set of stencil operations goes to the general, front and back entries alike; the
            // description has no keys to tell the faces apart.
            for (SerializedStencilOp* op : {&out.stencilOp, &out.stencilOpFront, &out.stencilOpBack})
            {
                if (!FloatValue(*stencil, "comp", here, op->comp) || !FloatValue(*stencil, "pass", here, op->pass) ||
                    !FloatValue(*stencil, "fail", here, op->fail) || !FloatValue(*stencil, "zFail", here, op->zFail))
                    return false;
            }
        }
        return true;
    }

    // Builds one sub-program record and adds it to both stages of the pass, then stores the texts
    // in the reader's flat list. Nothing is added to the pass or the list until every key has been
    // read without error.
    bool Variant(const JsonValue& entry, const std::string& at, SerializedPass& pass)
    {
        if (!Object(entry, at) || !OnlyKeys(entry, at,
                                            {"keywords", "tier", "requirements", "glsl", "metal", "plain", "channels",
                                             "sourceMap", "parameters", "textures"}))
            return false;
        SerializedSubProgram sub;
        VariantTexts texts;
        if (!Int(entry, "tier", at, sub.m_ShaderHardwareTier) ||
            !Int(entry, "requirements", at, sub.m_ShaderRequirements) || !Text(entry, "glsl", at, texts.glsl) ||
            !Bool(entry, "plain", at, texts.plain) || !Int(entry, "sourceMap", at, texts.record.sourceMap))
            return false;
        if (const JsonValue* keywords = Array(entry, "keywords", at))
        {
            for (rapidjson::SizeType i = 0; i < keywords->Size(); ++i)
            {
                const JsonValue& keyword = (*keywords)[i];
                if (!keyword.IsString() || keyword.GetStringLength() == 0)
                    return Fail(Element(Join(at, "keywords"), i), "expected a keyword");
                // Each keyword is kept in two forms: as an index in the parsed form's keyword set,
                // and by name for the compiled-program record.
                sub.m_Keywords.Enable(ShaderKeywords::GetOrCreateIndex(keyword.GetString()));
                texts.keywords.emplace_back(keyword.GetString());
            }
        }
        else if (!m_Error.empty())
            return false;
        if (const JsonValue* metal = Find(entry, "metal"))
        {
            const std::string here = Join(at, "metal");
            if (!Object(*metal, here) || !OnlyKeys(*metal, here, {"vertex", "fragment"}) ||
                !Text(*metal, "vertex", here, texts.metalVertex) ||
                !Text(*metal, "fragment", here, texts.metalFragment))
                return false;
        }
        if (const JsonValue* channels = Array(entry, "channels", at))
        {
            for (rapidjson::SizeType i = 0; i < channels->Size(); ++i)
            {
                const JsonValue& pair = (*channels)[i];
                // The pair's size and types are checked before its numbers are read. The bounds
                // are those of int8_t, so the narrowing casts below keep the value.
                if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsInt() || !pair[1].IsInt() ||
                    pair[0].GetInt() < -128 || pair[0].GetInt() > 127 || pair[1].GetInt() < -128 ||
                    pair[1].GetInt() > 127)
                    return Fail(Element(Join(at, "channels"), i), "expected [source, target]");
                // The channels go both into the record and into the sub-program, and the source
                // map below is copied likewise, so the two stored descriptions of the variant
                // agree.
                texts.record.channels.emplace_back(pair[0].GetInt(), pair[1].GetInt());
                ShaderBindChannel channel;
                channel.source = static_cast<int8_t>(pair[0].GetInt());
                channel.target = static_cast<int8_t>(pair[1].GetInt());
                sub.m_Channels.m_Channels.push_back(channel);
            }
        }
        else if (!m_Error.empty())
            return false;
        sub.m_Channels.m_SourceMap = static_cast<int32_t>(texts.record.sourceMap);
        if (!Parameters(entry, at, texts.record) || !Textures(entry, at, texts.record))
            return false;
        texts.record.keywords = texts.keywords;
        // Each variant owns two consecutive entries, vertex then fragment: the third variant read
        // has index 2 and gets 4 and 5. The count runs over all passes and subshaders, not per
        // pass. It must be taken before the push_back below, or every index would be two too high.
        sub.m_BlobIndex = static_cast<uint32_t>(m_Variants.size() * 2);
        pass.programs[kProgramStageVertex].m_SubPrograms.push_back(sub);
        // The sub-program was copied into the vertex list above, so changing it now affects only
        // the fragment copy.
        sub.m_BlobIndex += 1;
        pass.programs[kProgramStageFragment].m_SubPrograms.push_back(sub);
        m_Variants.push_back(std::move(texts));
        return true;
    }

    // Loose parameters: {"name", "index", "type", "rows", "columns", "arraySize"}.
    bool Parameters(const JsonValue& entry, const std::string& at, CompiledProgramDescription& record)
    {
        const JsonValue* list = Array(entry, "parameters", at);
        if (list == nullptr)
            return m_Error.empty();
        // Gathers the parameters in one group to which no name is given.
        CompiledProgramGroup loose;
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
        {
            const JsonValue& item = (*list)[i];
            const std::string here = Element(Join(at, "parameters"), i);
            CompiledProgramNumeric numeric;
            if (!Object(item, here) ||
                !OnlyKeys(item, here, {"name", "index", "type", "rows", "columns", "arraySize"}) ||
                !StdString(item, "name", here, numeric.name) || !Int(item, "index", here, numeric.index) ||
                !Int(item, "type", here, numeric.type) || !Int(item, "rows", here, numeric.rows) ||
                !Int(item, "columns", here, numeric.columns) || !Int(item, "arraySize", here, numeric.arraySize))
                return false;
            // Runs after the reads, so values left out of the description are checked with their
            // defaults too.
            if (numeric.name.empty() || numeric.rows < 1 || numeric.rows > 4 || numeric.columns < 1 ||
                numeric.columns > 4)
                return Fail(here, "expected a name and 1 to 4 rows and columns");
            // One row counts as a vector or scalar: 1 row by 4 columns is not a matrix, 4 by 4 is.
            numeric.isMatrix = numeric.rows > 1;
            loose.parameters.push_back(numeric);
        }
        // The group goes in front of any others in the record. An empty "parameters" array still
        // adds an empty group, while an absent key adds none.
        record.groups.insert(record.groups.begin(), loose);
        return true;
    }

    // Textures: {"name", "index", "sampler", "dim", "multisampled"}.
    bool Textures(const JsonValue& entry, const std::string& at, CompiledProgramDescription& record)
    {
        const JsonValue* list = Array(entry, "textures", at);
        if (list == nullptr)
            return m_Error.empty();
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
        {
            const JsonValue& item = (*list)[i];
            const std::string here = Element(Join(at, "textures"), i);
            CompiledProgramResource resource;
            // These apply when the keys are absent: no sampler, and dimension 2.
            int32_t sampler = -1;
            uint32_t dim = 2;
            if (!Object(item, here) || !OnlyKeys(item, here, {"name", "index", "sampler", "dim", "multisampled"}) ||
                !StdString(item, "name", here, resource.name) || !Int(item, "index", here, resource.a) ||
                !Int(item, "sampler", here, sampler) || !Int(item, "dim", here, dim) ||
                !Bool(item, "multisampled", here, resource.multisampled))
                return false;
            // The limits keep the two parts of the packed word apart. A dimension above 0xFF would
            // spill into the sampler bits, and sampler 0xFFFFFF would look the same as the mark
            // for none.
            if (resource.name.empty() || dim > 0xFF || sampler < -1 || sampler >= 0xFFFFFF)
                return Fail(here, "expected a name, a dimension below 256 and a sampler index or -1");
            // The word holds the sampler index (all ones for none) above the dimension byte.
            resource.b = ((sampler < 0 ? 0xFFFFFFu : static_cast<uint32_t>(sampler)) << 8) | dim;
            record.resources.push_back(resource);
        }
        return true;
    }

    std::string& m_Error;
    SerializedShader m_Shader;
    // Variants of all passes in reading order. The element at n belongs to blob indices 2n and 2n
    // + 1, so nothing may be removed or reordered once Variant has added it.
    std::vector<VariantTexts> m_Variants;
    std::vector<uint32_t> m_Platforms;
};

std::vector<uint8_t> TextBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Makes the bytes of one blob entry. The shared record is copied because it is written several
// times, with a different program type or code for each stage and platform.
std::vector<uint8_t> Entry(const VariantTexts& variant, uint32_t programType, const std::string& code)
{
    if (variant.plain)
        return TextBytes(code);
    CompiledProgramDescription record = variant.record;
    record.programType = programType;
    record.code = code;
    return WriteCompiledProgram(record);
}

// The entries of one platform: vertex then fragment per variant, at the blob indices the parsed
// records name.
std::vector<uint8_t> PlatformProgramData(const std::vector<VariantTexts>& variants, uint32_t platform)
{
    // Every platform gets two entries per variant, whatever texts were given, so the single blob
    // index in the parsed form fits all platforms. A text missing from the description still takes
    // its place as an entry with empty code.
    std::vector<std::vector<uint8_t>> entries;
    for (const VariantTexts& variant : variants)
    {
        if (platform == kPlatformGLES3)
        {
            entries.push_back(Entry(variant, kProgramTypeGLES3, variant.glsl));
            // The whole text is already in the vertex entry. This one has no code but cannot be
            // left out, since it keeps the later indices in step.
            entries.push_back(Entry(variant, kProgramTypeGLES3, std::string()));
        }
        else
        {
            // This branch can only be Metal, because Platforms accepts no third value. Another
            // platform there would need its own branch here.
            entries.push_back(Entry(variant, kProgramTypeMetalVertex, variant.metalVertex));
            entries.push_back(Entry(variant, kProgramTypeMetalFragment, variant.metalFragment));
        }
    }
    return WriteProgramData(entries);
}
} // namespace

// The four lists run in parallel, so each call must add exactly one element to every one of them.
void AppendPlatformProgramData(ShaderBlobSection& section, uint32_t platform, const std::vector<uint8_t>& programData)
{
    const std::vector<uint8_t> packed = CompressProgramData(programData);
    section.platforms.push_back(platform);
    // The offset is the blob's size before the new block is added, so this has to precede the
    // insert. If the first block packs to 100 bytes, the offsets are 0 and 100.
    section.offsets.push_back(static_cast<uint32_t>(section.compressedBlob.size()));
    section.compressedLengths.push_back(static_cast<uint32_t>(packed.size()));
    section.decompressedLengths.push_back(static_cast<uint32_t>(programData.size()));
    section.compressedBlob.insert(section.compressedBlob.end(), packed.begin(), packed.end());
}

// The output bytes are replaced only at the very end, so on failure they keep their earlier
// content.
bool BuildShaderObject(const rapidjson::Value& description, std::vector<uint8_t>& bytes, std::string& error)
{
    error.clear();
    ShaderReader reader(error);
    if (!reader.Read(description))
        return false;
    auto section = std::make_unique<ShaderBlobSection>();
    for (const uint32_t platform : reader.PlatformList())
        AppendPlatformProgramData(*section, platform, PlatformProgramData(reader.Variants(), platform));
    const RuntimeType* type = Shader::GetClassType();
    // From here the object is owned by the unique_ptr, and it is destroyed on every way out of the
    // function, after its bytes have been written on success.
    std::unique_ptr<Shader, ShaderDestroyer> shader(
        static_cast<Shader*>(Object::Produce(nullptr, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    if (shader == nullptr)
    {
        error = ": Shader cannot be created";
        return false;
    }
    shader->Reset();
    *shader->GetParsedForm() = reader.Parsed();
    // The parsed form was copied, not moved, so the reader still holds the name here.
    shader->SetName(reader.Parsed().m_Name.c_str());
    // Hands the section over to the shader; the local pointer is empty afterwards. This must
    // happen before the object is written, or the program data would not be in the bytes.
    shader->SetBlobSection(std::move(section));
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*shader);
    bytes.assign(written.begin(), written.end());
    return true;
}

// Runs the same full read as BuildShaderObject, so a mistake anywhere in the description fails
// here too, even outside the GLSL texts. The texts are appended to what the caller's list already
// holds.
bool CollectShaderGlslTexts(const rapidjson::Value& description, std::vector<std::string>& texts, std::string& error)
{
    error.clear();
    ShaderReader reader(error);
    if (!reader.Read(description))
        return false;
    for (const uint32_t platform : reader.PlatformList())
    {
        // Without platform 9 in the list nothing is added and the result is still true.
        if (platform != kPlatformGLES3)
            continue;
        // A variant without "glsl" adds an empty string, so the positions still match the variant
        // order.
        for (const VariantTexts& variant : reader.Variants())
            texts.push_back(variant.glsl);
    }
    return true;
}

void RegisterShaderDescriptions(DataConverterRegistry& registry)
{
    // The builder is a plain function that makes a new reader on each call, so no reader state
    // passes from one object to the next.
    registry.RegisterObjectBuilder("Shader", "shader", &BuildShaderObject);
}
