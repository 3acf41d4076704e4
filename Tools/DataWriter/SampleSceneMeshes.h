#pragma once
// Flat-shaded meshes of the sample scene in the description's "mesh" form: every face has its own
// vertices with the face's outward normal and texture coordinates projected on the face.
#include <string>

// The unit square in the XZ plane facing +Y, its texture repeated `tiles` times along each side.
std::string SamplePlaneMeshJson(float tiles);
// The unit cube around the origin.
std::string SampleCubeMeshJson();
// A square pyramid of unit base and height, standing on y = -0.5.
std::string SamplePyramidMeshJson();
// The octahedron of the six unit axis points.
std::string SampleOctahedronMeshJson();
// A triangular prism along Z, unit long, its triangle of unit side standing on y = -0.5.
std::string SamplePrismMeshJson();

// The light and reflection volumes of the built-in resources, every face at least a unit from
// the origin so that, scaled by a light's range, they enclose its sphere.
// An icosahedron.
std::string BuiltinIcosahedronMeshJson();
// The icosahedron with each face split in four twice, its corners on a sphere.
std::string BuiltinIcosphereMeshJson();
// A spot light's pyramid: the apex at the origin, the square base at z = 1 with corners (+-1, +-1).
std::string BuiltinSpotPyramidMeshJson();
