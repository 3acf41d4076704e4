#pragma once
// A texture cache of either rendering API and a texture made in one: the OpenGL ES or the Metal
// kind, by the API selected when the cache was made; empty when none could be made.
#include "Platform/CoreVideo/CVMetalTextureCache.h"
#include "Platform/CoreVideo/CVOpenGLESTextureCache.h"

#include <variant>

using CVTextureCacheRef = std::variant<std::monostate, CVOpenGLESTextureCacheRef, CVMetalTextureCacheRef>;
using CVTextureRef = std::variant<std::monostate, CVOpenGLESTextureRef, CVMetalTextureRef>;
inline bool HasCVTextureCache(const CVTextureCacheRef& cache) { return !std::holds_alternative<std::monostate>(cache); }
