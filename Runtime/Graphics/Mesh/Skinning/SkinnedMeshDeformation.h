#pragma once
// CPU deformation of a skinning record: blend shapes onto the source vertices, then the bones'
// matrices into the output vertices.
struct SkinMeshInfo;

// Waits for the bone-matrix job, then writes vertexCount vertices to the output pointer (nothing
// without one). Tightly packed position, normal and tangent streams take the vector kernels,
// other layouts the strided scalar path.
void DeformSkinnedMesh(SkinMeshInfo& info);

// The geometry job body over a SkinMeshInfo (which begins with the job's output): deforms into
// the mapped output when the device set one, then drops the job's reference when the record asks
// for it.
void DeformSkinnedMeshJob(void* info);
