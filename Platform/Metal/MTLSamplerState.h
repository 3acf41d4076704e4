/*
 * Holds sampling settings in two forms: a descriptor that callers fill in and may go on changing,
 * and a state that keeps its own copy of it. Building a state duplicates the descriptor field by
 * field into a new object, so later edits to the caller's descriptor do not reach the state.
 * Readers get the settings back through a const reference to that private copy.
 */
#pragma once
// Sampler descriptors and the immutable sampler states made from them.
#include "Platform/Metal/MetalObject.h"

#include <string>

enum MTLSamplerMinMagFilter : uint32_t
{
    MTLSamplerMinMagFilterNearest = 0,
    MTLSamplerMinMagFilterLinear = 1,
};
enum MTLSamplerMipFilter : uint32_t
{
    MTLSamplerMipFilterNotMipmapped = 0,
    MTLSamplerMipFilterNearest = 1,
    MTLSamplerMipFilterLinear = 2,
};
enum MTLSamplerAddressMode : uint32_t
{
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeMirrorClampToEdge = 1,
    MTLSamplerAddressModeRepeat = 2,
    MTLSamplerAddressModeMirrorRepeat = 3,
};

// Setters store what they are given without range checks, so a maxAnisotropy of 0 is kept as 0.
// The fields are public too, and writing one directly has the same effect as its setter.
class MTLSamplerDescriptor : public MetalObject
{
  public:
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    uint64_t maxAnisotropy = 1;
    MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = MTLSamplerAddressModeClampToEdge;
    std::string label;

    void setMinFilter(MTLSamplerMinMagFilter value) { minFilter = value; }
    void setMagFilter(MTLSamplerMinMagFilter value) { magFilter = value; }
    void setMipFilter(MTLSamplerMipFilter value) { mipFilter = value; }
    void setMaxAnisotropy(uint64_t value) { maxAnisotropy = value; }
    void setSAddressMode(MTLSamplerAddressMode value) { sAddressMode = value; }
    void setTAddressMode(MTLSamplerAddressMode value) { tAddressMode = value; }
    void setRAddressMode(MTLSamplerAddressMode value) { rAddressMode = value; }
    void setLabel(const std::string& value) { label = value; }
};

class MTLSamplerState : public MetalObject
{
  public:
    // Reads the descriptor only during construction; the caller's object need not outlive the
    // state.
    explicit MTLSamplerState(const MTLSamplerDescriptor& descriptor) : m_Descriptor(Copy(descriptor)) {}

    const MTLSamplerDescriptor& Descriptor() const { return *m_Descriptor; }
    const std::string& label() const { return m_Descriptor->label; }

  private:
    // Lists the fields by hand, so a field added to MTLSamplerDescriptor must be added here too,
    // or states will silently hold its default.
    static MetalRef<MTLSamplerDescriptor> Copy(const MTLSamplerDescriptor& descriptor)
    {
        MetalRef<MTLSamplerDescriptor> copied = MetalNew<MTLSamplerDescriptor>();
        copied->minFilter = descriptor.minFilter;
        copied->magFilter = descriptor.magFilter;
        copied->mipFilter = descriptor.mipFilter;
        copied->maxAnisotropy = descriptor.maxAnisotropy;
        copied->sAddressMode = descriptor.sAddressMode;
        copied->tAddressMode = descriptor.tAddressMode;
        copied->rAddressMode = descriptor.rAddressMode;
        copied->label = descriptor.label;
        return copied;
    }

    MetalRef<MTLSamplerDescriptor> m_Descriptor;
};
