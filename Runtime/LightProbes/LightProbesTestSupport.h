#pragma once
// Test helper: a light-probe set of one inner cell whose blends are easy to compute by hand.
#include "Runtime/LightProbes/LightProbes.h"

namespace LightProbesTestSupport
{
// Probes (1, 0, 0), (0, 1, 0), (0, 0, 1) and the origin in one cell: probe i has a red constant
// term of i + 1 and an occlusion of (i + 1) / 8 in shadow-mask channel 1 (for light 0). At a
// point p inside the cell the red constant blends to RedAt(p) and the occlusion to RedAt(p) / 8.
inline void FillUnitCell(LightProbes& probes)
{
    LightProbeData& data = probes.GetMutableData();
    Tetrahedron cell;
    for (int32_t i = 0; i < 4; ++i)
    {
        data.m_Positions.push_back(i < 3 ? Vector3f(i == 0, i == 1, i == 2) : Vector3f(0.0f, 0.0f, 0.0f));
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0.0f, 0.0f, 1.0f));
        SphericalHarmonicsL2 sh{};
        sh.GetCoefficient(0, 0) = float(i + 1);
        probes.GetMutableBakedCoefficients().push_back(sh);
        LightProbeOcclusion occlusion;
        occlusion.probeOcclusionLightIndex[0] = 0;
        occlusion.occlusion[0] = float(i + 1) / 8.0f;
        occlusion.occlusionMaskChannel[0] = 1;
        probes.GetMutableBakedLightOcclusion().push_back(occlusion);
        cell.indices[i] = i;
        cell.neighbors[i] = 0;
    }
    for (int32_t i = 0; i < 3; ++i)
        cell.matrix.Get(i, i) = 1.0f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
}

// Corner weights x, y, z and 1 - x - y - z.
inline float RedAt(const Vector3f& p) { return p.x * 1.0f + p.y * 2.0f + p.z * 3.0f + (1.0f - p.x - p.y - p.z) * 4.0f; }
} // namespace LightProbesTestSupport
