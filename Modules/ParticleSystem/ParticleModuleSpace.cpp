/*
 * Picks each matrix from the two flags alone and writes the outputs in every branch, so a caller
 * may multiply by them without testing for a conversion. The pair functions also return whether
 * the spaces differ, which lets a caller skip the multiplication. Scale enters only
 * GetModuleToSimulationMatrix, and there only for a module working in world space.
 */
#include "Modules/ParticleSystem/ParticleModuleSpace.h"

void GetModuleToSimulationMatrix(Matrix3x3f& out, bool simulatesInWorld, bool moduleInWorld,
                                 const Matrix4x4f& simulationToWorld, const Matrix4x4f& worldToSimulation,
                                 const Vector3f& scale)
{
    if (simulatesInWorld && !moduleInWorld)
        out.FromMatrix4x4(simulationToWorld);
    else if (moduleInWorld && !simulatesInWorld)
    {
        out.FromMatrix4x4(worldToSimulation);
        // Scaling columns acts on the module's vector before it is turned: with scale.x 2, (1, 0,
        // 0) becomes twice column 0.
        out.SetColumn(0, out.GetColumn(0) * scale.x);
        out.SetColumn(1, out.GetColumn(1) * scale.y);
        out.SetColumn(2, out.GetColumn(2) * scale.z);
    }
    else if (simulatesInWorld && moduleInWorld)
    {
        out.SetZero();
        out.Get(0, 0) = scale.x;
        out.Get(1, 1) = scale.y;
        out.Get(2, 2) = scale.z;
    }
    else
        out.SetIdentity();
}

bool GetModuleSpaceMatrixPair(Matrix3x3f& a, Matrix3x3f& b, bool simulatesInWorld, bool moduleInWorld,
                              const Matrix4x4f& x, const Matrix4x4f& y)
{
    if (simulatesInWorld == moduleInWorld)
    {
        a.SetIdentity();
        b.SetIdentity();
        return false;
    }
    a.FromMatrix4x4(simulatesInWorld ? x : y);
    b.FromMatrix4x4(simulatesInWorld ? y : x);
    return true;
}

bool GetModuleSpaceMatrixPair4x4(Matrix4x4f& a, Matrix4x4f& b, bool simulatesInWorld, bool moduleInWorld,
                                 const Matrix4x4f& x, const Matrix4x4f& y)
{
    if (simulatesInWorld == moduleInWorld)
    {
        a.SetIdentity();
        b.SetIdentity();
        return false;
    }
    a = simulatesInWorld ? x : y;
    b = simulatesInWorld ? y : x;
    return true;
}
