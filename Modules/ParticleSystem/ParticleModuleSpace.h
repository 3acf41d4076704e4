#pragma once
// Moving vectors between a module's space and the simulation space. W: the system simulates in
// world space; M: the module works in world space.
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// W and not M: the rotation-scale part of simulationToWorld; M and not W: that of worldToSimulation
// with its columns scaled by scale; both: scale on the diagonal; neither: the identity.
void GetModuleToSimulationMatrix(Matrix3x3f& out, bool simulatesInWorld, bool moduleInWorld,
                                 const Matrix4x4f& simulationToWorld, const Matrix4x4f& worldToSimulation,
                                 const Vector3f& scale);

// Into module space (a) and back (b): (x, y) when W alone, (y, x) when M alone, and true; the
// identities and false when W and M agree (nothing to convert).
bool GetModuleSpaceMatrixPair(Matrix3x3f& a, Matrix3x3f& b, bool simulatesInWorld, bool moduleInWorld,
                              const Matrix4x4f& x, const Matrix4x4f& y);
// As the 3x3 pair with the translation column.
bool GetModuleSpaceMatrixPair4x4(Matrix4x4f& a, Matrix4x4f& b, bool simulatesInWorld, bool moduleInWorld,
                                 const Matrix4x4f& x, const Matrix4x4f& y);
