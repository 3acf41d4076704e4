/*
 * Keeps one default texture id and one default texture value per dimension code, plus a separate
 * shadow value, in file-level state. The setters and the ForWrite accessors fill these slots in
 * place, and the getters read the same storage. Codes are checked by assertion, with no fallback
 * value.
 */
#include "Runtime/Shaders/DefaultTextures.h"

#include "Runtime/Primitives/VorunAssert.h"

namespace
{
int32_t g_DefaultTextureIDs[kTextureDimensionCodeCount] = {};
// One initialiser per code: if kTextureDimensionCodeCount grows, add an entry here, or the new
// slot will not start from MakeEmptyTexEnv.
TexEnv g_DefaultTexEnvs[kTextureDimensionCodeCount] = {MakeEmptyTexEnv(), MakeEmptyTexEnv(), MakeEmptyTexEnv(),
                                                       MakeEmptyTexEnv(), MakeEmptyTexEnv(), MakeEmptyTexEnv(),
                                                       MakeEmptyTexEnv()};
TexEnv g_DefaultShadowTexEnv = MakeEmptyTexEnv();
} // namespace

TexEnv MakeEmptyTexEnv() { return TexEnv{0, 0, 1, 0, 0, -1, -1, -1, -1}; }

int32_t GetDefaultTextureID(int32_t dimension)
{
    VORUN_ASSERT(dimension >= 0 && dimension < kTextureDimensionCodeCount, "dimension code out of range");
    return g_DefaultTextureIDs[dimension];
}

void SetDefaultTextureID(int32_t dimension, int32_t textureID)
{
    VORUN_ASSERT(dimension >= 0 && dimension < kTextureDimensionCodeCount, "dimension code out of range");
    g_DefaultTextureIDs[dimension] = textureID;
}

const TexEnv& GetDefaultTexEnv(int32_t dimension, bool shadow)
{
    // Tested before the range check, so a shadow request ignores dimension altogether, even one
    // outside 0 to 6.
    if (shadow)
        return g_DefaultShadowTexEnv;
    VORUN_ASSERT(dimension >= 0 && dimension < kTextureDimensionCodeCount, "dimension code out of range");
    return g_DefaultTexEnvs[dimension];
}

TexEnv& GetDefaultTexEnvForWrite(int32_t dimension)
{
    VORUN_ASSERT(dimension >= 0 && dimension < kTextureDimensionCodeCount, "dimension code out of range");
    return g_DefaultTexEnvs[dimension];
}

TexEnv& GetDefaultShadowTexEnvForWrite() { return g_DefaultShadowTexEnv; }

void ClearDefaultTextures()
{
    for (int32_t i = 0; i < kTextureDimensionCodeCount; ++i)
    {
        g_DefaultTextureIDs[i] = 0;
        // Assigned in place, so references handed out earlier stay valid and now read the empty
        // value.
        g_DefaultTexEnvs[i] = MakeEmptyTexEnv();
    }
}
