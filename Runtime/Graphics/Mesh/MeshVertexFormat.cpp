/*
 * Turns channel layouts into the vertex declarations a draw needs. The manager keeps one format
 * object per distinct layout, and that object remembers declarations by which groups of channels
 * are missing. A missing channel is read from an earlier texture coordinate or from a default
 * stream numbered after the mesh's own, so the declaration and the buffers bound for the draw must
 * agree on that number. Static formats enter a fixed table when constructed, receive their format
 * in InitializeAll and lose it in CleanupAll, which has to run before the manager is deleted.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <map>

namespace
{
constexpr uint32_t kNormalTangentColorMask =
    (1u << kVertexChannelNormal) | (1u << kVertexChannelTangent) | (1u << kVertexChannelColor);
constexpr uint32_t kTexCoordMask = 0xFFu << kVertexChannelTexCoord0;
constexpr uint32_t kFormatTexCoord0Bit = 1u << kVertexChannelTexCoord0;

bool IsTexCoord(int channel) { return channel >= kVertexChannelTexCoord0 && channel <= kVertexChannelTexCoord7; }

// Zero is handled apart because __builtin_ctz is undefined for it.
int LowestBit(uint32_t mask) { return mask == 0 ? -1 : __builtin_ctz(mask); }

uint32_t PresentMask(const VertexChannelLayout& layout)
{
    uint32_t mask = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (layout[i].IsValid())
            mask |= 1u << i;
    return mask;
}

// Gives the highest stream number plus one, not the number of streams in use: channels in streams
// 0 and 2 give 3. Streams added later can then start at this number without a clash.
uint8_t StreamCountOf(const VertexChannelLayout& layout)
{
    uint8_t count = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (layout[i].IsValid() && layout[i].stream + 1 > count)
            count = static_cast<uint8_t>(layout[i].stream + 1);
    return count;
}

// The offsets of the default stream's 4-byte elements by channel.
uint8_t DefaultStreamOffset(int channel)
{
    // Texture coordinates share the last offset, so one default element stands in for whichever of
    // them are missing.
    switch (channel)
    {
    case kVertexChannelNormal: return 0;
    case kVertexChannelTangent: return 4;
    case kVertexChannelColor: return 8;
    default: return 12;
    }
}

MeshVertexFormatManager* g_MeshVertexFormatManager = nullptr;

RegisterRuntimeInitializeAndCleanup g_MeshVertexFormatManagerLifetime(
    [](void*)
    {
        // The manager may already exist, because GetMeshVertexFormatManager creates it on demand.
        if (g_MeshVertexFormatManager == nullptr)
            g_MeshVertexFormatManager = VORUN_NEW(MeshVertexFormatManager, kMemManager)();
    },
    [](void*)
    {
        // Static formats let go of their pointers first, since deleting the manager frees the
        // objects they point to.
        StaticVertexFormat::CleanupAll();
        if (g_MeshVertexFormatManager != nullptr)
            VORUN_DELETE(g_MeshVertexFormatManager, kMemManager);
        g_MeshVertexFormatManager = nullptr;
    });

// Filled during static initialisation; constant-initialised so that registration order is free.
StaticVertexFormat* g_StaticVertexFormats[StaticVertexFormat::kCapacity];
int g_StaticVertexFormatCount = 0;

VertexChannelLayout MakeInstancingLayout()
{
    VertexChannelLayout layout{};
    layout[kVertexChannelTexCoord0 + 4] = ChannelInfo{0, 0, kVertexFormatFloat32, 3};
    return layout;
}
} // namespace

StaticVertexFormat g_InstancingVertexFormat(MakeInstancingLayout());

bool NeedsDefaultVertexStream(uint32_t wanted, uint32_t available)
{
    const uint32_t missing = wanted & ~available;
    if (missing == 0)
        return false;
    // Normals, tangents and colours have no channel to fall back on, so one of them missing is
    // enough.
    if ((missing & kNormalTangentColorMask) != 0)
        return true;
    const uint32_t missingTexCoords = missing & kTexCoordMask;
    // With texture coordinate 0 present, a later one can always borrow from it or from a nearer
    // one.
    if (missingTexCoords == 0 || (available & kFormatTexCoord0Bit) != 0)
        return false;
    const uint32_t availableTexCoords = available & kTexCoordMask;
    if (availableTexCoords == 0)
        return true;
    // Borrowing works just from a lower set. If the mesh has set 1 alone, a wanted set 2 reuses it
    // and gives false, while a wanted set 0 has nothing below it and gives true.
    return LowestBit(missingTexCoords) < LowestBit(availableTexCoords);
}

uint32_t GetDefaultStreamChannels(uint32_t wanted, uint32_t available)
{
    const uint32_t missing = wanted & ~available;
    uint32_t channels = missing & kNormalTangentColorMask;
    // Whichever sets are missing, set 0 stands for them: wanting normals and set 1 from a mesh
    // with positions alone gives normals and set 0.
    if ((missing & kTexCoordMask) != 0 && (available & kFormatTexCoord0Bit) == 0)
        channels |= kFormatTexCoord0Bit;
    return channels;
}

void AddDefaultVertexStreamIfNeeded(GfxDevice& device, MeshDrawBuffers& buffers, uint32_t vertexCount, uint32_t wanted,
                                    uint32_t available)
{
    if (!NeedsDefaultVertexStream(wanted, available) || buffers.streamCount >= kMaxVertexStreams)
        return;
    uint32_t stride = 0;
    GfxBuffer* buffer = device.GetDefaultVertexBuffer(0, static_cast<int32_t>(vertexCount), stride);
    // Appended after the streams already bound, matching the number BuildDeclarationLayout gives
    // the default stream.
    buffers.streams[buffers.streamCount++] = MeshDrawBuffers::Stream{buffer, stride};
}

MeshVertexFormat::MeshVertexFormat(const VertexChannelLayout& layout)
    : m_Channels(layout), m_ChannelMask(PresentMask(layout)), m_StreamCount(StreamCountOf(layout))
{
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(GfxDevice& device, uint32_t wantedChannels,
                                                          const MeshVertexFormat* secondFormat)
{
    // The slots below do not tell second formats apart, so a combined declaration is requested
    // from the device's cache each time.
    if (secondFormat != nullptr)
        return CreateVertexDeclaration(device, wantedChannels, secondFormat);
    const uint32_t missing = wantedChannels & ~m_ChannelMask;
    const bool n = (missing & kNormalTangentColorMask) != 0;
    const bool t = (missing & kTexCoordMask) != 0;
    // Slot 0 means nothing is missing, 1 a normal, tangent or colour, 2 a texture coordinate, and
    // 3 both.
    const int slot = (n ? 1 : 0) | (t ? 2 : 0);
    if (m_Declarations[slot] == nullptr)
    {
        // Widens the request to the whole missing group, so the slot fits later callers too: one
        // that lacks normals and one that lacks colours both use slot 1.
        const uint32_t channels = m_ChannelMask | (n ? kNormalTangentColorMask : 0) | (t ? kTexCoordMask : 0);
        m_Declarations[slot] = CreateVertexDeclaration(device, channels, nullptr);
    }
    return m_Declarations[slot];
}

// Clears the pointers without freeing anything, as the declarations came from the device's cache.
// The next request fetches them again.
void MeshVertexFormat::ForgetVertexDeclarations()
{
    for (VertexDeclaration*& declaration : m_Declarations)
        declaration = nullptr;
}

VertexDeclaration* MeshVertexFormat::CreateVertexDeclaration(GfxDevice& device, uint32_t channels,
                                                             const MeshVertexFormat* secondFormat) const
{
    return device.GetVertexDeclarationFromCache(BuildDeclarationLayout(channels, secondFormat), 0);
}

VertexChannelLayout MeshVertexFormat::BuildDeclarationLayout(uint32_t channels,
                                                             const MeshVertexFormat* secondFormat) const
{
    VertexChannelLayout second{};
    // Streams are numbered first format, second format, then default. With two streams in the
    // first and one in the second, the second's stream 0 becomes 2 and the default stream is 3.
    int nextStream = m_StreamCount;
    if (secondFormat != nullptr)
    {
        second = secondFormat->m_Channels;
        for (ChannelInfo& info : second.channels)
            if (info.IsValid())
                info.stream = static_cast<uint8_t>(info.stream + m_StreamCount);
        nextStream += secondFormat->m_StreamCount;
    }
    VertexChannelLayout out{};
    int defaultStream = -1;
    const ChannelInfo* latestTexCoord = nullptr;
    // Stops once the bit is above the highest requested channel; a mask of 5 visits channels 0, 1
    // and 2.
    for (int i = 0; i < kShaderChannelCount && (1u << i) <= channels; ++i)
    {
        // Where both formats supply a channel, the second one wins.
        const ChannelInfo& source = second[i].IsValid() ? second[i] : m_Channels[i];
        // Noted before the request is tested, so a set that was not asked for can still supply a
        // later one that is missing.
        if (source.IsValid() && IsTexCoord(i))
            latestTexCoord = &source;
        if ((channels & (1u << i)) == 0)
            continue;
        if (source.IsValid())
            out[i] = source;
        else if (IsTexCoord(i) && latestTexCoord != nullptr)
            out[i] = *latestTexCoord;
        else
        {
            // The stream number is taken when first needed and then shared by the remaining
            // missing channels.
            if (defaultStream < 0)
                defaultStream = nextStream++;
            out[i] = ChannelInfo{static_cast<uint8_t>(defaultStream), DefaultStreamOffset(i), kVertexFormatColor, 4};
        }
    }
    return out;
}

struct MeshVertexFormatManager::Formats
{
    std::map<VertexChannelLayout, MeshVertexFormat*> map;
};

MeshVertexFormatManager::MeshVertexFormatManager() : m_Formats(VORUN_NEW(Formats, kMemGeometry)()) {}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats->map)
        VORUN_DELETE(entry.second, kMemGeometry);
    VORUN_DELETE(m_Formats, kMemGeometry);
}

// Equal layouts return the same pointer. The manager owns it, and it stays valid until the manager
// is destroyed.
MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const VertexChannelLayout& layout)
{
    auto found = m_Formats->map.find(layout);
    if (found != m_Formats->map.end())
        return found->second;
    MeshVertexFormat* format = VORUN_NEW(MeshVertexFormat, kMemGeometry)(layout);
    m_Formats->map.emplace(layout, format);
    return format;
}

size_t MeshVertexFormatManager::GetFormatCount() const { return m_Formats->map.size(); }

void MeshVertexFormatManager::ForgetVertexDeclarations()
{
    for (auto& entry : m_Formats->map)
        entry.second->ForgetVertexDeclarations();
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    if (g_MeshVertexFormatManager == nullptr)
        g_MeshVertexFormatManager = VORUN_NEW(MeshVertexFormatManager, kMemManager)();
    return *g_MeshVertexFormatManager;
}

StaticVertexFormat::StaticVertexFormat(uint32_t channelMask) : m_HasLayout(false), m_ChannelMask(channelMask)
{
    Register();
}

StaticVertexFormat::StaticVertexFormat(const VertexChannelLayout& layout)
    : m_HasLayout(true), m_ChannelMask(PresentMask(layout)), m_Layout(layout)
{
    Register();
}

StaticVertexFormat::~StaticVertexFormat()
{
    if (!m_Registered)
        return;
    for (int i = 0; i < g_StaticVertexFormatCount; ++i)
    {
        if (g_StaticVertexFormats[i] != this)
            continue;
        // Closes the gap so that the entries stay contiguous for the loops that run up to the
        // count.
        for (int j = i + 1; j < g_StaticVertexFormatCount; ++j)
            g_StaticVertexFormats[j - 1] = g_StaticVertexFormats[j];
        --g_StaticVertexFormatCount;
        break;
    }
}

void StaticVertexFormat::Register()
{
    // A format that does not fit stays out of the table, so InitializeAll does not reach it.
    if (g_StaticVertexFormatCount >= kCapacity)
    {
        ErrorString("Too many static vertex formats; this one is not registered");
        return;
    }
    g_StaticVertexFormats[g_StaticVertexFormatCount++] = this;
    m_Registered = true;
}

void StaticVertexFormat::InitializeAll()
{
    for (int i = 0; i < g_StaticVertexFormatCount; ++i)
    {
        StaticVertexFormat& format = *g_StaticVertexFormats[i];
        VertexChannelLayout layout = format.m_Layout;
        // A format made from a mask has no layout yet; its channels are placed together in stream
        // 0 with the default formats.
        if (!format.m_HasLayout)
        {
            layout = VertexChannelLayout{};
            BuildSingleStreamLayout(layout, kDefaultVertexChannelFormats, format.m_ChannelMask, 0);
        }
        format.m_Format = GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
    }
}

// Can run more than once, and also when no manager exists.
void StaticVertexFormat::CleanupAll()
{
    for (int i = 0; i < g_StaticVertexFormatCount; ++i)
        g_StaticVertexFormats[i]->m_Format = nullptr;
    if (g_MeshVertexFormatManager != nullptr)
        g_MeshVertexFormatManager->ForgetVertexDeclarations();
}
