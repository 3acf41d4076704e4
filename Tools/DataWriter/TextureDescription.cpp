/*
 * Turns a JSON texture description and the PNG or JPEG files it names into the serialized bytes of
 * a texture object. BuildDescribedTexture raises the device caps, lets a TextureReader check the
 * keys and decode the images, and hands that reader to one of two builder templates, which produce
 * a temporary engine object, fill it with pixels and serialize it. The reader carries settings,
 * images and the caller's error string through the whole call, so ReadCommon has to succeed before
 * a builder uses it. Streamed pixels are appended to the resource file before the object is
 * serialized, since the object records where they went.
 */
#include "Tools/DataWriter/TextureDescription.h"

#include "Modules/ImageConversion/ImageDecoder.h"
#include "Platform/Crunch/Crunch.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Tools/DataWriter/AstcTextureEncoder.h"
#include "Tools/DataWriter/EtcBlockEncoder.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
using JsonValue = rapidjson::Value;

// Deleter for the temporary engine objects, so that each early return of a builder still destroys
// its texture. unique_ptr skips it for a null pointer, so there is no test here.
struct ObjectDestroyer
{
    void operator()(Object* object) const
    {
        object->CleanupOnMainThread();
        DestroySingleObject(object);
    }
};

struct NamedFormat
{
    const char* name;
    TextureFormat format;
};
// Serves both as the name lookup and as the list of accepted formats, so a number in a description
// is checked against it too. A format added here also needs a way through ConvertLevel, whose
// default case hands whatever is left to the ASTC encoder.
constexpr NamedFormat kFormats[] = {
    {"Alpha8", kTexFormatAlpha8},
    {"RGB24", kTexFormatRGB24},
    {"RGBA32", kTexFormatRGBA32},
    {"ARGB32", kTexFormatARGB32},
    {"ASTC_RGB_4x4", kTexFormatASTC_RGB_4x4},
    {"ASTC_RGB_5x5", kTexFormatASTC_RGB_5x5},
    {"ASTC_RGB_6x6", kTexFormatASTC_RGB_6x6},
    {"ASTC_RGB_8x8", kTexFormatASTC_RGB_8x8},
    {"ASTC_RGB_10x10", kTexFormatASTC_RGB_10x10},
    {"ASTC_RGB_12x12", kTexFormatASTC_RGB_12x12},
    {"ASTC_RGBA_4x4", kTexFormatASTC_RGBA_4x4},
    {"ASTC_RGBA_5x5", kTexFormatASTC_RGBA_5x5},
    {"ASTC_RGBA_6x6", kTexFormatASTC_RGBA_6x6},
    {"ASTC_RGBA_8x8", kTexFormatASTC_RGBA_8x8},
    {"ASTC_RGBA_10x10", kTexFormatASTC_RGBA_10x10},
    {"ASTC_RGBA_12x12", kTexFormatASTC_RGBA_12x12},
    {"ETC_RGB4Crunched", kTexFormatETC_RGB4Crunched},
};

// One decoded image: RGBA32, bottom row first as the engine stores textures.
struct DecodedImage
{
    int32_t width = 0;
    int32_t height = 0;
    // Tightly packed, width * height * 4 bytes; the conversions below rely on there being no row
    // padding.
    std::vector<uint8_t> rgba;
};

// Writes one level of RGBA32 pixels in the stored format; the destination holds the level.
bool ConvertLevel(const uint8_t* rgba, int32_t width, int32_t height, TextureFormat format, uint8_t* out)
{
    const size_t count = size_t(width) * size_t(height);
    switch (format)
    {
    case kTexFormatRGBA32: std::memcpy(out, rgba, count * 4); return true;
    case kTexFormatARGB32:
        for (size_t i = 0; i < count; ++i)
        {
            // Alpha moves to the front and RGB follows: the pixel 10, 20, 30, 40 becomes 40, 10,
            // 20, 30.
            out[i * 4] = rgba[i * 4 + 3];
            std::memcpy(out + i * 4 + 1, rgba + i * 4, 3);
        }
        return true;
    case kTexFormatRGB24:
        // Alpha is dropped, so the destination advances 3 bytes a pixel while the source advances
        // 4.
        for (size_t i = 0; i < count; ++i)
            std::memcpy(out + i * 3, rgba + i * 4, 3);
        return true;
    case kTexFormatAlpha8:
        for (size_t i = 0; i < count; ++i)
            out[i] = rgba[i * 4 + 3];
        return true;
    default:
        // Reached by the ASTC formats alone: the plain ones are handled above, and
        // BuildImageTexture sends the crunched one through CrunchChains. The encoder's result is
        // the only failure this function can report.
        return EncodeAstcLevel(rgba, width, height, GetASTCBlockEdge(format), out,
                               size_t(CalculateImageSize(width, height, format)));
    }
}

// The formats a texture class takes: plain ones; also ASTC; also the crunched one.
enum FormatChoice
{
    // The texture class decides the choice, not the description: BuildDescribedTexture passes it
    // down and Format refuses what lies beyond it.
    kPlainFormats,
    kAstcFormats,
    kAllFormats,
};

// Made for a single texture: images and settings gather in the members and are not reset between
// calls. The loader and the error string are held by reference, so both must outlive the reader.
class TextureReader
{
  public:
    TextureReader(const PayloadFileLoader& loadFile, std::string& error) : m_LoadFile(loadFile), m_Error(error) {}

    // Returns false in every case, so a check can report and leave in one statement. The leading
    // dot lets a caller put its own path in front: the key "faces[2]" gives ".faces[2]: ...", and
    // an empty key gives ": ...".
    bool Fail(const std::string& key, const std::string& message)
    {
        m_Error = (key.empty() ? "" : "." + key) + ": " + message;
        return false;
    }

    // Walks the members in the order they stand and stops at the first bad one, so images may
    // already be decoded when a later key is refused. Only the key named by imagesKey brings
    // images: "image" inside a cubemap is an unknown key.
    bool ReadCommon(const JsonValue& description, const char* imagesKey, FormatChoice formats)
    {
        if (!description.IsObject())
            return Fail("", "expected an object");
        for (auto member = description.MemberBegin(); member != description.MemberEnd(); ++member)
        {
            const std::string key = member->name.GetString();
            const JsonValue& value = member->value;
            if (key == imagesKey)
            {
                if (!Images(key, value))
                    return false;
            }
            else if (key == "format")
            {
                if (!Format(value, formats))
                    return false;
            }
            else if (key == "mips" || key == "readable" || key == "stream")
            {
                // Three keys share one type check; the conditional after it yields the member
                // itself, not its value, so a single assignment serves them all.
                if (!value.IsBool())
                    return Fail(key, "expected true or false");
                (key == "mips" ? m_Mips : key == "readable" ? m_Readable : m_Stream) = value.GetBool();
            }
            else if (key == "colorSpace" || key == "filterMode" || key == "aniso")
            {
                if (!value.IsInt() || value.GetInt() < 0 || value.GetInt() > 16)
                    return Fail(key, "expected a number from 0 to 16");
                (key == "colorSpace"   ? m_ColorSpace
                 : key == "filterMode" ? m_Settings.m_FilterMode
                                       : m_Settings.m_Aniso) = value.GetInt();
            }
            else if (key == "mipBias")
            {
                if (!value.IsNumber())
                    return Fail(key, "expected a number");
                m_Settings.m_MipBias = value.GetFloat();
            }
            else if (key == "wrap")
            {
                if (!Wrap(value))
                    return false;
            }
            else
                return Fail(key, "unknown key");
        }
        // True only when the images key is absent, as Images refuses an empty array itself. The
        // builders rely on this check when they take Images()[0].
        if (m_Images.empty())
            return Fail(imagesKey, "expected at least one image");
        return true;
    }

    // Each image as a chain of RGBA32 levels, one after the other.
    std::vector<uint8_t> Chain(const DecodedImage& image, int32_t mipCount) const
    {
        // Level 0 goes to the start of a buffer sized for the whole chain, and BuildMipMaps fills
        // the smaller levels behind it. A 12x12 image with 4 levels takes 576 + 144 + 36 + 4 = 760
        // bytes.
        std::vector<uint8_t> chain(size_t(CalculateMipMapsSize(image.width, image.height, kTexFormatRGBA32, mipCount)));
        std::memcpy(chain.data(), image.rgba.data(), image.rgba.size());
        if (mipCount > 1)
            BuildMipMaps(chain.data(), image.width, image.height, 1, kTexFormatRGBA32);
        return chain;
    }

    // Converts the chain of image `index` into `out`, which holds the stored chain.
    bool StoreChain(size_t index, int32_t mipCount, uint8_t* out, const std::string& key)
    {
        const DecodedImage& image = m_Images[index];
        const std::vector<uint8_t> chain = Chain(image, mipCount);
        const uint8_t* level = chain.data();
        // Source and destination advance by different sizes: the source by RGBA32 pixels, the
        // destination by the stored format. For a 6x6 level in RGB24 that is 144 bytes against
        // 108.
        for (int32_t mip = 0; mip < mipCount; ++mip)
        {
            // The shift rounds down, and the lower bound of 1 keeps a long image going once its
            // short side is used up: 8x2, 4x1, 2x1, 1x1.
            const int32_t width = std::max(image.width >> mip, 1);
            const int32_t height = std::max(image.height >> mip, 1);
            if (!ConvertLevel(level, width, height, m_Format, out))
                return Fail(key, "the ASTC encoder failed");
            level += size_t(width) * size_t(height) * 4;
            out += CalculateImageSize(width, height, m_Format);
        }
        return true;
    }

    // Carries over the sampler settings and the colour space; format, mips, readability and
    // streaming are applied by the builders at their own steps.
    void ApplySettings(Texture& texture) const
    {
        texture.GetSettingsForWrite() = m_Settings;
        texture.SetStoredColorSpaceNoDirty(m_ColorSpace);
    }

    // One container of every image's ETC1 chain, for the crunched format.
    std::vector<uint8_t> CrunchChains(int32_t mipCount) const
    {
        const DecodedImage& first = m_Images[0];
        Crunch::TextureInfo info;
        info.width = uint32_t(first.width);
        info.height = uint32_t(first.height);
        info.levels = uint32_t(mipCount);
        info.faces = uint32_t(m_Images.size());
        info.format = Crunch::kFormatETC1;
        info.bytesPerBlock = Crunch::GetBytesPerBlock(info.format);
        info.userData0 = 1;
        // One entry for each level and image, with the images of a level side by side, so the
        // index is mip * images + image. With 4 levels and 1 image the entries are 0 to 3.
        std::vector<std::vector<uint8_t>> levelFaces(size_t(mipCount) * m_Images.size());
        for (size_t image = 0; image < m_Images.size(); ++image)
        {
            const std::vector<uint8_t> chain = Chain(m_Images[image], mipCount);
            const uint8_t* level = chain.data();
            for (int32_t mip = 0; mip < mipCount; ++mip)
            {
                // The size of the first image stands for all of them, as Decode refuses an image
                // of another size.
                const int32_t width = std::max(first.width >> mip, 1);
                const int32_t height = std::max(first.height >> mip, 1);
                std::vector<uint8_t>& blocks = levelFaces[size_t(mip) * m_Images.size() + image];
                // Sizes round up to whole 4x4 blocks, so the smallest levels still get one: 12x12
                // takes 9 blocks, 6x6 takes 4, and 3x3 and 1x1 take 1 each.
                blocks.resize(size_t((width + 3) / 4) * size_t((height + 3) / 4) * info.bytesPerBlock);
                EncodeEtc1Level(level, width, height, blocks.data());
                level += size_t(width) * size_t(height) * 4;
            }
        }
        // BuildImageTexture treats an empty result as a failure.
        return Crunch::Encode(info, levelFaces);
    }

    // Moves the texture's pixels into the resource file when the description asks for it.
    bool Stream(Texture& texture, ResourceStreamFile* stream, const uint8_t* data, size_t size)
    {
        // Not asking for streaming counts as success and leaves the stream data alone, so the
        // builders can call this without a test of their own.
        if (!m_Stream)
            return true;
        if (stream == nullptr)
            return Fail("stream", "only a data folder has a resource file to stream from");
        StreamingInfo& info = texture.GetStreamDataForWrite();
        // The offset, the size and the file's name let the stored object find its pixels again, so
        // it must be serialized after this.
        info.offset = stream->Append(data, size);
        info.size = uint32_t(size);
        info.path = stream->name.c_str();
        return true;
    }

    const std::vector<DecodedImage>& Images() const { return m_Images; }
    TextureFormat GetFormat() const { return m_Format; }
    bool Mips() const { return m_Mips; }
    bool Readable() const { return m_Readable; }

  private:
    bool Format(const JsonValue& value, FormatChoice formats)
    {
        // A number is cast without a check; the table search below refuses values that no listed
        // format has.
        if (value.IsInt())
            m_Format = TextureFormat(value.GetInt());
        else if (value.IsString())
        {
            const auto found =
                std::find_if(std::begin(kFormats), std::end(kFormats),
                             [&](const NamedFormat& named) { return std::strcmp(named.name, value.GetString()) == 0; });
            if (found == std::end(kFormats))
                return Fail("format", "unknown format name");
            m_Format = found->format;
        }
        const bool known = std::any_of(std::begin(kFormats), std::end(kFormats),
                                       [&](const NamedFormat& named) { return named.format == m_Format; });
        // The plain choice keeps out compressed formats, and the crunched one passes for
        // kAllFormats alone. ASTC_RGB_4x4 is therefore accepted for a Cubemap and refused for a
        // Texture3D.
        if (!known || (formats == kPlainFormats && IsCompressedTextureFormat(m_Format)) ||
            (formats != kAllFormats && IsCrunchedTextureFormat(m_Format)))
            return Fail("format", formats == kAllFormats
                                      ? "expected Alpha8, RGB24, RGBA32, ARGB32, an ASTC format or ETC_RGB4Crunched"
                                  : formats == kAstcFormats ? "expected Alpha8, RGB24, RGBA32, ARGB32 or an ASTC format"
                                                            : "expected Alpha8, RGB24, RGBA32 or ARGB32");
        return true;
    }

    bool Wrap(const JsonValue& value)
    {
        // One number sets all three axes, while an array must have exactly three: [1, 0, 0] gives
        // 1 for U and 0 for V and W.
        int32_t modes[3] = {};
        if (value.IsInt())
            modes[0] = modes[1] = modes[2] = value.GetInt();
        else if (value.IsArray() && value.Size() == 3 && value[0].IsInt() && value[1].IsInt() && value[2].IsInt())
            for (rapidjson::SizeType i = 0; i < 3; ++i)
                modes[i] = value[i].GetInt();
        else
            return Fail("wrap", "expected a wrap mode or three");
        // All modes are checked before the first is stored, so a refused value leaves the settings
        // as they were.
        for (int32_t mode : modes)
            if (mode < 0 || mode > 3)
                return Fail("wrap", "expected wrap modes from 0 to 3");
        m_Settings.m_WrapU = modes[0];
        m_Settings.m_WrapV = modes[1];
        m_Settings.m_WrapW = modes[2];
        return true;
    }

    bool Images(const std::string& key, const JsonValue& value)
    {
        // A plain string counts as one image for whichever class is read; a Cubemap then fails on
        // the count in BuildImageTexture.
        if (value.IsString())
            return Decode(key, value.GetString());
        if (!value.IsArray() || value.Empty())
            return Fail(key, "expected an array of image files");
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        {
            const std::string element = key + "[" + std::to_string(i) + "]";
            // A failed Decode has already set its message, so Fail runs only for an element that
            // is no string; calling it for both would overwrite the more exact message.
            if (!value[i].IsString() || !Decode(element, value[i].GetString()))
                return value[i].IsString() ? false : Fail(element, "expected an image file");
        }
        return true;
    }

    // Appends to m_Images on success, so the order of the files in the description becomes the
    // order of the faces or slices.
    bool Decode(const std::string& key, const std::string& path)
    {
        std::vector<uint8_t> bytes;
        std::string message;
        if (!m_LoadFile(path, bytes, message))
            return Fail(key, message);
        std::unique_ptr<ImageDecoder> decoder;
        // The first bytes choose the decoder, not the file name, so a JPEG file named .png still
        // decodes. The length tests come first to keep the byte reads inside a short or empty
        // file.
        if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
            decoder = std::make_unique<PngDecoder>();
        else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
            decoder = std::make_unique<JpegDecoder>();
        else
            return Fail(key, path + " is neither a PNG nor a JPEG file");
        decoder->Open(bytes.data(), bytes.size());
        DecodedImage image;
        image.width = decoder->GetWidth();
        image.height = decoder->GetHeight();
        // The buffer is sized from the dimensions read after Open, so nothing is allocated or
        // decoded when that step failed or a side is zero.
        if (!decoder->IsFailed() && image.width > 0 && image.height > 0)
        {
            image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
            // The pitch is one packed row, and `true` asks for the bottom row first, the order
            // DecodedImage promises.
            decoder->Decode(image.rgba.data(), image.width * 4, true, kTexFormatRGBA32);
        }
        // Covers both stages: a failed Open leaves rgba empty, and trouble in the pixel data shows
        // only after Decode.
        if (decoder->IsFailed() || image.rgba.empty())
            return Fail(key, path + " can not be decoded");
        if (!m_Images.empty() && (m_Images[0].width != image.width || m_Images[0].height != image.height))
            return Fail(key, path + " differs in size from the first image");
        m_Images.push_back(std::move(image));
        return true;
    }

    const PayloadFileLoader& m_LoadFile;
    std::string& m_Error;
    std::vector<DecodedImage> m_Images;
    // These defaults hold for keys the description leaves out: RGBA32, a single level, readable,
    // and pixels kept in the object.
    TextureFormat m_Format = kTexFormatRGBA32;
    bool m_Mips = false;
    bool m_Readable = true;
    bool m_Stream = false;
    int32_t m_ColorSpace = 0;
    GLTextureSettings m_Settings;
};

// The writer builds for any device: while it builds, the device checks of the init calls see
// full support.
class FullDeviceSupport
{
  public:
    // m_Saved is initialized before the body runs, so it holds the caps as they were. The body
    // changes the shared caps object, so the raised values are visible outside this class until
    // the destructor runs.
    FullDeviceSupport() : m_Saved(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderCapabilityBits |= 0x400u | 0x2000u;
        caps.maxTextureSize = Texture2D::kMaxSize;
        caps.maxCubemapSize = Texture2D::kMaxSize;
        caps.maxTextureArraySlices = 2048;
        caps.npotTextureSupport = 2;
        caps.has3DTextures = true;
    }
    // Puts back exactly the fields the constructor changed; a cap added there also needs a member
    // in Saved and a line here.
    ~FullDeviceSupport()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderCapabilityBits = m_Saved.shaderCapabilityBits;
        caps.maxTextureSize = m_Saved.maxTextureSize;
        caps.maxCubemapSize = m_Saved.maxCubemapSize;
        caps.maxTextureArraySlices = m_Saved.maxTextureArraySlices;
        caps.npotTextureSupport = m_Saved.npotTextureSupport;
        caps.has3DTextures = m_Saved.has3DTextures;
    }

  private:
    struct Saved
    {
        explicit Saved(const GraphicsCaps& caps)
            : shaderCapabilityBits(caps.shaderCapabilityBits), maxTextureSize(caps.maxTextureSize),
              maxCubemapSize(caps.maxCubemapSize), maxTextureArraySlices(caps.maxTextureArraySlices),
              npotTextureSupport(caps.npotTextureSupport), has3DTextures(caps.has3DTextures)
        {
        }
        uint32_t shaderCapabilityBits;
        int32_t maxTextureSize;
        int32_t maxCubemapSize;
        int32_t maxTextureArraySlices;
        int32_t npotTextureSupport;
        bool has3DTextures;
    } m_Saved;
};

// The builders report a null result as an unregistered class. The cast is unchecked and relies on
// the object being of the class type asked for.
template <typename T> std::unique_ptr<T, ObjectDestroyer> Produce()
{
    return std::unique_ptr<T, ObjectDestroyer>(static_cast<T*>(
        Object::Produce(nullptr, T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
}

// Texture2D and Cubemap: the images in one shared record (a crunched Texture2D: one container).
template <typename T>
bool BuildImageTexture(TextureReader& reader, const char* key, int32_t imageCount, ResourceStreamFile* stream,
                       std::vector<uint8_t>& bytes)
{
    const DecodedImage& first = reader.Images()[0];
    // Checked before an object is made; a cubemap given one face file stops here with "expected 6
    // images".
    if (int32_t(reader.Images().size()) != imageCount)
        return reader.Fail(key, "expected " + std::to_string(imageCount) + " images");
    auto texture = Produce<T>();
    if (texture == nullptr)
        return reader.Fail("", "the texture classes are not registered");
    reader.ApplySettings(*texture);
    if (!texture->InitTexture(first.width, first.height, reader.GetFormat(), reader.Mips() ? kTexture2DInitMipMaps : 0u,
                              imageCount))
        return reader.Fail(key, "the images make no texture of this class");
    // The init call decides the number of levels, so it is read back from its record. `data`
    // refers to the record the texture holds and must not be used once that record is replaced.
    const SharedTextureData& data = *texture->GetTextureData();
    SharedTextureData* filled = nullptr;
    if (IsCrunchedTextureFormat(reader.GetFormat()))
    {
        const std::vector<uint8_t> container = reader.CrunchChains(data.mipCount);
        if (container.empty())
            return reader.Fail(key, "the images make no Crunch container");
        // The container holds all levels, so the record gets a single image as long as the
        // container.
        filled = VORUN_NEW(SharedTextureData, kMemTexture)(kMemTexture, data.width, data.height, data.format,
                                                           int64_t(container.size()), 1, data.mipCount,
                                                           SharedTextureData::kAllocate);
        std::memcpy(filled->data.data(), container.data(), container.size());
        // The record of the init holds no bytes for a crunched format: it is replaced, not edited.
        texture->SetTextureData(nullptr);
    }
    else
    {
        // A second record is filled, and the texture gets it only when each image has been stored;
        // until then this function has to release it on failure.
        filled = VORUN_NEW(SharedTextureData, kMemTexture)(kMemTexture, data);
        for (int32_t image = 0; image < imageCount; ++image)
        {
            if (!reader.StoreChain(size_t(image), data.mipCount, filled->GetImageData(image), key))
            {
                ReleaseSharedGfxData(filled);
                return false;
            }
        }
    }
    // The texture takes the record before the local reference is dropped; the other order could
    // free it while it is still needed.
    texture->SetTextureData(filled);
    ReleaseSharedGfxData(filled);
    texture->SetIsReadable(reader.Readable());
    const SharedTextureData& stored = *texture->GetTextureData();
    // This is the last step that can fail, so a refused texture leaves nothing in the resource
    // file, and `bytes` stays untouched until success.
    if (!reader.Stream(*texture, stream, stored.data.data(), size_t(stored.imageSize * stored.imageCount)))
        return false;
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*texture);
    bytes.assign(written.begin(), written.end());
    return true;
}

// Texture2DArray and Texture3D: the slices in one plain block.
template <typename T>
bool BuildBlockTexture(TextureReader& reader, const char* key, ResourceStreamFile* stream, std::vector<uint8_t>& bytes)
{
    const DecodedImage& first = reader.Images()[0];
    const int32_t depth = int32_t(reader.Images().size());
    auto texture = Produce<T>();
    if (texture == nullptr)
        return reader.Fail("", "the texture classes are not registered");
    reader.ApplySettings(*texture);
    if (!texture->InitTexture(first.width, first.height, depth, reader.GetFormat(), reader.Mips()))
        return reader.Fail(key, "the slices make no texture of this class");
    if constexpr (std::is_same_v<T, Texture2DArray>)
    {
        // Each slice holds its own full chain, so slices lie GetSliceSize bytes apart and the
        // levels come from that slice's image alone.
        for (int32_t slice = 0; slice < depth; ++slice)
            if (!reader.StoreChain(size_t(slice), texture->GetMipCount(),
                                   texture->GetData() + slice * texture->GetSliceSize(), key))
                return false;
    }
    else
    {
        // Mip 0 holds the depth slices one after the other; the smaller mips are rebuilt.
        const size_t sliceBytes = size_t(CalculateImageSize(first.width, first.height, reader.GetFormat()));
        // Only one level per image is stored, with a stride of one level: four 4x4 slices in
        // ARGB32 start at bytes 0, 64, 128 and 192. The rebuild reads mip 0, so it has to wait
        // until all slices are in place.
        for (int32_t slice = 0; slice < depth; ++slice)
            if (!reader.StoreChain(size_t(slice), 1, texture->GetData() + slice * sliceBytes, key))
                return false;
        texture->RebuildMipMaps();
    }
    texture->SetIsReadable(reader.Readable());
    if (!reader.Stream(*texture, stream, texture->GetData(), size_t(texture->GetDataSize())))
        return false;
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*texture);
    bytes.assign(written.begin(), written.end());
    return true;
}

// Adapts BuildDescribedTexture to the registry's builder signature, which has no class name and
// another argument order. With the name as a template argument, each class gets a plain function
// whose address can be registered.
template <const char* kClassName>
bool BuildNamedTexture(const JsonValue& description, const PayloadFileLoader& loadFile, ResourceStreamFile* stream,
                       std::vector<uint8_t>& bytes, std::string& error)
{
    return BuildDescribedTexture(kClassName, description, loadFile, bytes, error, stream);
}
// Named arrays, because a string literal can not be a template argument.
constexpr char kTexture2DName[] = "Texture2D";
constexpr char kCubemapName[] = "Cubemap";
constexpr char kTexture2DArrayName[] = "Texture2DArray";
constexpr char kTexture3DName[] = "Texture3D";
} // namespace

bool BuildDescribedTexture(const std::string& className, const JsonValue& description,
                           const PayloadFileLoader& loadFile, std::vector<uint8_t>& bytes, std::string& error,
                           ResourceStreamFile* stream)
{
    error.clear();
    TextureReader reader(loadFile, error);
    // Lives until the function returns, so the caps stay raised through reading and building and
    // are restored on success and failure alike.
    const FullDeviceSupport support;
    // The && keeps a builder from running on a refused description. The images key is passed twice
    // so that errors found while building name it as well.
    if (className == "Texture2D")
        return reader.ReadCommon(description, "image", kAllFormats) &&
               BuildImageTexture<Texture2D>(reader, "image", 1, stream, bytes);
    if (className == "Cubemap")
        return reader.ReadCommon(description, "faces", kAstcFormats) &&
               BuildImageTexture<Cubemap>(reader, "faces", Cubemap::kFaceCount, stream, bytes);
    if (className == "Texture2DArray")
        return reader.ReadCommon(description, "slices", kPlainFormats) &&
               BuildBlockTexture<Texture2DArray>(reader, "slices", stream, bytes);
    if (className == "Texture3D")
        return reader.ReadCommon(description, "slices", kPlainFormats) &&
               BuildBlockTexture<Texture3D>(reader, "slices", stream, bytes);
    return reader.Fail("", className + " is no texture class the writer builds");
}

void RegisterTextureDescriptions(DataConverterRegistry& registry)
{
    // The second argument is the key beside "class" that holds the texture's own description, as
    // in {"class": "Cubemap", "cubemap": {...}}.
    registry.RegisterObjectBuilder("Texture2D", "texture", &BuildNamedTexture<kTexture2DName>);
    registry.RegisterObjectBuilder("Cubemap", "cubemap", &BuildNamedTexture<kCubemapName>);
    registry.RegisterObjectBuilder("Texture2DArray", "textureArray", &BuildNamedTexture<kTexture2DArrayName>);
    registry.RegisterObjectBuilder("Texture3D", "volume", &BuildNamedTexture<kTexture3DName>);
}
