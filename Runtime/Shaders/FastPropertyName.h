#pragma once
// A shader property name resolved once to a 32-bit id, so per-draw code compares integers.
// The top two bits of a resolved id say what it is: 00 a name of the process-wide name list
// (the low 30 bits are its position; 0 is the empty name), 01, 10 and 11 the graphics device's
// built-in vector, matrix and texture parameters (the low 30 bits index their tables). -1 is
// "<noninit>". Ids never change while the runtime runs. Init, GetName and the hash look-up may
// run on any thread once the runtime has started; requests made by static initialisers before
// then are queued and resolved at start-up, in request order.
#include <cstdint>

struct FastPropertyName
{
    static constexpr int32_t kBuiltinVectorTag = 0x40000000;
    static constexpr int32_t kBuiltinMatrixTag = int32_t(0x80000000u);
    static constexpr int32_t kBuiltinTextureTag = int32_t(0xC0000000u);
    static constexpr int32_t kTagMask = int32_t(0xC0000000u);

    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Before start-up, name must stay valid until then (static strings).
    void Init(const char* name);
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (index & kTagMask) != 0; }
    // Valid until shutdown; "<noninit>" for -1 and for ids never handed out.
    const char* GetName() const;
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
};

// Start-up and shutdown of the name table; registered with the runtime's start-up registry.
void InitializeFastPropertyNames();
void CleanupFastPropertyNames();

// The 28-bit hash material animation bindings store: zlib's CRC-32 of the name AND 0x0FFFFFFF.
uint32_t GetPropertyNameHash(const char* name);
// The id of a registered name with that hash, -1 when none; when names share the hash, the
// later name in strcmp order.
void FindPropertyByNameHash(uint32_t hash, FastPropertyName& result);
