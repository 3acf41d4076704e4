#pragma once
// The built-in resource file's smooth primitives in the description's "mesh" form, with normals,
// tangents and texture coordinates, every triangle front-facing from outside:
#include <string>

// A sphere of radius 0.5 around the origin, 24 segments around and 16 from pole to pole.
std::string BuiltinSphereMeshJson();
// A cylinder of radius 0.5 along Y from -1 to 1, 24 segments around, with flat caps.
std::string BuiltinCylinderMeshJson();
// A capsule of radius 0.5 along Y from -1 to 1: two half spheres joined by a cylinder.
std::string BuiltinCapsuleMeshJson();
// A 10 x 10 square in the XZ plane facing +Y, 10 x 10 cells, its texture once across it.
std::string BuiltinPlaneMeshJson();
// A 1 x 1 square in the XY plane facing -Z, towards a camera looking along +Z.
std::string BuiltinQuadMeshJson();
