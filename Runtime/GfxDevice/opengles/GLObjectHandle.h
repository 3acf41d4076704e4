#pragma once
// A GL object name that is valid only in the context that made it (framebuffers and vertex
// arrays are not shared between contexts).
#include "Platform/EGL/EGLContextGL.h"

#include <cstdint>

struct GLObjectHandle
{
    uint32_t name = 0xFFFFFFFFu;
    uint64_t context = kEGLNoContextId;

    friend bool operator==(const GLObjectHandle&, const GLObjectHandle&) = default;
};

// No object: what a deleted handle becomes, and what the state cache stores to force a bind.
constexpr GLObjectHandle kGLUnsetHandle{0xFFFFFFFFu, kEGLNoContextId};
// The default framebuffer (or vertex array), which belongs to no particular context.
constexpr GLObjectHandle kGLDefaultObjectHandle{0, ~0ull};
// What a name of another context is bound as: never a valid name.
constexpr uint32_t kGLForeignObjectName = 0xFFFFFFFFu;
