/*
 * Supplies draw tests with a device that is ready to draw after two calls, Bind and DrawIndexed.
 * SetUp builds the programs, parameters, declaration and buffers once; Bind hands the programs to
 * the device, and DrawIndexed issues ranges made by Range. Tests then read the recorded encoder
 * calls. TearDown unbinds the programs before freeing them, and only then lets the base fixture
 * finish.
 */
#pragma once
// The Metal device with a bound vertex and fragment program ("vert" reads position and colour,
// its one constant buffer holds the object-to-world and view-projection matrices), their vertex
// declaration (position float3 and colour in one 16-byte stream) and vertex and index buffers.
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalProgramTestSupport.h"

#include <algorithm>
#include <memory>

class MetalDrawing : public MetalDevice
{
  protected:
    void SetUp() override
    {
        MetalDevice::SetUp();
        // The device has to exist before the declaration and buffers below can be requested from
        // it.
        Create();
        vertex.reset(static_cast<GpuProgramMetal*>(
            CreateGpuProgramMetal(kMetalVertexProgramType, MakeHeadedMetalBlob(2, "vert", kMetalTestShaderSource))));
        fragment.reset(static_cast<GpuProgramMetal*>(
            CreateGpuProgramMetal(kMetalFragmentProgramType, MakeHeadedMetalBlob(2, "frag", kMetalTestShaderSource))));
        int32_t channelMap[kVertexChannelMapSize];
        // -1 marks a channel as unmapped. Only channels 0 and 3 get an entry, the same two that
        // the layout below fills.
        std::fill(std::begin(channelMap), std::end(channelMap), -1);
        channelMap[0] = 0;
        channelMap[3] = 3;
        // 9 is 1 + 8, so bits 0 and 3 are set, in step with the map.
        vertex->SetVertexChannels(9, channelMap);
        // 128 bytes hold two 4 x 4 float matrices of 64 bytes each, which puts the second one at
        // offset 64.
        const int32_t globals = vertexParameters.AddConstantBuffer("VGlobals", 128, 0, kConstantBufferBuiltin);
        vertexParameters.AddMatrixParam("vorun_ObjectToWorld", 0, 0, 0, 4, 4, globals, -1, nullptr);
        vertexParameters.AddMatrixParam("vorun_MatrixVP", 64, 0, 0, 4, 4, globals, -1, nullptr);
        vertexParameters.ComputeValuesSize();
        fragmentParameters.ComputeValuesSize();

        VertexChannelLayout layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        // Colour starts at byte 12, right behind three 4-byte floats. Its four components fill the
        // rest of the 16-byte stride used for the stream.
        layout.channels[3] = ChannelInfo{0, 12, 2, 4};
        declaration = device->GetVertexDeclaration(layout);
        vertexBuffer = device->CreateBuffer(Desc(256, kGfxBufferTargetVertex), nullptr, 0);
        // Two triangles share the edge between vertices 0 and 2. At 16 bytes per vertex, the
        // 256-byte buffer has room for 16 vertices.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        indexBuffer = device->CreateBuffer(Desc(sizeof(indices), kGfxBufferTargetIndex), indices, 0);
        stream = GfxVertexStream{vertexBuffer, 16, 0};
    }

    void TearDown() override
    {
        // The device may be missing if SetUp stopped early.
        if (device != nullptr)
        {
            device->DeleteBuffer(vertexBuffer);
            device->DeleteBuffer(indexBuffer);
            const GpuProgram* none[6] = {};
            const GpuProgramParameters* noParameters[6] = {};
            // Empty slots replace the bound programs, so the device no longer refers to them when
            // they are freed below.
            device->SetShadersThreadable(none, noParameters, nullptr);
        }
        vertex.reset();
        fragment.reset();
        MetalDevice::TearDown();
    }

    static GfxBufferDesc Desc(uint64_t size, int32_t target, int32_t id = 0)
    {
        GfxBufferDesc desc{};
        desc.size = size;
        desc.target = target;
        desc.bufferID = id;
        return desc;
    }

    void Bind()
    {
        // Slot 1 is the vertex stage and slot 2 the fragment stage; the remaining slots stay null.
        const GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get()};
        const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, &fragmentParameters};
        device->SetShadersThreadable(programs, parameters, nullptr);
    }

    static GfxDrawRange Range(int32_t topology, uint32_t count, int32_t baseVertex = 0, uint32_t instances = 1)
    {
        GfxDrawRange range{};
        range.topology = topology;
        // The count goes into both fields, so a range fits indexed and non-indexed draws alike.
        range.indexCount = count;
        range.vertexCount = count;
        range.baseVertex = baseVertex;
        range.instanceCount = instances;
        return range;
    }

    void DrawIndexed(const GfxDrawRange* ranges, int32_t count)
    {
        // The 2 is the index size in bytes and matches the uint16_t indices made in SetUp.
        device->DrawBuffers(indexBuffer, 2, &stream, 1, ranges, count, declaration);
    }

    // Without an encoder the count is 0, so a test can assert that nothing was drawn.
    int32_t Calls(const char* selector) { return Encoder() != nullptr ? Encoder()->CountCalls(selector) : 0; }

    std::unique_ptr<GpuProgramMetal> vertex;
    std::unique_ptr<GpuProgramMetal> fragment;
    GpuProgramParameters vertexParameters;
    GpuProgramParameters fragmentParameters;
    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    GfxVertexStream stream{};
};
