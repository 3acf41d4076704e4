#pragma once
// The cells of a light-probe set: the Delaunay tetrahedra of the probe positions (Qhull), one
// outer cell per hull triangle extruded along the corners' hull rays, the neighbour of every
// cell across each face, and each cell's matrix as the interpolation walk reads it. Any thread;
// each call runs its own Qhull instance.
#include "Runtime/LightProbes/LightProbes.h"

#include <string>

// Fills cells and hull rays from positions (the arrays' previous content is replaced). False with
// a message when a position is not finite, when the positions span no volume (fewer than four, all
// on one plane), when Qhull fails, or when a tetrahedron comes out flat.
bool TetrahedralizeProbes(const dynamic_array<Vector3f>& positions, ProbeSetTetrahedralization& out,
                          std::string& error);
