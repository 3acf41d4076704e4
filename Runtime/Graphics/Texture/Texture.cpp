/*
 * Holds what textures of all kinds share: the device id, sampler settings, the streamed upload and
 * the reload paths. The constructor takes an id from the device and CleanupOnMainThread gives it
 * back. Setters store a value and push the sampler state again. Streamed pixels are either queued
 * for the upload manager and awaited later, or read into memory at once. Global settings such as
 * the mip limit and the anisotropic mode live in file-level variables, and changing them walks
 * over the live textures.
 */
#include "Runtime/Graphics/Texture/Texture.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Texture/TextureDecrunch.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

IMPLEMENT_OBJECT_CLASS_FULL(Texture, NamedObject, "Texture", "", "Core", Texture::kClassID, kClassAbstract,
                            (TypeCallbacks{&Texture::InitializeClass, nullptr, &Texture::CleanupClass}))

namespace
{
// Frees with the same memory label that UploadTexture2DData passes to the decruncher; the two have
// to stay equal.
struct DecrunchedFree
{
    void operator()(uint8_t* data) const { VORUN_FREE(kMemTempAlloc, data); }
};

using TextureIDMap = std::map<int32_t, Texture*>;
// Finds a texture object by its device id. It exists between InitializeClass and CleanupClass, so
// its users check for null, and it does not own the textures.
TextureIDMap* g_TextureIDMap = nullptr;
int32_t g_MasterTextureLimit = 0;
void (*g_TexturesReloaded)() = nullptr;

void TellTexturesReloaded()
{
    if (g_TexturesReloaded != nullptr)
        g_TexturesReloaded();
}
int32_t g_AnisotropicMode = 1;
int32_t g_ForcedMinAniso = 9;
int32_t g_MaxAniso = 16;

// A power of two shares no bits with the number below it: 256 & 255 is 0, while 96 & 95 is 64.
// Zero passes as well.
bool IsPowerOfTwoOrZero(int32_t value) { return (value & (value - 1)) == 0; }

// A texture's own colour space counts only while the active one is 1; otherwise 0 is used.
int32_t ActiveColorSpaceOf(int32_t colorSpace) { return GetActiveColorSpace() == 1 ? colorSpace : 0; }

// The list is gathered in full before the first visit. The type filter in the search is what makes
// the cast valid.
template <typename Visit> void ForEachLiveTexture(bool sorted, Visit visit)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(Texture::GetClassType(), textures, sorted);
    for (Object* object : textures)
        visit(static_cast<Texture&>(*object));
}
} // namespace

// Packs the sampler state into one word, from the low bits up: mip count 8 bits, aniso 6,
// dimension 4, lightmap format 4, filter 3, then 2 for each wrap axis. Masks stop a large value
// from spilling into its neighbour, at the price of cutting it off. With 5 mips, aniso 1,
// dimension 2 and zeros elsewhere the word is 5 + 256 + 32768 = 33029.
uint32_t PackAsyncUploadWord(int32_t mipCount, int32_t aniso, int32_t dimension, int32_t lightmapFormat,
                             const GLTextureSettings& settings)
{
    return (uint32_t(mipCount) & 0xFF) | (uint32_t(aniso) & 0x3F) << 8 | (uint32_t(dimension) & 0xF) << 14 |
           (uint32_t(lightmapFormat) & 0xF) << 18 | (uint32_t(settings.m_FilterMode) & 0x7) << 22 |
           (uint32_t(settings.m_WrapU) & 0x3) << 25 | (uint32_t(settings.m_WrapV) & 0x3) << 27 |
           (uint32_t(settings.m_WrapW) & 0x3) << 29;
}

template <typename TransferFunction> void TransferTextureLayout(Texture& texture, TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapping())
    {
        // The format travels as a plain integer and is copied back, which changes nothing when
        // writing.
        int32_t format = texture.m_ForcedFallbackFormat;
        transfer.Transfer("m_ForcedFallbackFormat", format);
        texture.m_ForcedFallbackFormat = TextureFormat(format);
        transfer.Transfer("m_DownscaleFallback", texture.m_DownscaleFallback);
        transfer.Align();
    }
}

IMPLEMENT_TRANSFER_FIELDS(Texture, NamedObject, TransferTextureLayout)

Texture::Texture(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_StreamData{0, 0, EngineString(kMemString)}
{
    // Tools make textures without a device; they get no id.
    if (IsGfxDevice())
        SetInstanceTextureID(GetGfxDevice().CreateTextureID().m_ID);
}

// Gives back no texture id; CleanupOnMainThread has to have done that earlier.
Texture::~Texture() = default;

void Texture::InitializeClass()
{
    if (g_TextureIDMap == nullptr)
        g_TextureIDMap = VORUN_NEW(TextureIDMap, kMemTexture)();
    // A lost context gets every texture uploaded again.
    SetTextureReloader([] { ReloadAll(true, true, false); });
}

void Texture::CleanupClass()
{
    // The reloader goes first, so that no reload is started through it while the class is being
    // taken down.
    SetTextureReloader(nullptr);
    if (g_TextureIDMap != nullptr)
        VORUN_DELETE(g_TextureIDMap, kMemTexture);
    g_TextureIDMap = nullptr;
}

// Removes each way to reach the id before the id itself is freed: first the lookup map, then the
// global shader properties. Setting it to zero at the end means a second call finds no valid id to
// free.
void Texture::CleanupOnMainThread()
{
    const TextureID id = TextureID(GetInstanceTextureID());
    UnregisterTextureID(id);
    if (id.IsValid())
    {
        if (ShaderPassContext* global = GetGlobalShaderPassContextPtr())
            global->properties.RemoveTextureReferences(id.m_ID);
        if (IsGfxDevice())
            GetGfxDevice().FreeTextureID(id);
    }
    SetInstanceTextureID(0);
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    // The device hears of the new name before the base class stores it, because the comparison
    // needs the old one. The name must not be null here, as strcmp reads it.
    if (GetInstanceTextureID() != 0 && IsGfxDevice() && std::strcmp(name, GetName()) != 0)
        GetGfxDevice().SetTextureName(TextureID(GetInstanceTextureID()), name);
    NamedObject::SetName(name);
}

bool Texture::IsPowerOfTwoGPUSize() const
{
    return IsPowerOfTwoOrZero(GetGPUWidth()) && IsPowerOfTwoOrZero(GetGPUHeight());
}

void Texture::ApplySamplerSettings()
{
    if (!IsGfxDevice())
        return;
    // The last argument tells the sampler that the size on the device is not a power of two in at
    // least one direction.
    m_TextureSettings.Apply(GetDeviceTextureID(), GetDimension(), HasMipMap(), ActiveColorSpaceOf(m_ColorSpace),
                            GetShadowSamplingMode(), !IsPowerOfTwoGPUSize());
}

void Texture::SetFilterMode(int32_t mode)
{
    // The setters from here to SetStoredColorSpace share this pattern: an unchanged value returns
    // early and costs no device call.
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySamplerSettings();
}

void Texture::SetWrapMode(int32_t mode)
{
    GLTextureSettings& s = m_TextureSettings;
    // The axes can hold different modes, so all three must match before the call may be skipped.
    if (s.m_WrapU == mode && s.m_WrapV == mode && s.m_WrapW == mode)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = mode;
    ApplySamplerSettings();
}

void Texture::SetAnisoLevel(int32_t level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySamplerSettings();
}

void Texture::SetLightmapFormat(int32_t format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySamplerSettings();
}

void Texture::SetStoredColorSpace(int32_t colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySamplerSettings();
}

// Leaves the value alone where texture coordinates start at the top. Elsewhere it forces the sign
// and keeps the size: -1/256 becomes 1/256 when a positive one is wanted.
void Texture::CorrectVerticalTexelSize(bool shouldBePositive)
{
    if (GetGraphicsCaps().usesTopLeftTextureCoordinates)
        return;
    const float y = std::abs(GetTexelSizeY());
    SetTexelSize(GetTexelSizeX(), shouldBePositive ? y : -y);
}

// Returns null for an unknown id and also while the map does not exist.
Texture* Texture::FindTextureByID(TextureID id)
{
    if (g_TextureIDMap == nullptr)
        return nullptr;
    const auto found = g_TextureIDMap->find(id.m_ID);
    return found != g_TextureIDMap->end() ? found->second : nullptr;
}

void Texture::RegisterTextureID(TextureID id)
{
    // An id that is already in the map keeps its first entry, so registering the same texture
    // repeatedly does no harm.
    if (g_TextureIDMap != nullptr)
        g_TextureIDMap->emplace(id.m_ID, this);
}

void Texture::UnregisterTextureID(TextureID id)
{
    if (g_TextureIDMap != nullptr)
        g_TextureIDMap->erase(id.m_ID);
}

// The same limit again does nothing. A new one is stored before any reload, so the uploads that
// follow already see it. Without reloadAll the textures stay as they are on the device, but the
// callback still runs.
void Texture::SetMasterTextureLimit(int32_t limit, bool reloadAll)
{
    if (limit == g_MasterTextureLimit)
        return;
    g_MasterTextureLimit = limit;
    if (reloadAll)
        ForEachLiveTexture(false,
                           [](Texture& texture)
                           {
                               // Textures that cannot be reloaded keep what they have on the
                               // device.
                               if (!texture.IsReloadable())
                                   return;
                               texture.UnloadFromGfxDevice(false);
                               texture.UploadToGfxDevice();
                           });
    TellTexturesReloaded();
}

int32_t Texture::GetMasterTextureLimit() { return g_MasterTextureLimit; }

// Mode 0 limits anisotropy to 1..1, mode 2 raises the minimum to give 9..16 with the starting
// values, and other modes allow 1..16. The samplers are applied again afterwards because the
// limits changed. Pass force to repeat this for an unchanged mode.
void Texture::SetAnisotropicFilteringMode(int32_t mode, bool force)
{
    if (mode == g_AnisotropicMode && !force)
        return;
    g_AnisotropicMode = mode;
    if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == 2)
        SetGlobalAnisoLimits(g_ForcedMinAniso, g_MaxAniso);
    else
        SetGlobalAnisoLimits(1, g_MaxAniso);
    ForEachLiveTexture(false, [](Texture& texture) { texture.ApplySamplerSettings(); });
}

int32_t Texture::GetAnisotropicFilteringMode() { return g_AnisotropicMode; }

// Unloads and uploads texture by texture, in sorted order, and runs the callback once at the end.
void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    ForEachLiveTexture(true,
                       [&](Texture& texture)
                       {
                           if (unload)
                               texture.UnloadFromGfxDevice(forceUnloadAll);
                           if (load)
                               texture.UploadToGfxDevice();
                       });
    TellTexturesReloaded();
}

void Texture::SetTexturesReloadedCallback(void (*callback)()) { g_TexturesReloaded = callback; }

// Returns false when the texture is not streamed, which leaves the upload to the caller. True
// means the streamed case was dealt with here, including the one where no upload is pending and an
// error is logged.
bool Texture::AwaitAsyncUpload()
{
    if (m_StreamData.path.empty())
        return false;
    RegisterTextureID(GetDeviceTextureID());
    if (m_PendingUpload.command == nullptr)
    {
        ErrorStringObject("No texture data available. Please mark the texture readable or don't instantiate it.",
                          GetInstanceID());
        return true;
    }
    // A finished command needs no wait. Otherwise the device waits for this exact version of the
    // command, as the handle recorded it.
    if (!AsyncUploadManager::IsCommandDone(m_PendingUpload))
    {
        const AsyncUploadManager* manager = GetAsyncUploadManager();
        const int32_t bufferSize =
            manager != nullptr ? manager->GetBufferSizeMB() : AsyncUploadManager::kDefaultBufferSizeMB;
        GetGfxDevice().WaitForAsyncUpload(GetDeviceTextureID(), m_PendingUpload.command,
                                          uint64_t(uint32_t(m_PendingUpload.version)), bufferSize);
    }
    m_PendingUpload = {};
    return true;
}

// Returns false without a stream path or an upload manager, so the caller must then upload in
// another way.
bool Texture::QueueAsyncUpload(int32_t uploadFlags, int32_t fillArgument)
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (m_StreamData.path.empty() || manager == nullptr)
        return false;
    AsyncUploadCommand* command = manager->AcquireCommand();
    command->textureID = GetTextureID();
    command->textureName = GetName();
    command->imageCount = 1;
    command->dataWidth = GetDataWidth();
    command->dataHeight = GetDataHeight();
    command->uploadFlags = uploadFlags;
    command->mipBias = m_TextureSettings.m_MipBias;
    command->packedSampler =
        PackAsyncUploadWord(m_MipCount, m_TextureSettings.m_Aniso, GetDimension(), m_LightmapFormat, m_TextureSettings);
    command->textureValue = int32_t(m_ForcedFallbackFormat);
    // Assigned here and only extended in FillUploadCommand, so this line has to run before that
    // call.
    command->flags = uint8_t((ActiveColorSpaceOf(m_ColorSpace) & AsyncUploadCommand::kColorSpaceMask) |
                             (m_DownscaleFallback ? AsyncUploadCommand::kTextureFlag : 0));
    command->fillArgument = fillArgument;
    command->texture = this;
    // Fields that a plain 2D texture doesn't use get neutral values first; the fill step can then
    // set the ones its kind of texture needs.
    command->data = nullptr;
    command->decrunchedData = nullptr;
    command->converted[0] = {};
    command->converted[1] = {};
    command->faceDataSize = 0;
    command->elementSize = 0;
    command->cubemapCount = 0;
    command->depth = 0;
    command->jobState = AsyncUploadCommand::kNoJob;
    FillUploadCommand(*command, fillArgument);
    m_PendingUpload = manager->QueueUploadCommand(command);
    return true;
}

void Texture::FillUploadCommand(AsyncUploadCommand& command, int32_t)
{
    // The reader thread opens the file later, whatever the current folder is then.
    command.filePath = PathToAbsolutePath(m_StreamData.path.c_str());
    command.fileOffset = m_StreamData.offset;
    command.imageSize = m_StreamData.size;
    command.width = GetDataWidth();
    command.height = GetDataHeight();
    if (HasMipMap())
        command.flags |= AsyncUploadCommand::kHasMips;
    if (m_StreamInOtherByteOrder)
        command.flags |= AsyncUploadCommand::kSwapPixelBytes;
}

// Reads the pixels straight into the caller's buffer, which must hold size bytes. A short read
// counts as failure and leaves m_StreamData untouched, so the upload can still find the file.
bool Texture::LoadStreamedImageData(uint8_t* destination, uint64_t size)
{
    const EngineString path = PathToAbsolutePath(m_StreamData.path.c_str());
    const uint64_t read = ReadFileRange(path.c_str(), destination, m_StreamData.offset, size);
    if (read != size)
    {
        ErrorStringObject(FormatString("Texture '%s' could not read its %llu bytes of image data at %u in '%s' (%llu "
                                       "read); they are left in the file for the upload",
                                       GetName(), (unsigned long long)size, m_StreamData.offset,
                                       m_StreamData.path.c_str(), (unsigned long long)read)
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    // With the stream record cleared, the pixels in memory are the ones to use from now on.
    m_StreamData = StreamingInfo();
    return true;
}

void Texture::FillSlicedUploadCommand(AsyncUploadCommand& command, int32_t fillArgument, TextureFormat format,
                                      int64_t dataSize, int32_t depth)
{
    // The qualified name picks the base version, which sets the path, offset and flags. The image
    // size it takes from the stream record is then replaced by dataSize, with negative values
    // turned into 0 before the unsigned cast.
    Texture::FillUploadCommand(command, fillArgument);
    command.format = format;
    command.imageSize = uint64_t(std::max<int64_t>(dataSize, 0));
    command.imageCount = 1;
    command.depth = depth;
}

// Accepts any object; one that is not a texture gets an empty handle. The type check must stay
// ahead of the cast.
AsyncUploadHandle GetPendingUpload(const Object& object)
{
    const RuntimeType* type = object.GetTypeDescriptor();
    if (type == nullptr || !type->IsDerivedFrom(Texture::GetClassType()))
        return {};
    return static_cast<const Texture&>(object).GetPendingUpload();
}

// Hands out the command's live version counter and, in fence, the version this upload was queued
// with. Null with a fence of 0 means nothing is pending.
const std::atomic<int32_t>* GetTextureUploadState(const Object& object, int32_t& fence)
{
    const AsyncUploadHandle handle = GetPendingUpload(object);
    fence = handle.command != nullptr ? handle.version : 0;
    return handle.command != nullptr ? &handle.command->version : nullptr;
}

bool Texture::CanReloadFromPersistentStorage() const
{
    PersistentManager* manager = GetPersistentManager();
    return IsPersistent() && manager != nullptr && manager->IsObjectAvailable(GetInstanceID());
}

// Refuses when the caller supplies pixels or wants the data kept. The sampler settings are saved
// around the reload, so changes made at run time survive it.
bool Texture::ReloadFromPersistentStorage(const void* imageData, bool keepData)
{
    if (imageData != nullptr || keepData)
        return false;
    const GLTextureSettings saved = m_TextureSettings;
    PersistentManager* manager = GetPersistentManager();
    if (IsPersistent() && manager != nullptr)
        manager->ReloadFromDisk(*this);
    m_TextureSettings = saved;
    ApplySamplerSettings();
    return true;
}

// Moves offset and size past the top mips and reports how many were skipped. Returns false if the
// last mip reached is still larger than maxSize.
bool SkipMipLevels(int32_t requested, TextureFormat format, int32_t mipCount, int64_t& offset, int32_t& width,
                   int32_t& height, int32_t& skipped, int32_t bias, int32_t maxSize)
{
    int32_t skip = std::max(requested, 0);
    // A requested skip never takes a side below 8: 32 x 32 with 3 requested drops to 2, as 32 >> 3
    // is 4.
    while (skip > 0 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    // The bias is taken off after that limit, so 2 allowed levels with a bias of 1 leave 1.
    skip = std::max(skip - bias, 0);
    skipped = 0;
    auto skipOne = [&]
    {
        offset += CalculateImageSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++skipped;
    };
    for (int32_t level = 0; level < std::min(mipCount - 1, skip); ++level)
        skipOne();
    // The size limit overrides the request and the bias: 16384 x 16384 under a limit of 8192 loses
    // one more level. At least one mip is always kept.
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipOne();
    return width <= maxSize && height <= maxSize;
}

bool SkipMipLevels(int32_t requested, TextureFormat format, int32_t mipCount, const uint8_t*& data, int32_t& width,
                   int32_t& height, int64_t& dataSize, int32_t& skipped, int32_t bias, int32_t maxSize)
{
    int64_t offset = 0;
    const bool fits = SkipMipLevels(requested, format, mipCount, offset, width, height, skipped, bias, maxSize);
    // Pointer and remaining size move together, so they still describe the same buffer. For 32 x
    // 32 ARGB32 with two levels skipped both shift by 4096 + 1024 = 5120 bytes.
    data += offset;
    dataSize -= offset;
    return fits;
}

bool Texture::UploadTexture2DData(const Texture2DUploadRequest& request, GfxDevice& device)
{
    const uint8_t* data = request.data;
    int64_t size = request.dataSize;
    TextureFormat format = request.format;
    uint32_t uploadFlags = request.uploadFlags;
    // Crunched data is decrunched into plain blocks first; the buffer lives only until the upload
    // returns, so the device copies it instead of borrowing it.
    std::unique_ptr<uint8_t, DecrunchedFree> decrunched;
    if (IsCrunchedTextureFormat(request.format))
    {
        if (request.data == nullptr || request.dataSize <= 0)
            return false;
        // Goes in as the crunched size and is read back below as the size of the plain data.
        uint32_t decrunchedSize = uint32_t(std::clamp<int64_t>(request.dataSize, 0, UINT32_MAX));
        decrunched.reset(DecrunchTextureData(request.data, decrunchedSize, format, request.mipCount, request.width,
                                             request.height, 1, kMemTempAlloc));
        if (decrunched == nullptr)
        {
            ErrorString(FormatString("Failed to decompress Crunch texture data (size %dx%d format %d mips %d)",
                                     request.width, request.height, int32_t(request.format), request.mipCount)
                            .c_str());
            return false;
        }
        data = decrunched.get();
        size = decrunchedSize;
        uploadFlags &= ~1u;
    }
    int32_t width = request.width;
    int32_t height = request.height;
    int32_t skipped = 0;
    int32_t mipCount = request.mipCount;
    static const uint8_t kFallbackPixel[4] = {255, 128, 128, 255};
    if (!SkipMipLevels(std::min(request.firstMip, request.mipCount - 1), format, mipCount, data, width, height, size,
                       skipped, request.mipSkipBias, GetGraphicsCaps().maxTextureSize))
    {
        // No mip fits the device, so a single opaque pixel takes the texture's place. Format, size
        // and counts all change with it, or the upload would describe the old data.
        data = kFallbackPixel;
        width = height = 1;
        size = 4;
        format = kTexFormatARGB32;
        mipCount = 1;
        skipped = 0;
    }
    GfxPixelFormat graphicsFormat = GetGfxPixelFormatForTextureFormat(format, request.sRGB);
    // Not every format has an sRGB variant; 0 means none was found, and the linear one is tried
    // instead.
    if (graphicsFormat == GfxPixelFormat(0))
        graphicsFormat = GetGfxPixelFormatForTextureFormat(format, 0);
    TextureUploadDesc upload;
    upload.data = data;
    upload.dataSize = int32_t(size);
    upload.width = width;
    upload.height = height;
    upload.format = int32_t(graphicsFormat);
    // The skipped levels are gone from the data too: 10 mips with 2 skipped are uploaded as 8.
    upload.mipCount = mipCount - skipped;
    upload.uploadFlags = uploadFlags;
    upload.usage = request.lightmapFormat;
    upload.colorSpace = request.sRGB;
    device.UploadTexture2D(request.texture, upload);
    return true;
}
