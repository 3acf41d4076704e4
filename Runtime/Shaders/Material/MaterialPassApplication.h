#pragma once
// Applying a shader pass for a material's shared data, with the material's keywords merged into
// the pass context for the duration of the call.
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"

class Shader;
struct ShaderPassContext;
class SharedMaterialData;

// Applies the pass with the block's state hash and property sheet while the context holds its own
// keywords and the block's; the context's keywords are restored afterwards, also when the call
// unwinds. output, when given, receives the six chosen variants; grabs, when given, are the render
// loop's prepared grab passes. Returns what the pass application returns.
int32_t ApplyPassWithMaterialKeywords(const SharedMaterialData& block, ShaderPassContext& passContext, Shader* shader,
                                      Qarn::Pass& pass, int32_t passIndex,
                                      Qarn::SubProgram* output[Qarn::kPassStageCount] = nullptr,
                                      GrabTextureMap* grabs = nullptr);
