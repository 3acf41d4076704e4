/*
 * Stands in for the Metal framework bundle, letting code look up descriptor classes by name at run
 * time and create instances from them. A caller opens the bundle by path, asks it for a class,
 * then calls New on the result; the first and last steps can give null, and so can the lookup.
 */
#include "Platform/Metal/MetalFrameworkBundle.h"

#include "Platform/Metal/MTLDepthStencilState.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/MTLVertexDescriptor.h"

namespace
{
constexpr const char* kMetalFrameworkPath = "/System/Library/Frameworks/Metal.framework";

} // namespace

// The size is written out, so change it together with the list: a larger size than the list leaves
// null entries, which classNamed would compare as strings.
const char* const kMetalDescriptorClassNames[19] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLComputePipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
    "MTLCompileOptions",
    "MTLStageInputOutputDescriptor",
    "MTLBufferLayoutDescriptor",
    "MTLAttributeDescriptor",
};

// A class can be known by name and still have no branch here: MTLCompileOptions is found by
// classNamed, but New returns null for it.
MetalRef<MetalObject> MetalClass::New() const
{
    if (m_Name == "MTLDepthStencilDescriptor")
        return MetalNew<MTLDepthStencilDescriptor>();
    if (m_Name == "MTLStencilDescriptor")
        return MetalNew<MTLStencilDescriptor>();
    if (m_Name == "MTLRenderPassDescriptor")
        return MetalNew<MTLRenderPassDescriptor>();
    if (m_Name == "MTLSamplerDescriptor")
        return MetalNew<MTLSamplerDescriptor>();
    if (m_Name == "MTLVertexDescriptor")
        return MetalNew<MTLVertexDescriptor>();
    if (m_Name == "MTLTextureDescriptor")
        return MetalNew<MTLTextureDescriptor>();
    return nullptr;
}

MetalRef<MetalFrameworkBundle> MetalFrameworkBundle::bundleWithPath(const std::string& path)
{
    // The match is exact, so even a trailing slash gives null.
    if (path != kMetalFrameworkPath)
        return nullptr;
    return MetalRef<MetalFrameworkBundle>::Adopt(new MetalFrameworkBundle(path));
}

MetalClass* MetalFrameworkBundle::classNamed(const std::string& name)
{
    // Classes are created on first request and reused, so asking twice for a name gives the same
    // pointer. The bundle's list holds the reference; callers get a bare pointer.
    for (const MetalRef<MetalClass>& known : m_Classes)
        if (known->name() == name)
            return known.get();
    for (const char* descriptorName : kMetalDescriptorClassNames)
        if (name == descriptorName)
        {
            m_Classes.push_back(MetalNew<MetalClass>(name));
            return m_Classes.back().get();
        }
    return nullptr;
}
