#pragma once
// A shader property name resolved once to a small id, so the per-draw code compares integers.
// Ids are handed out in registration order from 0; the same text always gives the same id.
// Main thread only.
#include <cstdint>

struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    void Init(const char* name);
    bool IsValid() const { return index >= 0; }
    // The registered text; "" for an unset name.
    const char* GetName() const;
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
};

// The global texture properties that shaders read when no material sets them.
// Textures are given by their device texture id.
void SetGlobalTexture(FastPropertyName name, int32_t textureID);
// 0 when the property was never set.
int32_t GetGlobalTexture(FastPropertyName name);
