// The plain backend's orbital kernels for orbital curves of kind kEvalTwoPolynomials, compiled once for
// every unit that selects them; each kind compiles apart, so that the five units build side by side.
#include "Modules/ParticleSystem/Modules/VelocityKernels.h"

namespace FloatX4Plain
{
VORUN_ORBITAL_VELOCITY_KERNELS_BY_OFFSET(, kEvalTwoPolynomials)
} // namespace FloatX4Plain
