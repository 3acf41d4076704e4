#pragma once
// Real roots of k3·x³ + k2·x² + k1·x + k0; a cubic is solved in double precision and deflated to
// a quadratic in single precision. Nearly vanishing leading terms drop the degree.

// Returns the number of roots written to roots (0 to 3).
int CubicRoots(double k3, double k2, double k1, double k0, float roots[3]);
