#pragma once
// The Metal device's mappings from the engine's texture and render-texture formats to Metal pixel
// formats, its depth and stencil formats, and the block width copies need. Constant tables.
#include "Platform/Metal/MTLPixelFormat.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"

// The Metal format of a texture format; `dataFormat` receives the format in which the pixel data
// must be supplied (the input unless Metal has no equivalent). 0 for unmapped codes.
MTLPixelFormat TextureFormatToMetal(TextureFormat format, bool sRGB, TextureFormat& dataFormat);
MTLPixelFormat RenderTextureFormatToMetal(int32_t format, bool sRGB);
// Depth kind 0 none, 1 depth, 2 depth and stencil.
MTLPixelFormat DepthPixelFormat(int32_t depthKind);
MTLPixelFormat StencilPixelFormat(int32_t depthKind);
uint32_t MetalFormatBlockWidth(MTLPixelFormat format);
// Formats pipelines can blend into.
bool IsMetalFormatBlendable(MTLPixelFormat format);
// Formats a copy draw can write: the blendable ones and four integer and float formats.
bool IsMetalFormatCopyRenderable(MTLPixelFormat format);
// The PVRTC formats (160 to 167), which copies take only whole.
bool IsMetalFormatPVRTC(MTLPixelFormat format);
// The texture format pixels of a Metal format are read back in (and plug-ins are told): RGBA32
// for 70 and 71, RGBAHalf for 115, RGBAFloat for 125, BGRA32 otherwise.
TextureFormat MetalReadbackFormat(MTLPixelFormat format);
