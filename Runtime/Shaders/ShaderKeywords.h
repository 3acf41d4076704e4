#pragma once
// The process-wide shader keyword table: each keyword name gets a dense, permanent index below
// 256 on its first registration; the built-in keywords come first and keep fixed indices. Any
// thread may register and look up names between start-up and shutdown.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// Indices of the built-in keywords, registered at start-up in this order.
enum BuiltinShaderKeyword : int32_t
{
    kShaderKeywordSpot = 0,
    kShaderKeywordDirectional = 1,
    kShaderKeywordDirectionalCookie = 2,
    kShaderKeywordPoint = 3,
    kShaderKeywordPointCookie = 4,
    kShaderKeywordShadowsDepth = 5,
    kShaderKeywordShadowsScreen = 6,
    kShaderKeywordShadowsCube = 7,
    kShaderKeywordShadowsSoft = 8,
    kShaderKeywordShadowsSplitSpheres = 9,
    kShaderKeywordShadowsSingleCascade = 10,
    kShaderKeywordLightmapOn = 11,
    kShaderKeywordDirLightmapCombined = 12,
    kShaderKeywordDynamicLightmapOn = 13,
    kShaderKeywordLightmapShadowMixing = 14,
    kShaderKeywordShadowsShadowmask = 15,
    kShaderKeywordLightprobeSH = 16,
    kShaderKeywordFogLinear = 17,
    kShaderKeywordFogExp = 18,
    kShaderKeywordFogExp2 = 19,
    kShaderKeywordEmission = 20,
    kShaderKeywordVertexLightOn = 21,
    kShaderKeywordSoftParticlesOn = 22,
    kShaderKeywordHDROn = 23,
    kShaderKeywordLodFadePercentage = 24,
    kShaderKeywordLodFadeCrossfade = 25,
    kShaderKeywordInstancingOn = 26,
    kShaderKeywordProceduralInstancingOn = 27,
    kShaderKeywordSinglePassStereo = 28,
    kShaderKeywordETC1ExternalAlpha = 29,
    kShaderKeywordStereoInstancingOn = 30,
    kShaderKeywordStereoMultiviewOn = 31,
    kShaderKeywordStereoCubemapRenderOn = 32,
    kShaderKeywordEditorVisualization = 33,
    kBuiltinShaderKeywordCount = 34,
};

namespace ShaderKeywords
{
void Initialize();
void Cleanup();
// The index of the name, registering it when new. When 256 names are registered already, a
// new name is not registered: the table's error is logged once and 255 returned.
int32_t GetOrCreateIndex(const char* name);
// Empty when no name has the index.
EngineString GetKeywordName(int32_t index);
} // namespace ShaderKeywords

// Clears the set, then enables every space-separated word of the text.
void ShaderKeywordSetFromString(const char* text, ShaderKeywordSet& set);
// The names of the enabled keywords, sorted byte-wise.
void ShaderKeywordSetToNames(const ShaderKeywordSet& set, dynamic_array<EngineString>& names);
// The sorted names joined by single spaces.
void ShaderKeywordSetToString(const ShaderKeywordSet& set, EngineString& result);
// Sorts a copy of the names and joins them by single spaces.
void JoinSortedKeywordNames(const dynamic_array<EngineString>& names, EngineString& result);
