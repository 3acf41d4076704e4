#pragma once
// What CallLayerGLES last set in its context, so that asking again for the same binding or
// enable makes no GL call. Bit masks hold enables and attribute arrays so a check is one AND.
#include "Runtime/GfxDevice/opengles/GLObjectHandle.h"

#include <cstdint>

struct DeviceStencilStateGLES;

struct VertexAttribRecordGLES
{
    uint32_t buffer = 0;
    uint16_t format = 0;
    uint8_t components = 0;
    int32_t stride = 0;
    uintptr_t offset = 0;

    friend bool operator==(const VertexAttribRecordGLES&, const VertexAttribRecordGLES&) = default;
};

struct TextureUnitRecordGLES
{
    uint32_t name = 0;
    uint32_t target = 0;
    uint32_t sampler = 0;
};

struct StateCacheGLES
{
    static constexpr int32_t kGenericBufferSlots = 6;
    static constexpr int32_t kUniformBufferSlots = 64;
    static constexpr int32_t kTransformFeedbackSlots = 4;
    static constexpr int32_t kStorageBufferSlots = 24;
    static constexpr int32_t kAtomicCounterSlots = 8;
    static constexpr int32_t kVertexAttributes = 15;
    static constexpr int32_t kTextureUnits = 32;
    static constexpr uint32_t kNoBuffer = 0xFFFFFFFFu;

    uint32_t program = 0;
    uint32_t programHasTessellation = 0;
    // 0 draw, 1 read.
    GLObjectHandle framebuffers[2] = {kGLDefaultObjectHandle, kGLDefaultObjectHandle};
    // Indexed by buffer target kind: 0 element array, 1 array, 2 copy write, 3 copy read,
    // 4 dispatch indirect, 5 draw indirect.
    uint32_t genericBuffers[kGenericBufferSlots] = {kNoBuffer, kNoBuffer, kNoBuffer, kNoBuffer, kNoBuffer, kNoBuffer};
    uint32_t uniformBuffers[kUniformBufferSlots] = {};
    uint32_t transformFeedbackBuffers[kTransformFeedbackSlots] = {};
    uint32_t storageBuffers[kStorageBufferSlots] = {};
    uint32_t atomicCounterBuffers[kAtomicCounterSlots] = {};
    GLObjectHandle vertexArray = kGLDefaultObjectHandle;
    GLObjectHandle defaultVertexArray = kGLDefaultObjectHandle;
    VertexAttribRecordGLES attributes[kVertexAttributes];
    uint32_t enabledAttributes = 0;
    int32_t cullMode = 0;
    int32_t patchVertices = -1;
    const DeviceStencilStateGLES* stencilState = nullptr;
    int32_t stencilReference = 0;
    uint32_t enables = 0;
    uint8_t wireframe = 0;
    uint32_t clipDistances = 0;
    int32_t activeTextureUnit = -1;
    TextureUnitRecordGLES textureUnits[kTextureUnits];
};
