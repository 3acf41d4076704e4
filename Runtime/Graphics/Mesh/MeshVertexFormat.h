#pragma once
// Vertex formats of meshes: one MeshVertexFormat per distinct channel layout, shared by every mesh
// with that layout, turning the layout into device vertex declarations for the channel sets that
// shaders ask for. Channels a mesh lacks read other channels of the mesh, or the device's default
// stream (16 bytes: normal, tangent, colour, one texture coordinate). The registry and the static
// formats take no lock: they are filled on the main thread; declarations are filled where draws
// are issued.
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"

#include <cstdint>

class GfxDevice;
class VertexDeclaration;
struct GfxVertexStream;

class MeshVertexFormat
{
  public:
    explicit MeshVertexFormat(const VertexChannelLayout& layout);

    // The declaration for the wanted channels, from one of four cached slots keyed by whether
    // normal/tangent/colour and whether texture coordinates must come from elsewhere. With a
    // second format (extra or instancing streams) it is built each time and not cached.
    VertexDeclaration* GetVertexDeclaration(GfxDevice& device, uint32_t wantedChannels,
                                            const MeshVertexFormat* secondFormat);
    VertexDeclaration* CreateVertexDeclaration(GfxDevice& device, uint32_t channels,
                                               const MeshVertexFormat* secondFormat) const;
    // The layout CreateVertexDeclaration asks the device's cache for.
    VertexChannelLayout BuildDeclarationLayout(uint32_t channels, const MeshVertexFormat* secondFormat) const;
    // Empties the cached slots: their declarations belong to a device that is going away.
    void ForgetVertexDeclarations();

    const VertexChannelLayout& GetChannels() const { return m_Channels; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    uint8_t GetStreamCount() const { return m_StreamCount; }

  private:
    VertexChannelLayout m_Channels;
    VertexDeclaration* m_Declarations[4] = {nullptr, nullptr, nullptr, nullptr};
    uint32_t m_ChannelMask = 0;
    uint8_t m_StreamCount = 0;
};

class MeshVertexFormatManager
{
  public:
    MeshVertexFormatManager();
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // Created on first request; the pointer stays valid until the registry is destroyed.
    MeshVertexFormat* GetMeshVertexFormat(const VertexChannelLayout& layout);
    size_t GetFormatCount() const;
    // Every format forgets its cached declarations.
    void ForgetVertexDeclarations();

  private:
    struct Formats;
    Formats* m_Formats;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();

// Whether a draw of the wanted channels on a mesh with the available ones needs the default stream.
bool NeedsDefaultVertexStream(uint32_t wanted, uint32_t available);
// The channels that the default stream supplies.
uint32_t GetDefaultStreamChannels(uint32_t wanted, uint32_t available);

// A vertex format declared statically by other code, by channel mask or full layout; resolved
// when graphics start and cleared when they stop, when every format of the registry also forgets
// the stopping device's declarations. Every one registers itself in a fixed-capacity
// list at construction; one past the capacity is refused with an error and never resolves.
class StaticVertexFormat
{
  public:
    static constexpr int kCapacity = 16;

    explicit StaticVertexFormat(uint32_t channelMask);
    explicit StaticVertexFormat(const VertexChannelLayout& layout);
    // Leaves the list, so that a format destroyed before the others is not touched again.
    ~StaticVertexFormat();
    StaticVertexFormat(const StaticVertexFormat&) = delete;
    StaticVertexFormat& operator=(const StaticVertexFormat&) = delete;

    MeshVertexFormat* GetVertexFormat() const { return m_Format; }
    bool IsRegistered() const { return m_Registered; }

    static void InitializeAll();
    static void CleanupAll();

  private:
    void Register();

    bool m_HasLayout;
    bool m_Registered = false;
    uint32_t m_ChannelMask;
    MeshVertexFormat* m_Format = nullptr;
    VertexChannelLayout m_Layout{};
};

// The format of the instancing stream: TexCoord4 as three floats in stream 0.
extern StaticVertexFormat g_InstancingVertexFormat;
