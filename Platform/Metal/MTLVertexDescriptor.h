/*
 * Describes how vertex data is laid out, as plain values in fixed-size arrays that exist in full
 * from construction. An attribute names its buffer by index, and the layout entry at that index
 * says how far and how often to advance, so reading one attribute takes both tables. Nothing here
 * checks that the two agree; users of the descriptor have to.
 */
#pragma once
// The vertex layout of a render pipeline: attributes (format, offset, buffer index) and buffer
// layouts (stride, step function and rate), each indexed as Metal indexes them. Entries never set
// keep format 0 (invalid) and stride 0, as the platform's descriptor reports them.
#include "Platform/Metal/MetalObject.h"

#include <array>

// The values have gaps (39 is followed by 45, and 47, 48, 51 and 52 are unused), so a table
// indexed by format needs room for them and a range test alone does not prove a value valid.
enum MTLVertexFormat : uint32_t
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar2 = 1,
    MTLVertexFormatUChar3 = 2,
    MTLVertexFormatUChar4 = 3,
    MTLVertexFormatChar2 = 4,
    MTLVertexFormatChar3 = 5,
    MTLVertexFormatChar4 = 6,
    MTLVertexFormatUChar2Normalized = 7,
    MTLVertexFormatUChar3Normalized = 8,
    MTLVertexFormatUChar4Normalized = 9,
    MTLVertexFormatChar2Normalized = 10,
    MTLVertexFormatChar3Normalized = 11,
    MTLVertexFormatChar4Normalized = 12,
    MTLVertexFormatUShort2 = 13,
    MTLVertexFormatUShort3 = 14,
    MTLVertexFormatUShort4 = 15,
    MTLVertexFormatShort2 = 16,
    MTLVertexFormatShort3 = 17,
    MTLVertexFormatShort4 = 18,
    MTLVertexFormatUShort2Normalized = 19,
    MTLVertexFormatUShort3Normalized = 20,
    MTLVertexFormatUShort4Normalized = 21,
    MTLVertexFormatShort2Normalized = 22,
    MTLVertexFormatShort3Normalized = 23,
    MTLVertexFormatShort4Normalized = 24,
    MTLVertexFormatHalf2 = 25,
    MTLVertexFormatHalf3 = 26,
    MTLVertexFormatHalf4 = 27,
    MTLVertexFormatFloat = 28,
    MTLVertexFormatFloat2 = 29,
    MTLVertexFormatFloat3 = 30,
    MTLVertexFormatFloat4 = 31,
    MTLVertexFormatInt = 32,
    MTLVertexFormatInt2 = 33,
    MTLVertexFormatInt3 = 34,
    MTLVertexFormatInt4 = 35,
    MTLVertexFormatUInt = 36,
    MTLVertexFormatUInt2 = 37,
    MTLVertexFormatUInt3 = 38,
    MTLVertexFormatUInt4 = 39,
    MTLVertexFormatUChar = 45,
    MTLVertexFormatChar = 46,
    MTLVertexFormatUShort = 49,
    MTLVertexFormatShort = 50,
    MTLVertexFormatHalf = 53,
};

enum MTLVertexStepFunction : uint32_t
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
    MTLVertexStepFunctionPerInstance = 2,
    MTLVertexStepFunctionPerPatch = 3,
    MTLVertexStepFunctionPerPatchControlPoint = 4,
};

// The offset counts from the start of one vertex's data in the buffer, not from the start of the
// buffer.
struct MTLVertexAttributeDescriptor
{
    MTLVertexFormat format = MTLVertexFormatInvalid;
    uint64_t offset = 0;
    uint64_t bufferIndex = 0;
};

// By default the data advances once per vertex.
struct MTLVertexBufferLayoutDescriptor
{
    uint64_t stride = 0;
    MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
    uint64_t stepRate = 1;
};

// An index into either array must be below 31, as std::array does not check operator[].
class MTLVertexDescriptor : public MetalObject
{
  public:
    static constexpr int kMaxAttributes = 31;
    static constexpr int kMaxBufferLayouts = 31;

    static MetalRef<MTLVertexDescriptor> vertexDescriptor() { return MetalNew<MTLVertexDescriptor>(); }

    // The empty braces still apply the member defaults, so an untouched layout has step rate 1,
    // not 0.
    std::array<MTLVertexAttributeDescriptor, kMaxAttributes> attributes{};
    std::array<MTLVertexBufferLayoutDescriptor, kMaxBufferLayouts> layouts{};
};
