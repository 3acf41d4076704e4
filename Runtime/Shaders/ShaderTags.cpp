/*
 * Turns tag strings into ids through one string table, where a new string's id is the number of
 * strings already held. Start-up fills the table in a fixed order and caches the ids of the
 * light-mode names, so finding a pass's light mode only compares integers. Start-up has to run
 * before any other call here that reaches the table.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/ShaderStringTable.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
// The position is the id, so the order must match ShaderTagWellKnownID.
constexpr const char* kWellKnownTags[kShaderTagWellKnownCount] = {
    "<invalid>",     "LIGHTMODE",      "SHADOWCASTER",         "SHADOWCOLLECTOR",
    "Vertex",        "VertexLM",       "VertexLMRGBM",         "true",
    "QUEUE",         "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR",
    "SHADOWSUPPORT", "PASSFLAGS",      "RenderType",           "DisableBatching",
    "LodFading",     "RenderPipeline",
};

// The position is the light-mode index, not the tag id. SHADOWCASTER and SHADOWCOLLECTOR are
// already registered above and keep ids 2 and 3, so DEFERRED, index 10, gets id 26.
constexpr const char* kLightModeNames[kShaderLightModeCount] = {
    "ALWAYS",     "VERTEX",      "VERTEXLM",      "VERTEXLMRGBM",  "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL",  "SHADOWCASTER",  "SHADOWCOLLECTOR",
    "DEFERRED",   "META",        "MOTIONVECTORS", "NEVEREXECUTED", "SRPDEFAULTUNLIT",
};

constinit ShaderStringTable g_TagNameToID;
// Written once at start-up, read without the lock afterwards.
int32_t g_LightModeTagIDs[kShaderLightModeCount] = {};

RegisterRuntimeInitializeAndCleanup g_ShaderTagsRegistration([](void*) { InitializeShaderTags(); },
                                                             [](void*) { CleanupShaderTags(); }, -100);
} // namespace

void InitializeShaderTags()
{
    // A repeated call keeps the existing table and its ids.
    if (g_TagNameToID.Exists())
        return;
    g_TagNameToID.Create();
    for (int32_t i = 0; i < kShaderTagWellKnownCount; ++i)
    {
        const int32_t id =
            g_TagNameToID.FindOrInsert(kWellKnownTags[i], [](int32_t count, const char*) { return count; });
        VORUN_ASSERT(id == i, "well-known tags are registered first");
        (void)id;
    }
    for (int32_t i = 0; i < kShaderLightModeCount; ++i)
        g_LightModeTagIDs[i] = ShaderTagNameToID(kLightModeNames[i]);
}

void CleanupShaderTags() { g_TagNameToID.Destroy(); }

int32_t ShaderTagNameToID(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return kShaderTagInvalid;
    return g_TagNameToID.FindOrInsert(name, [](int32_t count, const char*) { return count; });
}

EngineString ShaderTagIDToName(int32_t id)
{
    if (id == kShaderTagInvalid)
        return EngineString();
    // The pointer stays valid after the read lock is released, because stored strings are freed
    // only when the table is destroyed.
    const char* found = nullptr;
    g_TagNameToID.ForEach(
        [id, &found](const char* text, int32_t textID)
        {
            // ForEach cannot stop early, so the visitor ignores everything after the match.
            if (found == nullptr && textID == id)
                found = text;
        });
    return EngineString(found != nullptr ? found : "<unknown tag>");
}

int32_t GetPassLightModeIndex(const ShaderTagMap& tags, int32_t defaultIndex)
{
    const auto lightMode = tags.find(kShaderTagLightMode);
    if (lightMode == tags.end())
        return defaultIndex;
    // FORWARDBASE has tag id 22, found at index 4.
    for (int32_t i = 0; i < kShaderLightModeCount; ++i)
    {
        if (g_LightModeTagIDs[i] == lightMode->second)
            return i;
    }
    return kShaderLightModeNeverExecuted;
}

// The index is not checked and must lie in 0 to 14.
int32_t GetLightModeTagID(int32_t lightModeIndex) { return g_LightModeTagIDs[lightModeIndex]; }
