#pragma once
// Adds one cube-map face's radiance to order-2 spherical harmonics, as ambient lighting derived
// from a cube map needs it. Any thread; touches only its arguments.
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"

// face: N x N pixels of format ARGB32 or ARGBFloat (others add nothing); u, v, n: the face's axes.
void ProjectCubemapFaceToSH(SphericalHarmonicsL2& result, const ImageReference& face, const Vector3f& u,
                            const Vector3f& v, const Vector3f& n, bool sRGB);
