// The light probes' stored form (class "LightProbes"), their registration, and the check of the
// stored cells against the arrays they index.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>

namespace
{
// A fixed array of four as a "staticvector": written with the count 4; a read keeps the first four
// stored elements (reading past the others) and leaves entries the data lacks unchanged.
template <typename T, typename TransferFunction>
void TransferStaticVector(TransferFunction& transfer, const char* name, T (&values)[4])
{
    // The temporary array starts with the current four values. A write therefore stores exactly
    // those four, and the same call serves both directions.
    dynamic_array<T> stored(kMemTempAlloc);
    stored.assign(values, values + 4);
    // On false nothing is copied back, so the caller's array keeps what it held.
    if (!transfer.TransferContainer(name, CommonStringTable::Name("staticvector"), stored))
        return;
    // The bound covers both mismatches. With seven stored elements min(7, 4) copies four; with two
    // it copies two, and values[2] and values[3] stay as they were. Writers compile no copy at
    // all.
    if constexpr (TransferFunction::IsReading())
        std::copy_n(stored.begin(), std::min<size_t>(stored.size(), 4), values);
}

// The alignment step belongs to the stored layout. Reads and writes run through this same
// template, so both take the step at the same place, after the last element. Adding or dropping it
// for one container would move whatever follows that container in the data.
template <typename TransferFunction, typename Container>
void TransferAligned(TransferFunction& transfer, const char* name, Container& container)
{
    transfer.Transfer(name, container);
    transfer.Align();
}
} // namespace

// A matrix is stored as twelve separately named floats. Each goes through Get(row, column), so the
// stored order does not depend on how the matrix lies in memory.
template <> struct SerializeTraits<Matrix3x4f>
{
    static const char* GetTypeString() { return "Matrix3x4f"; }
    template <typename TransferFunction> static void Transfer(Matrix3x4f& value, TransferFunction& transfer)
    {
        static constexpr const char* kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                                   "e12", "e13", "e20", "e21", "e22", "e23"};
        // The order is row by row, with the name found at row * 4 + column. Row 2, column 1 gives
        // 9, which is "e21". The name table and these loops have to change together.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(kNames[row * 4 + column], value.Get(row, column));
    }
};

// The four probe indices come first, then the four neighbours, then the matrix. Each array element
// is a field of its own whose name includes the brackets, so no element count is stored for either
// array.
template <> struct SerializeTraits<Tetrahedron>
{
    static const char* GetTypeString() { return "Tetrahedron"; }
    template <typename TransferFunction> static void Transfer(Tetrahedron& value, TransferFunction& transfer)
    {
        static constexpr const char* kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static constexpr const char* kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]",
                                                          "neighbors[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(kIndexNames[i], value.indices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(kNeighborNames[i], value.neighbors[i]);
        transfer.Transfer("matrix", value.matrix);
    }
};

template <> struct SerializeTraits<ProbeSetTetrahedralization>
{
    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template <typename TransferFunction>
    static void Transfer(ProbeSetTetrahedralization& value, TransferFunction& transfer)
    {
        // Both arrays are variable in length and each is followed by its own alignment, so the
        // hull rays start aligned whatever the number of tetrahedra.
        TransferAligned(transfer, "m_Tetrahedra", value.m_Tetrahedra);
        TransferAligned(transfer, "m_HullRays", value.m_HullRays);
    }
};

template <> struct SerializeTraits<ProbeSetIndex>
{
    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template <typename TransferFunction> static void Transfer(ProbeSetIndex& value, TransferFunction& transfer)
    {
        transfer.Transfer("m_Hash", value.m_Hash);
        transfer.Transfer("m_Offset", value.m_Offset);
        transfer.Transfer("m_Size", value.m_Size);
    }
};

template <> struct SerializeTraits<ProbeSetHashValue>
{
    // The type name and the two field names are those of a generic pair, so the struct's own name
    // does not appear in the stored form.
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> static void Transfer(ProbeSetHashValue& value, TransferFunction& transfer)
    {
        transfer.Transfer("first", value.first);
        transfer.Transfer("second", value.second);
    }
};

template <> struct SerializeTraits<LightProbeData>
{
    static const char* GetTypeString() { return "LightProbeData"; }
    template <typename TransferFunction> static void Transfer(LightProbeData& value, TransferFunction& transfer)
    {
        transfer.Transfer("m_Tetrahedralization", value.m_Tetrahedralization);
        TransferAligned(transfer, "m_ProbeSets", value.m_ProbeSets);
        TransferAligned(transfer, "m_Positions", value.m_Positions);
        // The map is passed with the type name "map" and, unlike the two arrays before it, gets no
        // alignment step afterwards.
        transfer.TransferContainer("m_NonTetrahedralizedProbeSetIndexMap", CommonStringTable::Name("map"),
                                   value.m_NonTetrahedralizedProbeSetIndexMap);
    }
};

template <> struct SerializeTraits<SphericalHarmonicsL2>
{
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template <typename TransferFunction> static void Transfer(SphericalHarmonicsL2& value, TransferFunction& transfer)
    {
        // Single-digit indices are padded with a space, as in "sh[ 0]", and the padding is part of
        // the field name. The table is sized by kFloatCount: a smaller constant would not compile
        // against these 27 names, while a larger one would leave null names at the end.
        static constexpr const char* kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(kNames[i], value.sh[i]);
    }
};

template <> struct SerializeTraits<LightProbeOcclusion>
{
    static const char* GetTypeString() { return "LightProbeOcclusion"; }
    template <typename TransferFunction> static void Transfer(LightProbeOcclusion& value, TransferFunction& transfer)
    {
        // These three members are fixed arrays of four, so they go through TransferStaticVector,
        // which keeps a read within their bounds even if the data holds a longer list.
        TransferStaticVector(transfer, "m_ProbeOcclusionLightIndex", value.probeOcclusionLightIndex);
        TransferStaticVector(transfer, "m_Occlusion", value.occlusion);
        TransferStaticVector(transfer, "m_OcclusionMaskChannel", value.occlusionMaskChannel);
    }
};

// One template defines the layout for each kind of transfer. A remapping transfer visits none of
// the fields, and the check of the cells runs on reads alone, once all fields are in.
template <typename TransferFunction> void TransferLightProbesLayout(LightProbes& probes, TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapping())
    {
        transfer.Transfer("m_Data", probes.m_Data);
        TransferAligned(transfer, "m_BakedCoefficients", probes.m_BakedCoefficients);
        TransferAligned(transfer, "m_BakedLightOcclusion", probes.m_BakedLightOcclusion);
        // The walk through the cells trusts their indices; stored files are outside data.
        if (TransferFunction::IsReading() && !HasConsistentCells(probes.m_Data))
        {
            ErrorStringObject(FormatString("The light probes '%s' have cells that name probes, hull rays or "
                                           "neighbours out of range; they are used without cells.",
                                           probes.GetName())
                                  .c_str(),
                              probes.GetInstanceID());
            // Only the tetrahedra are dropped; positions, probe sets, hull rays and coefficients
            // stay as read. The hasData query registered below then answers false for this object,
            // because it looks at this array.
            probes.m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
        }
    }
    // This comes after the check, so callbacks triggered by a read find the cells already
    // validated or cleared. It stands outside the condition and runs for writes and remapping too.
    GlobalCallbacks::Get().lightProbesUpdated.Invoke();
}

IMPLEMENT_OBJECT_CLASS(LightProbes, NamedObject, "Core", LightProbes::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(LightProbes, NamedObject, TransferLightProbesLayout)

void RegisterLightProbesClasses(TypeRegistry& registry)
{
    // The class is registered first, then LightmapSettings receives two functions that take a
    // plain Object and find out for themselves whether it is a LightProbes.
    REGISTER_CLASS(LightProbes);
    LightmapSettings::LightProbesQueries queries;
    queries.probeCount = [](const Object& object)
    {
        // A pointer cast gives null for an object of another class, where a reference cast would
        // throw, so such an object simply counts as having no probes.
        const LightProbes* probes = dynamic_cast<const LightProbes*>(&object);
        return probes != nullptr ? probes->GetProbeCount() : 0;
    };
    queries.hasData = [](const Object& object)
    {
        const LightProbes* probes = dynamic_cast<const LightProbes*>(&object);
        // Having data means having cells: probes whose tetrahedra are empty answer false here even
        // if they hold positions and coefficients.
        return probes != nullptr && !probes->GetData().m_Tetrahedralization.m_Tetrahedra.empty();
    };
    LightmapSettings::SetLightProbesQueries(queries);
}
