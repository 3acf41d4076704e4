#pragma once
// PNG output for a Metal layer, one folder per screen like the GL layer's: every presented
// drawable texture of an 8-bit RGBA or BGRA format (70, 71, 80, 81) is read back and written as
// the writer's next frame; other formats are skipped. The writer is shared with the layer's
// present observer, which may run on the command buffers' completion thread, so writes are
// serialised.
#include "Platform/QuartzCore/CAMetalLayer.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"

#include <cstdint>
#include <memory>
#include <vector>

// The texture's pixels as RGBA8 bottom row first (what PNGFrameWriter takes); false for a format
// other than the four above.
bool ReadMetalTextureBottomUpRGBA(const MTLTexture& texture, std::vector<uint8_t>& bottomUpRGBA);

// Installs the layer's present observer writing into `writer` (replacing any observer).
void AttachMetalLayerFrameWriter(CAMetalLayer& layer, std::shared_ptr<PNGFrameWriter> writer);
