#pragma once
// Shader tag ids: every tag name and value string of subshaders and passes is turned into a
// small integer by one process-wide registry (case-sensitive; dense from 0 in registration
// order), so runtime code compares integers. Any thread may register and look up strings while
// the registry exists (start-up to shutdown of the shader unit).
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>

// The strings registered first at start-up, so their ids are the same on every run.
enum ShaderTagWellKnownID : int32_t
{
    kShaderTagInvalid = 0, // "<invalid>"; also the id of the empty string
    kShaderTagLightMode = 1,
    kShaderTagShadowCaster = 2,
    kShaderTagShadowCollector = 3,
    kShaderTagVertex = 4,
    kShaderTagVertexLM = 5,
    kShaderTagVertexLMRGBM = 6,
    kShaderTagTrue = 7,
    kShaderTagQueue = 8,
    kShaderTagRequireOptions = 9,
    kShaderTagForceNoShadowCasting = 10,
    kShaderTagIgnoreProjector = 11,
    kShaderTagShadowSupport = 12,
    kShaderTagPassFlags = 13,
    kShaderTagRenderType = 14,
    kShaderTagDisableBatching = 15,
    kShaderTagLodFading = 16,
    kShaderTagRenderPipeline = 17,
    kShaderTagWellKnownCount = 18,
};

// Light-mode indices of passes, in the order their names are registered after the table above.
enum ShaderLightMode : int32_t
{
    kShaderLightModeAlways = 0,
    kShaderLightModeShadowCaster = 8,
    kShaderLightModeShadowCollector = 9,
    kShaderLightModeDeferred = 10,
    kShaderLightModeNeverExecuted = 13,
    kShaderLightModeCount = 15,
};

// The tags of one subshader or pass: tag-name id to tag-value id.
using ShaderTagMap = std::map<int32_t, int32_t>;

void InitializeShaderTags();
void CleanupShaderTags();

// Registers the string when new; the empty string gives 0 and is never registered.
int32_t ShaderTagNameToID(const char* name);
// Empty for 0; "<unknown tag>" for an id no string has.
EngineString ShaderTagIDToName(int32_t id);
// The light-mode index of the pass's LIGHTMODE value: defaultIndex without one, 13
// (NEVEREXECUTED) for a value that is no light-mode name (matched exactly, by id).
int32_t GetPassLightModeIndex(const ShaderTagMap& tags, int32_t defaultIndex);
// The tag id of a light-mode index's name.
int32_t GetLightModeTagID(int32_t lightModeIndex);
