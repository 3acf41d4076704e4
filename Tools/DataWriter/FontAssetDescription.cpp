/*
 * Expands one font asset entry into the objects that make it up: the font's MonoBehaviour, its
 * atlas texture, a material and, unless the entry names a shader, a distance-field shader. The
 * entry is validated into a request, the font file is loaded and rasterised, and the atlas is
 * encoded as a PNG. The objects are then built as JSON and refer to one another by ids counted up
 * from the entry's own id. All the JSON is allocated from the caller's allocator, so it outlives
 * the helpers that build it.
 */
#include "Tools/DataWriter/FontAssetDescription.h"

#include "Tools/DataWriter/BuiltinDistanceFieldShader.h"
#include "Tools/DataWriter/DescriptionExpansion.h"
#include "Tools/DataWriter/FontAssetRasterizer.h"
#include "Tools/DataWriter/PaintedImage.h"

#include <cstring>

namespace
{
using JsonValue = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// A key missing from this list makes the whole entry fail, so a new option has to be added here as
// well as read. "as" is accepted but not read by this code.
constexpr const char* kKeys[] = {"file",   "as",         "id",          "characters", "pointSize",
                                 "spread", "atlasWidth", "atlasHeight", "shader",     "fields"};

// Strict UTF-8 into code points; false on a malformed sequence.
bool DecodeUtf8(const char* text, size_t length, std::u32string& out)
{
    // The smallest code point that needs 0, 1, 2 or 3 continuation bytes. A lower result means an
    // overlong form: C0 80 decodes to 0, below 0x80, and is refused.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < length;)
    {
        const uint8_t lead = uint8_t(text[i]);
        // The count of leading one bits gives the number of bytes that follow. The value 4 marks a
        // byte that cannot start a sequence, such as a stray continuation byte.
        const size_t extra = lead < 0x80             ? 0
                             : (lead & 0xE0) == 0xC0 ? 1
                             : (lead & 0xF0) == 0xE0 ? 2
                             : (lead & 0xF8) == 0xF0 ? 3
                                                     : 4;
        // The sequence takes extra + 1 bytes, so at least that many must remain. The subtraction
        // cannot wrap because i is below length.
        if (extra == 4 || length - i <= extra)
            return false;
        // Keeps the payload bits of the lead byte: five, four or three of them. E2 82 AC starts as
        // 2, becomes 0x82 and ends as 0x20AC.
        char32_t code = extra == 0 ? lead : char32_t(lead & (0x3F >> extra));
        for (size_t k = 1; k <= extra; ++k)
        {
            const uint8_t next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Also refuses values beyond the Unicode range and the surrogate halves, which are not
        // characters in UTF-8.
        if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        out.push_back(code);
        i += extra + 1;
    }
    return true;
}

// Returns false so that a check can set its message and leave in one statement. Messages about a
// key start with a dot and its name.
bool Fail(std::string& error, const std::string& message)
{
    error = message;
    return false;
}

// Checks the entry and copies the rasteriser's settings into the request. The file name, id,
// shader and fields are not copied; ExpandFontAssetDescription reads them from the entry again and
// relies on the checks made here.
bool ReadRequest(const JsonValue& entry, FontAssetRequest& request, std::string& error)
{
    for (auto member = entry.MemberBegin(); member != entry.MemberEnd(); ++member)
    {
        bool known = false;
        // Unknown keys are errors, so a misspelt optional key is reported instead of quietly
        // leaving its default in force.
        for (const char* key : kKeys)
            known = known || std::strcmp(key, member->name.GetString()) == 0;
        if (!known)
            return Fail(error, std::string(".") + member->name.GetString() + ": no such key in a font asset");
    }
    if (!entry["file"].IsString())
        return Fail(error, ".file: expected a file name");
    // The id must be given because the ids of the generated objects are counted up from it.
    if (!entry.HasMember("id") || !entry["id"].IsInt64() || entry["id"].GetInt64() <= 0)
        return Fail(error, ".id: expected a local id above 0");
    const auto characters = entry.FindMember("characters");
    if (characters == entry.MemberEnd() || !characters->value.IsString() ||
        !DecodeUtf8(characters->value.GetString(), characters->value.GetStringLength(), request.characters) ||
        request.characters.empty())
        return Fail(error, ".characters: expected the characters as UTF-8 text");
    // Pairs each optional key with the request member it fills. An absent key leaves the member at
    // the default it was constructed with.
    const std::pair<const char*, int32_t*> numbers[] = {{"pointSize", &request.pointSize},
                                                        {"spread", &request.spread},
                                                        {"atlasWidth", &request.atlasWidth},
                                                        {"atlasHeight", &request.atlasHeight}};
    for (const auto& [key, value] : numbers)
    {
        const auto found = entry.FindMember(key);
        if (found == entry.MemberEnd())
            continue;
        if (!found->value.IsInt())
            return Fail(error, std::string(".") + key + ": expected an integer");
        *value = found->value.GetInt();
    }
    const auto fields = entry.FindMember("fields");
    if (fields != entry.MemberEnd() && !fields->value.IsObject())
        return Fail(error, ".fields: expected an object");
    return true;
}

// Builds JSON objects member by member.
class ObjectBuilder
{
  public:
    explicit ObjectBuilder(Allocator& allocator) : m_Allocator(allocator), m_Value(rapidjson::kObjectType) {}

    // RapidJSON values can be moved but not copied implicitly, so the value is taken over by the
    // new member. The key is copied into the allocator. Nothing looks for an existing member, so
    // setting a key twice would store it twice.
    ObjectBuilder& Set(const char* key, JsonValue value)
    {
        m_Value.AddMember(JsonValue(key, m_Allocator), value, m_Allocator);
        return *this;
    }
    ObjectBuilder& Set(const char* key, double number) { return Set(key, JsonValue(number)); }
    // A plain int converts equally well to double and int64_t and would not compile as ambiguous,
    // which is why callers spell out int64_t(1) or 1.0.
    ObjectBuilder& Set(const char* key, int64_t number) { return Set(key, JsonValue(number)); }
    ObjectBuilder& Set(const char* key, const std::string& text)
    {
        // The length is passed along, so text containing a zero character is kept whole.
        return Set(key, JsonValue(text.c_str(), rapidjson::SizeType(text.size()), m_Allocator));
    }
    // Moves the object out and leaves the builder with a null value, so this must be the last call
    // on it.
    JsonValue Take() { return std::move(m_Value); }

  private:
    Allocator& m_Allocator;
    JsonValue m_Value;
};

// The form in which one described object points at another, for example {"ref": 101}.
JsonValue Reference(int64_t id, Allocator& allocator) { return ObjectBuilder(allocator).Set("ref", id).Take(); }

// The atlas as a PNG file the texture reader takes: white, the distance in alpha, top row first.
std::vector<uint8_t> AtlasPng(const RasterizedFontAsset& asset)
{
    const size_t width = size_t(asset.atlasWidth);
    const size_t height = size_t(asset.atlasHeight);
    // Filling with 255 makes the colour channels white, so the loop only has to write alpha.
    std::vector<uint8_t> pixels(width * height * 4, 255);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            pixels[(y * width + x) * 4 + 3] = asset.atlas[(height - 1 - y) * width + x];
    return EncodePng(asset.atlasWidth, asset.atlasHeight, pixels);
}

// Describes the face as it was rasterised. The point size is therefore the face's own, while
// BuildSettings records the one requested.
JsonValue FaceRecord(const RasterizedFontAsset& asset, Allocator& allocator)
{
    const RasterizedFace& face = asset.face;
    return ObjectBuilder(allocator)
        .Set("faceName", face.familyName)
        .Set("pointSize", double(face.pointSize))
        .Set("scale", 1.0)
        .Set("characterCount", int64_t(asset.glyphs.size()))
        .Set("lineHeight", double(face.lineHeight))
        .Set("ascender", double(face.ascender))
        .Set("capHeight", double(face.capHeight))
        .Set("descender", double(face.descender))
        .Set("underlineOffset", double(face.underlineOffset))
        .Set("padding", double(face.padding))
        .Take();
}

// One record for each rasterised glyph, in the rasteriser's order and keyed by its character code.
// FaceRecord's characterCount is the size of the same list, so skipping a glyph here would make
// the two disagree.
JsonValue GlyphRecords(const RasterizedFontAsset& asset, Allocator& allocator)
{
    JsonValue glyphs(rapidjson::kArrayType);
    for (const RasterizedGlyph& glyph : asset.glyphs)
        glyphs.PushBack(ObjectBuilder(allocator)
                            .Set("id", int64_t(glyph.code))
                            .Set("x", double(glyph.x))
                            .Set("y", double(glyph.y))
                            .Set("width", double(glyph.width))
                            .Set("height", double(glyph.height))
                            .Set("xOffset", double(glyph.xOffset))
                            .Set("yOffset", double(glyph.yOffset))
                            .Set("xAdvance", double(glyph.xAdvance))
                            .Set("scale", 1.0)
                            .Take(),
                        allocator);
    return glyphs;
}

// A pair's adjustment is carried entirely by the first glyph's advance; no other adjustment is
// written.
JsonValue KerningTable(const RasterizedFontAsset& asset, Allocator& allocator)
{
    JsonValue pairs(rapidjson::kArrayType);
    for (const RasterizedKerningPair& pair : asset.kerningPairs)
        pairs.PushBack(
            ObjectBuilder(allocator)
                .Set("m_FirstGlyph", int64_t(pair.first))
                .Set("m_SecondGlyph", int64_t(pair.second))
                .Set("m_FirstGlyphAdjustments", ObjectBuilder(allocator).Set("xAdvance", double(pair.xAdvance)).Take())
                .Take(),
            allocator);
    return ObjectBuilder(allocator).Set("kerningPairs", std::move(pairs)).Take();
}

// Records how the asset was made. Point size and padding come from the request, with the spread
// serving as padding, while the atlas size is that of the finished atlas.
JsonValue BuildSettings(const std::string& file, const FontAssetRequest& request, const RasterizedFontAsset& asset,
                        Allocator& allocator)
{
    return ObjectBuilder(allocator)
        .Set("sourceFontFile", file)
        .Set("pointSize", int64_t(request.pointSize))
        .Set("padding", int64_t(request.spread))
        .Set("atlasWidth", int64_t(asset.atlasWidth))
        .Set("atlasHeight", int64_t(asset.atlasHeight))
        .Set("glyphCount", int64_t(asset.glyphs.size()))
        .Set("includeKerning", int64_t(1))
        .Take();
}

// The generated fields with the described ones on top.
JsonValue FontAssetFields(const JsonValue* described, JsonValue generated, Allocator& allocator)
{
    // Without described fields the generated object passes through unchanged.
    if (described == nullptr)
        return generated;
    // The merge is one level deep: a described "m_FaceInfo" holding only "scale" replaces the
    // whole generated record, not just that number. If a name is described twice, the last one
    // wins.
    for (auto member = described->MemberBegin(); member != described->MemberEnd(); ++member)
    {
        // A deep copy, because assigning or adding a RapidJSON value empties its source and the
        // description must stay intact.
        JsonValue value(member->value, allocator);
        if (generated.HasMember(member->name))
            generated[member->name] = value;
        else
            generated.AddMember(JsonValue(member->name, allocator), value, allocator);
    }
    return generated;
}
} // namespace

bool ExpandFontAssetDescription(const JsonValue& entry, const PayloadFileLoader& loadFile,
                                GeneratedPayloadFiles& generated, JsonValue& objects, Allocator& allocator,
                                std::string& error)
{
    // Loading, rasterising and encoding come before the first object is appended, so a failure in
    // any of them leaves the object list as it was.
    FontAssetRequest request;
    if (!ReadRequest(entry, request, error))
        return false;
    const std::string file(entry["file"].GetString(), entry["file"].GetStringLength());
    std::vector<uint8_t> bytes;
    // Collects the loader's or rasteriser's own message, so that it can be reported under the
    // entry's file key.
    std::string message;
    if (!loadFile(file, bytes, message))
        return Fail(error, ".file: " + message);
    RasterizedFontAsset asset;
    if (!RasterizeFontAsset(bytes, request, asset, message))
        return Fail(error, ".file: " + message);
    std::vector<uint8_t> png = AtlasPng(asset);
    if (png.empty())
        return Fail(error, ".file: the atlas cannot be encoded");

    // The font takes this id, the texture id + 1, the material id + 2 and the built-in shader id +
    // 3. An entry with id 100 thus also uses 101, 102 and, without a shader of its own, 103, which
    // other objects must leave free.
    const int64_t id = entry["id"].GetInt64();
    const auto fields = entry.FindMember("fields");
    const JsonValue* described = fields != entry.MemberEnd() ? &fields->value : nullptr;
    // Without described fields this is only a placeholder iterator. The null test that comes first
    // in the next condition keeps it from being compared or read.
    const auto name = described != nullptr ? described->FindMember("m_Name") : JsonValue::ConstMemberIterator();
    // Used to name the texture and the material. The font object gets an m_Name only if the
    // description supplies one; the family name is not written into it.
    const std::string baseName = described != nullptr && name != described->MemberEnd() && name->value.IsString()
                                     ? std::string(name->value.GetString(), name->value.GetStringLength())
                                     : asset.face.familyName;

    JsonValue font = ObjectBuilder(allocator)
                         .Set("m_Enabled", int64_t(1))
                         .Set("m_FaceInfo", FaceRecord(asset, allocator))
                         .Set("m_Atlas", Reference(id + 1, allocator))
                         .Set("material", Reference(id + 2, allocator))
                         .Set("m_Glyphs", GlyphRecords(asset, allocator))
                         .Set("m_KerningTable", KerningTable(asset, allocator))
                         .Set("m_BuildSettings", BuildSettings(file, request, asset, allocator))
                         .Take();
    // The described fields are laid over the generated ones here, so a description can even
    // replace the references to the atlas and the material.
    objects.PushBack(ObjectBuilder(allocator)
                         .Set("class", std::string("MonoBehaviour"))
                         .Set("id", id)
                         .Set("fields", FontAssetFields(described, std::move(font), allocator))
                         .Take(),
                     allocator);

    // The PNG is handed over to the generated files, and the texture names it by what Add returns.
    // The format keeps only alpha, which is where AtlasPng put the distances.
    objects.PushBack(ObjectBuilder(allocator)
                         .Set("class", std::string("Texture2D"))
                         .Set("id", id + 1)
                         .Set("texture", ObjectBuilder(allocator)
                                             .Set("image", generated.Add(std::move(png)))
                                             .Set("format", std::string("Alpha8"))
                                             .Set("wrap", int64_t(1))
                                             .Take())
                         .Set("fields", ObjectBuilder(allocator).Set("m_Name", baseName + " Atlas").Take())
                         .Take(),
                     allocator);

    const auto shader = entry.FindMember("shader");
    // A given shader value is copied as it stands. Otherwise the material points at id + 3, the
    // object appended at the end under the same condition.
    JsonValue shaderReference =
        shader != entry.MemberEnd() ? JsonValue(shader->value, allocator) : Reference(id + 3, allocator);
    JsonValue mainTexture = ObjectBuilder(allocator)
                                .Set("m_Texture", Reference(id + 1, allocator))
                                .Set("m_Scale", ObjectBuilder(allocator).Set("x", 1.0).Set("y", 1.0).Take())
                                .Set("m_Offset", ObjectBuilder(allocator).Set("x", 0.0).Set("y", 0.0).Take())
                                .Take();
    // The texture map is written as an array of first and second pairs, here with a single entry
    // that ties _MainTex to the atlas.
    JsonValue textures(rapidjson::kArrayType);
    textures.PushBack(
        ObjectBuilder(allocator).Set("first", std::string("_MainTex")).Set("second", std::move(mainTexture)).Take(),
        allocator);
    // The floats repeat the gradient scale and size of the finished atlas, so they stay in step
    // with the texture even if the rasteriser settles on another size than the one requested.
    objects.PushBack(ObjectBuilder(allocator)
                         .Set("class", std::string("Material"))
                         .Set("id", id + 2)
                         .Set("material", ObjectBuilder(allocator)
                                              .Set("floats", ObjectBuilder(allocator)
                                                                 .Set("_GradientScale", double(asset.gradientScale))
                                                                 .Set("_TextureWidth", double(asset.atlasWidth))
                                                                 .Set("_TextureHeight", double(asset.atlasHeight))
                                                                 .Take())
                                              .Take())
                         .Set("fields", ObjectBuilder(allocator)
                                            .Set("m_Name", baseName + " Material")
                                            .Set("m_Shader", std::move(shaderReference))
                                            .Set("m_SavedProperties",
                                                 ObjectBuilder(allocator).Set("m_TexEnvs", std::move(textures)).Take())
                                            .Take())
                         .Take(),
                     allocator);

    // Must test the same condition as the shader reference above, or the material would point at
    // an object that does not exist.
    if (shader == entry.MemberEnd())
    {
        // Parses into the caller's allocator instead of one owned by the document, which would be
        // freed with it. Parse copies the strings it reads, so the source text need not outlive
        // the call.
        rapidjson::Document description(&allocator);
        description.Parse(BuiltinDistanceFieldShaderJson().c_str());
        if (description.HasParseError())
            return Fail(error, ": the distance-field shader's description is malformed");
        objects.PushBack(ObjectBuilder(allocator)
                             .Set("class", std::string("Shader"))
                             .Set("id", id + 3)
                             .Set("shader", JsonValue(description, allocator))
                             .Take(),
                         allocator);
    }
    return true;
}

void RegisterFontAssetDescriptions(DataConverterRegistry& registry)
{
    // Registers a plain function, so no state is carried from one entry to the next.
    registry.RegisterObjectExpander("font-asset", &ExpandFontAssetDescription);
}
