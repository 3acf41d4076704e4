#pragma once
// The OpenGL ES device's cache of render state: one state object per distinct descriptor, the
// objects now current in GL, the texture units and sampler objects, viewport and scissor. Setting
// state compares object addresses and makes only the GL calls that differ. Used by the thread
// that owns the device, except the state-object maps, which any thread may look descriptors up in
// (render jobs make their state objects on the workers); gDeviceStateGLES is the state of the
// device initialised last.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/DeviceStateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/UniformBufferStoreGLES.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

class CallLayerGLES;
class ContextMapGLES;
struct RenderSurfaceGLES;

struct DeviceDepthStateGLES : DeviceDepthState
{
    uint16_t function;
};

struct DeviceRasterStateGLES : DeviceRasterState
{
};

// Descriptors are compared by their bytes.
template <typename T> struct DescriptorLessGLES
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

struct TextureUnitStateGLES
{
    // -1: nothing cached.
    int32_t name = -1;
    int32_t samplerKey = -1;
    uint32_t target = 0;
};

// A random-write target slot: a texture or a buffer, never both.
struct RandomWriteTargetGLES
{
    TextureID texture;
    GfxBuffer* buffer = nullptr;
};

struct DeviceStateGLES
{
    static constexpr int32_t kTextureUnits = 64;
    static constexpr int32_t kRandomWriteTargets = 8;
    static constexpr int32_t kSamplerKeys = 512;

    DeviceStateGLES();
    ~DeviceStateGLES();
    DeviceStateGLES(const DeviceStateGLES&) = delete;
    DeviceStateGLES& operator=(const DeviceStateGLES&) = delete;

    // State objects live in the map nodes until the state is destroyed; stateObjectsLock guards
    // the four maps, not the objects, which never change once made.
    std::mutex stateObjectsLock;
    std::map<GfxBlendState, DeviceBlendStateGLES, DescriptorLessGLES<GfxBlendState>> blendStates;
    std::map<std::pair<GfxDepthState, uint16_t>, DeviceDepthStateGLES,
             DescriptorLessGLES<std::pair<GfxDepthState, uint16_t>>>
        depthStates;
    std::map<GfxStencilState, DeviceStencilStateGLES, DescriptorLessGLES<GfxStencilState>> stencilStates;
    std::map<GfxRasterState, DeviceRasterStateGLES, DescriptorLessGLES<GfxRasterState>> rasterStates;

    const DeviceBlendStateGLES* blend = nullptr;
    const DeviceDepthStateGLES* depth = nullptr;
    const DeviceStencilStateGLES* stencil = nullptr;
    const DeviceRasterStateGLES* raster = nullptr;
    // The reference of the last SetStencilState; -1 none cached.
    int32_t stencilReference = -1;
    const DeviceDepthStateGLES* defaultDepth = nullptr;
    const DeviceBlendStateGLES* noColorWrites = nullptr;
    // Cleared with the current objects by a reset.
    uint8_t stateResetFlag = 0;

    RectInt viewport{0, 0, 0, 0};
    RectInt scissor{0, 0, 0, 0};
    uint8_t scissorEnabled = 0;
    bool backfaceMode = false;
    // -1 until first set.
    int32_t sRGBWrite = -1;
    // Raised when a program becomes current: its attribute locations need the vertex input again.
    bool vertexInputDirty = true;

    TextureUnitStateGLES units[kTextureUnits];
    uint32_t unitsTouched = 0;
    int32_t activeUnit = -1;
    // Sampler objects by sampler key; 0 until made. Kept across resets.
    uint32_t samplers[kSamplerKeys] = {};

    UniformBufferStoreGLES uniformBuffers;
    RandomWriteTargetGLES randomWrites[kRandomWriteTargets];
    // -1 when no slot is set.
    int32_t highestRandomWrite = -1;
    // Colour surfaces whose mipmaps are generated when they stop being render targets.
    dynamic_array<RenderSurfaceGLES*> mipQueue;
};

extern DeviceStateGLES* gDeviceStateGLES;

// The default descriptors of the device (and of every reset).
GfxBlendState GetDefaultBlendDescriptorGLES();
GfxStencilState GetDefaultStencilDescriptorGLES();
GfxRasterState GetDefaultRasterDescriptorGLES();

// Find or create the state object of a descriptor. Any thread.
const DeviceBlendStateGLES* GetBlendStateGLES(DeviceStateGLES& state, const GfxBlendState& descriptor);
const DeviceDepthStateGLES* GetDepthStateGLES(DeviceStateGLES& state, const GfxDepthState& descriptor);
const DeviceStencilStateGLES* GetStencilStateGLES(DeviceStateGLES& state, const GfxStencilState& descriptor);
const DeviceRasterStateGLES* GetRasterStateGLES(DeviceStateGLES& state, const GfxRasterState& descriptor);
// The default depth state (write off, compare disabled) and the no-colour-writes blend state.
void InitDeviceStateDefaultsGLES(DeviceStateGLES& state);

// Make an object current, with the GL calls that differ from the current one.
void ApplyBlendStateGLES(DeviceStateGLES& state, CallLayerGLES& layer, const DeviceBlendStateGLES* blend,
                         int32_t targetCount);
void ApplyDepthStateGLES(DeviceStateGLES& state, CallLayerGLES& layer, const DeviceDepthStateGLES* depth);
void ApplyStencilStateGLES(DeviceStateGLES& state, CallLayerGLES& layer, const DeviceStencilStateGLES* stencil,
                           int32_t reference);
void ApplyRasterStateGLES(DeviceStateGLES& state, CallLayerGLES& layer, const DeviceRasterStateGLES* raster);
// The clear variants: the current blend with every write mask on, the current depth with writes,
// the current stencil with write mask 255.
void ApplyColorClearStateGLES(DeviceStateGLES& state, CallLayerGLES& layer);
void ApplyDepthClearStateGLES(DeviceStateGLES& state, CallLayerGLES& layer);
void ApplyStencilClearStateGLES(DeviceStateGLES& state, CallLayerGLES& layer);

// Binds a texture for sampling on a unit; keys below 512 select a sampler object (only on devices
// with compute shaders), others the texture's own parameters.
void SetTextureGLES(DeviceStateGLES& state, CallLayerGLES& layer, uint32_t name, uint32_t target, int32_t unit,
                    uint32_t samplerKey);
void ForgetTextureUnitGLES(TextureUnitStateGLES& unit);
// Forgets every cached value, resets the current context's GL state and makes the default state
// objects current.
void ResetDeviceStateGLES(ContextMapGLES* contexts, DeviceStateGLES& state, CallLayerGLES& layer);
