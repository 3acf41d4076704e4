/*
 * Turns built-in shader parameter names into indices within their kind, and indices back into
 * names. One flat list of names is cut into four ranges; each becomes a sorted table, to which
 * alternative spellings and array base names are added where the kind has them. Lookups by name
 * and element counts use these tables, which sit behind one global pointer and must be built
 * first. The reverse lookups read the flat list directly and work without them.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>

namespace
{
// The 170 built-in names: per-draw matrices 0-5, vectors 6-125, matrices 126-146, textures
// 147-169.
constexpr const char* kBuiltinNames[] = {"vorun_ObjectToWorld",
                                         "vorun_WorldToObject",
                                         "vorun_MatrixV",
                                         "vorun_MatrixInvV",
                                         "glstate_matrix_projection",
                                         "vorun_MatrixVP",
                                         "vorun_LightColor0",
                                         "vorun_LightColor1",
                                         "vorun_LightColor2",
                                         "vorun_LightColor3",
                                         "vorun_LightColor4",
                                         "vorun_LightColor5",
                                         "vorun_LightColor6",
                                         "vorun_LightColor7",
                                         "vorun_LightPosition0",
                                         "vorun_LightPosition1",
                                         "vorun_LightPosition2",
                                         "vorun_LightPosition3",
                                         "vorun_LightPosition4",
                                         "vorun_LightPosition5",
                                         "vorun_LightPosition6",
                                         "vorun_LightPosition7",
                                         "vorun_SpotDirection0",
                                         "vorun_SpotDirection1",
                                         "vorun_SpotDirection2",
                                         "vorun_SpotDirection3",
                                         "vorun_SpotDirection4",
                                         "vorun_SpotDirection5",
                                         "vorun_SpotDirection6",
                                         "vorun_SpotDirection7",
                                         "vorun_LightAtten0",
                                         "vorun_LightAtten1",
                                         "vorun_LightAtten2",
                                         "vorun_LightAtten3",
                                         "vorun_LightAtten4",
                                         "vorun_LightAtten5",
                                         "vorun_LightAtten6",
                                         "vorun_LightAtten7",
                                         "vorun_VertexLightParams",
                                         "glstate_lightmodel_ambient",
                                         "_WorldSpaceLightPos0",
                                         "_LightColor0",
                                         "_WorldSpaceCameraPos",
                                         "vorun_WorldTransformParams",
                                         "_ProjectionParams",
                                         "_ScreenParams",
                                         "_ZBufferParams",
                                         "vorun_OrthoParams",
                                         "_LightPositionRange",
                                         "_LightProjectionParams",
                                         "vorun_Ambient",
                                         "vorun_LightmapFade",
                                         "vorun_OcclusionMaskSelector",
                                         "vorun_ProbesOcclusion",
                                         "_ShadowOffsets0",
                                         "_ShadowOffsets1",
                                         "_ShadowOffsets2",
                                         "_ShadowOffsets3",
                                         "_LightShadowData",
                                         "vorun_LightShadowBias",
                                         "_LightSplitsNear",
                                         "_LightSplitsFar",
                                         "vorun_ShadowSplitSpheres0",
                                         "vorun_ShadowSplitSpheres1",
                                         "vorun_ShadowSplitSpheres2",
                                         "vorun_ShadowSplitSpheres3",
                                         "vorun_ShadowSplitSqRadii",
                                         "vorun_ShadowCascadeScales",
                                         "vorun_ShadowFadeCenterAndType",
                                         "vorun_ShadowColor",
                                         "vorun_LODFade",
                                         "vorun_LightmapST",
                                         "vorun_DynamicLightmapST",
                                         "vorun_SHAr",
                                         "vorun_SHAg",
                                         "vorun_SHAb",
                                         "vorun_SHBr",
                                         "vorun_SHBg",
                                         "vorun_SHBb",
                                         "vorun_SHC",
                                         "_Time",
                                         "_LastTime",
                                         "_SinTime",
                                         "_CosTime",
                                         "_PiTime",
                                         "vorun_DeltaTime",
                                         "vorun_4LightPosX0",
                                         "vorun_4LightPosY0",
                                         "vorun_4LightPosZ0",
                                         "vorun_4LightAtten0",
                                         "vorun_FogStart",
                                         "vorun_FogEnd",
                                         "vorun_FogDensity",
                                         "vorun_FogColor",
                                         "vorun_FogParams",
                                         "vorun_CameraWorldClipPlanes0",
                                         "vorun_CameraWorldClipPlanes1",
                                         "vorun_CameraWorldClipPlanes2",
                                         "vorun_CameraWorldClipPlanes3",
                                         "vorun_CameraWorldClipPlanes4",
                                         "vorun_CameraWorldClipPlanes5",
                                         "vorun_AmbientSky",
                                         "vorun_AmbientEquator",
                                         "vorun_AmbientGround",
                                         "vorun_IndirectSpecColor",
                                         "vorun_SpecCube0_HDR",
                                         "vorun_SpecCube0_BoxMax",
                                         "vorun_SpecCube0_BoxMin",
                                         "vorun_SpecCube0_ProbePosition",
                                         "vorun_SpecCube1_HDR",
                                         "vorun_SpecCube1_BoxMax",
                                         "vorun_SpecCube1_BoxMin",
                                         "vorun_SpecCube1_ProbePosition",
                                         "vorun_BillboardNormal",
                                         "vorun_BillboardTangent",
                                         "vorun_BillboardCameraParams",
                                         "vorun_ProbeVolumeMin",
                                         "vorun_ProbeVolumeSizeInv",
                                         "vorun_ProbeVolumeParams",
                                         "vorun_StereoEyeIndex",
                                         "vorun_LightIndicesOffsetAndCount",
                                         "vorun_4LightIndices0",
                                         "vorun_4LightIndices1",
                                         "vorun_ReflectionProbeIndicesOffsetAndCount",
                                         "vorun_MotionVectorsParams",
                                         "vorun_HalfStereoSeparation",
                                         "glstate_matrix_projection",
                                         "vorun_MatrixV",
                                         "vorun_MatrixInvV",
                                         "vorun_MatrixVP",
                                         "vorun_WorldToCamera",
                                         "vorun_CameraToWorld",
                                         "vorun_WorldToShadow0",
                                         "vorun_WorldToShadow1",
                                         "vorun_WorldToShadow2",
                                         "vorun_WorldToShadow3",
                                         "vorun_LightmapMatrix",
                                         "vorun_Projector",
                                         "vorun_ProjectorDistance",
                                         "vorun_ProjectorClip",
                                         "vorun_GUIClipTextureMatrix",
                                         "vorun_WorldToLight",
                                         "vorun_CameraProjection",
                                         "vorun_CameraInvProjection",
                                         "vorun_ProbeVolumeWorldToObject",
                                         "vorun_MatrixPreviousM",
                                         "vorun_MatrixPreviousMI",
                                         "white",
                                         "black",
                                         "red",
                                         "gray",
                                         "grey",
                                         "grayscaleRamp",
                                         "greyscaleRamp",
                                         "bump",
                                         "blackCube",
                                         "lightmap",
                                         "vorun_Lightmap",
                                         "vorun_LightmapInd",
                                         "vorun_ShadowMask",
                                         "vorun_DynamicLightmap",
                                         "vorun_DynamicDirectionality",
                                         "vorun_DynamicNormal",
                                         "_DitherMaskLOD",
                                         "_DitherMaskLOD2D",
                                         "vorun_RandomRotation16",
                                         "vorun_NHxRoughness",
                                         "vorun_SpecCube0",
                                         "vorun_SpecCube1",
                                         "vorun_ProbeVolumeSH"};
// The ranges below are plain offsets into the list, so a name added or dropped shifts all that
// follow it. This check catches a changed total, but not two names that have swapped places.
static_assert(sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]) == 170);

// Where each kind starts in the list. An index handed out is the position minus this start:
// _ProjectionParams is at 44, so its vector index is 38. Inserting a name means moving every later
// start, and the alias and array indices behind it.
constexpr int32_t kPerDrawFirst = 0;
constexpr int32_t kVectorFirst = 6;
constexpr int32_t kMatrixFirst = 126;
constexpr int32_t kTextureFirst = 147;

// A further name for an entry that the main list already holds. The index counts within the kind,
// not within the whole list.
struct NameAlias
{
    const char* name;
    int32_t index;
};
// The bare name of an array whose elements are listed one by one with a number at the end. It
// resolves to the first element and records how many follow on from there, that one included.
struct NameArray
{
    const char* name;
    int32_t firstIndex;
    uint16_t count;
};

// These belong to the per-draw table only; the shared matrix table does not know them.
constexpr NameAlias kPerDrawAliases[] = {{"_Object2World", 0}, {"_World2Object", 1}};
// Covers the first four lights of each group of eight. The groups start at 0, 8, 16 and 24, so the
// position of light 2 is 8 + 2 = 10.
constexpr NameAlias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},        {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},        {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},      {"glstate_light0_spotDirection", 16},
    {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18}, {"glstate_light3_spotDirection", 19},
    {"glstate_light0_attenuation", 24},   {"glstate_light1_attenuation", 25},   {"glstate_light2_attenuation", 26},
    {"glstate_light3_attenuation", 27}};
// The shadow matrices have two more spellings here, each with and without a number; the bare one
// and the one ending in 0 both mean index 6.
constexpr NameAlias kMatrixAliases[] = {
    {"_World2Shadow", 6},          {"_World2Shadow0", 6},      {"_World2Shadow1", 7},      {"_World2Shadow2", 8},
    {"_World2Shadow3", 9},         {"vorun_World2Shadow", 6},  {"vorun_World2Shadow0", 6}, {"vorun_World2Shadow1", 7},
    {"vorun_World2Shadow2", 8},    {"vorun_World2Shadow3", 9}, {"_WorldToCamera", 4},      {"_CameraToWorld", 5},
    {"_GUIClipTextureMatrix", 14}, {"_LightMatrix0", 15},      {"_Projector", 11},         {"_ProjectorDistance", 12},
    {"_ProjectorClip", 13}};
// The elements have to be consecutive in the main list: vorun_CameraWorldClipPlanes starts at 89
// with 6 elements and so takes up 89 to 94. Start and count must follow any change to that list.
constexpr NameArray kVectorArrays[] = {{"vorun_LightColor", 0, 8},
                                       {"vorun_LightPosition", 8, 8},
                                       {"vorun_SpotDirection", 16, 8},
                                       {"vorun_LightAtten", 24, 8},
                                       {"_ShadowOffsets", 48, 4},
                                       {"vorun_ShadowSplitSpheres", 56, 4},
                                       {"vorun_CameraWorldClipPlanes", 89, 6}};
// Only the primary spelling is needed here. The count is stored by index, so the aliases that lead
// to matrix 6 report 4 elements as well.
constexpr NameArray kMatrixArrays[] = {{"vorun_WorldToShadow", 6, 4}};

// The name points at a string literal, which lives as long as the program, so entries can be
// copied and sorted freely without owning any text.
struct NameEntry
{
    const char* name;
    int32_t index;
};

// Names of one kind, searchable by binary search. The order of calls matters: Fill sets the size
// and the primary names, the Add methods append to that, and Sort comes last, before the first
// Find.
struct NameTable
{
    dynamic_array<NameEntry> entries;
    // Indexed by parameter index and not by position in entries, so sorting the entries leaves it
    // valid. Stays empty for a table filled without counts.
    dynamic_array<uint16_t> elementCounts;

    // Takes count names from the main list, starting at firstName, and numbers them from zero. For
    // the shared matrices, name 126 becomes index 0 and name 146 becomes index 20.
    void Fill(int32_t firstName, int32_t count, bool withCounts)
    {
        entries.resize_uninitialized(count);
        for (int32_t i = 0; i < count; ++i)
            entries[i] = NameEntry{kBuiltinNames[firstName + i], i};
        if (withCounts)
        {
            elementCounts.resize_uninitialized(count);
            // Every parameter counts as a single element until AddArrays raises the first element
            // of an array.
            std::fill(elementCounts.begin(), elementCounts.end(), uint16_t(1));
        }
    }
    // The array is taken by reference so that its length N is deduced, and a longer alias list
    // needs no change here. Aliases leave the element counts alone.
    template <size_t N> void AddAliases(const NameAlias (&aliases)[N])
    {
        for (const NameAlias& alias : aliases)
            entries.push_back(NameEntry{alias.name, alias.index});
    }
    // Requires a table filled with counts, because it writes into elementCounts.
    template <size_t N> void AddArrays(const NameArray (&arrays)[N])
    {
        for (const NameArray& array : arrays)
        {
            entries.push_back(NameEntry{array.name, array.firstIndex});
            // Replaces the 1 at the first element only. As the count belongs to the index,
            // vorun_LightColor0 reports 8 just as vorun_LightColor does, while vorun_LightColor1
            // to vorun_LightColor7 keep 1.
            elementCounts[array.firstIndex] = array.count;
        }
    }
    // Orders by byte value, the same comparison Find searches with; the two must stay alike. A
    // name entered twice with different indices would resolve to either one, since std::sort does
    // not keep the order of equal elements.
    void Sort()
    {
        std::sort(entries.begin(), entries.end(),
                  [](const NameEntry& a, const NameEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    }
    // Binary search for an exact, case-sensitive match. The output is written only on success, so
    // a caller may preset it with a default.
    bool Find(const char* name, int32_t& outIndex) const
    {
        // strcmp must not be given null, so a null name counts as not found.
        if (name == nullptr)
            return false;
        const NameEntry* found =
            std::lower_bound(entries.begin(), entries.end(), name,
                             [](const NameEntry& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
        // lower_bound gives the first entry not less than the name, which need not be equal:
        // "whit" arrives at "white" and is rejected here. The end test comes first because a name
        // after the last entry leaves nothing to compare.
        if (found == entries.end() || std::strcmp(found->name, name) != 0)
            return false;
        outIndex = found->index;
        return true;
    }
};

// One table for each kind, kept apart because a name may occur in two of them with different
// indices: vorun_MatrixV is 2 per draw and 1 among the shared matrices.
struct BuiltinParamNameIndex
{
    NameTable perDraw;
    NameTable vectors;
    NameTable matrices;
    NameTable textures;
};

// Null means not built, and the finders then fail. No lock guards the pointer, so building and
// releasing must not overlap with a lookup on another thread.
BuiltinParamNameIndex* g_BuiltinParamNameIndex = nullptr;

// Built with the property names at start-up, before any name is resolved; freed at shutdown.
RegisterRuntimeInitializeAndCleanup g_BuiltinParamNameIndexRegistration([](void*) { BuildBuiltinParamNameIndex(); },
                                                                        [](void*) { ReleaseBuiltinParamNameIndex(); },
                                                                        0);

// The bounds are those of one kind and not of the whole list. Without them vector 120 would give
// the first matrix name, and texture 23 would read past the end of the list.
const char* NameInRange(int32_t index, int32_t count, int32_t firstName)
{
    return index >= 0 && index < count ? kBuiltinNames[firstName + index] : "<noninit>";
}
} // namespace

void BuildBuiltinParamNameIndex()
{
    // Makes repeated calls harmless: the tables in use stay where they are.
    if (g_BuiltinParamNameIndex != nullptr)
        return;
    g_BuiltinParamNameIndex = new BuiltinParamNameIndex();
    BuiltinParamNameIndex& index = *g_BuiltinParamNameIndex;

    // Six primary names and two aliases. No counts are kept, since this kind has no arrays.
    index.perDraw.Fill(kPerDrawFirst, kBuiltinPerDrawMatrixCount, false);
    index.perDraw.AddAliases(kPerDrawAliases);
    index.perDraw.Sort();

    // Ends with 143 entries: 120 primary names, 16 aliases and 7 array names. Counts are requested
    // here because AddArrays needs them.
    index.vectors.Fill(kVectorFirst, kBuiltinVectorCount, true);
    index.vectors.AddAliases(kVectorAliases);
    index.vectors.AddArrays(kVectorArrays);
    index.vectors.Sort();

    // Ends with 39 entries: 21 primary names, 17 aliases and one array name.
    index.matrices.Fill(kMatrixFirst, kBuiltinMatrixCount, true);
    index.matrices.AddAliases(kMatrixAliases);
    index.matrices.AddArrays(kMatrixArrays);
    index.matrices.Sort();

    // Textures have neither aliases nor arrays, so the primary names only need sorting.
    index.textures.Fill(kTextureFirst, kBuiltinTextureCount, false);
    index.textures.Sort();
}

void ReleaseBuiltinParamNameIndex()
{
    delete g_BuiltinParamNameIndex;
    // Clearing the pointer makes later lookups fail instead of reading freed tables, and lets the
    // index be built again. A second release then deletes null, which does nothing.
    g_BuiltinParamNameIndex = nullptr;
}

bool IsBuiltinParamNameIndexBuilt() { return g_BuiltinParamNameIndex != nullptr; }

// The index found here counts among the per-draw matrices and must not be used with the shared
// ones, whose numbering differs.
bool FindPerDrawBuiltinMatrix(const char* name, int32_t& outIndex)
{
    return g_BuiltinParamNameIndex != nullptr && g_BuiltinParamNameIndex->perDraw.Find(name, outIndex);
}

// Accepts primary names, aliases and bare array names alike. False covers an unknown name, a null
// name and an index not yet built, with outIndex unchanged in each case.
bool FindBuiltinVector(const char* name, int32_t& outIndex)
{
    return g_BuiltinParamNameIndex != nullptr && g_BuiltinParamNameIndex->vectors.Find(name, outIndex);
}

bool FindBuiltinMatrix(const char* name, int32_t& outIndex)
{
    return g_BuiltinParamNameIndex != nullptr && g_BuiltinParamNameIndex->matrices.Find(name, outIndex);
}

bool FindBuiltinTexture(const char* name, int32_t& outIndex)
{
    return g_BuiltinParamNameIndex != nullptr && g_BuiltinParamNameIndex->textures.Find(name, outIndex);
}

// Precondition: the name index is built and the argument is a vector index obtained from it.
// Unlike the finders, this does not test for either.
uint16_t GetBuiltinVectorElementCount(int32_t index) { return g_BuiltinParamNameIndex->vectors.elementCounts[index]; }

// Has the same preconditions as the vector version, for matrix indices.
uint16_t GetBuiltinMatrixElementCount(int32_t index) { return g_BuiltinParamNameIndex->matrices.elementCounts[index]; }

// Gives the name from the main list even if the index was found through an alias: looking up
// glstate_light2_position gives 10, and 10 gives back vorun_LightPosition2.
const char* GetBuiltinVectorName(int32_t index) { return NameInRange(index, kBuiltinVectorCount, kVectorFirst); }

const char* GetBuiltinMatrixName(int32_t index) { return NameInRange(index, kBuiltinMatrixCount, kMatrixFirst); }

// The returned text is a literal for valid and invalid indices alike, so the caller never frees it
// and it outlives the name index.
const char* GetBuiltinTextureName(int32_t index) { return NameInRange(index, kBuiltinTextureCount, kTextureFirst); }
