#pragma once
// The change hashes of the GI meta passes: a material's hash over everything its meta pass reads,
// independent of the order its properties were saved in, and the quantised matrix and direction
// hashes they are combined with. Each is a chain of 128-bit SpookyHash values. Main thread (the
// material's textures are resolved).
#include "Runtime/Utilities/Hash128.h"

class Material;
class Matrix4x4f;

// Zero for no material.
Hash128 HashMaterialForGI(const Material* material);
// Each float as int32(value x 1000 + 0.5).
Hash128 HashMatrix(const Matrix4x4f& matrix);
Hash128 HashVector3(const float (&values)[3]);
// a, then b, hashed from the seed.
Hash128 CombineHashes(const Hash128& seed, const Hash128& a, const Hash128& b);
