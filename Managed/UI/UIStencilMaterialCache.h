#pragma once
// VorunEngine.UI.StencilMaterialCache: shared, reference-counted stencil copies of materials for
// masks and the graphics inside them. One copy per base material and settings; the last release
// destroys it. The UI shaders read the settings from six integer properties. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
// The property and keyword names of the UI shaders.
inline constexpr char kStencilRefProperty[] = "_StencilRef";
inline constexpr char kStencilOpProperty[] = "_StencilOp";
inline constexpr char kStencilCompareProperty[] = "_StencilCompare";
inline constexpr char kStencilReadMaskProperty[] = "_StencilReadMask";
inline constexpr char kStencilWriteMaskProperty[] = "_StencilWriteMask";
inline constexpr char kColorWriteMaskProperty[] = "_ColorWriteMask";
inline constexpr char kUseAlphaClipProperty[] = "_UseAlphaClip";
inline constexpr char kAlphaClipKeyword[] = "VORUN_UI_ALPHA_CLIP";

// The engine's stencil state numbering.
inline constexpr int32_t kStencilKeep = 0;
inline constexpr int32_t kStencilZero = 1;
inline constexpr int32_t kStencilReplace = 2;
inline constexpr int32_t kCompareEqual = 3;
inline constexpr int32_t kCompareAlways = 8;
inline constexpr int32_t kColorWriteAll = 15;

struct StencilCacheEntry : System::Object
{
    Material* baseMaterial;
    Material* stencilMaterial;
    int32_t refCount;
    int32_t stencilRef;
    int32_t stencilOp;
    int32_t stencilCompare;
    int32_t readMask;
    int32_t writeMask;
    bool alphaClip;
    int32_t colorMask;

    void Construct() {}
};

struct StencilMaterialCache : System::Object
{
    using Entries = System::Collections::Generic::List<StencilCacheEntry*>;

    // Made by the class constructor.
    static inline Entries* entries = nullptr;
    static void StaticConstruct();

    // The older form: refused, always null.
    static Material* Acquire(Material* baseMaterial, int32_t stencilId)
    {
        (void)baseMaterial;
        (void)stencilId;
        return nullptr;
    }
    // Read and write masks 255.
    static Material* Acquire(Material* baseMaterial, int32_t stencilRef, int32_t stencilOp, int32_t stencilCompare,
                             int32_t colorMask);
    // The base itself when no stencil work is asked for, when it is missing, or (with a warning)
    // when its shader lacks a stencil property.
    static Material* Acquire(Material* baseMaterial, int32_t stencilRef, int32_t stencilOp, int32_t stencilCompare,
                             int32_t colorMask, int32_t readMask, int32_t writeMask);
    // One reference back; the copy is destroyed at the last.
    static void Release(Material* customMat);
    static void ReleaseAll();

    // Internal steps, registered as private members.
    static bool HasStencilProperties(Material* baseMaterial);
    static void NameCopy(StencilCacheEntry* entry);
};
} // namespace Managed::VorunEngine::UI
