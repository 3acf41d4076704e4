// The SSE2 backend's orbital kernels, compiled here once for every unit that selects them.
#include "Modules/ParticleSystem/Modules/VelocityKernels.h"

#if VORUN_FLOATX4_HAS_SSE2
namespace FloatX4SSE2
{
VORUN_ORBITAL_VELOCITY_KERNELS()
} // namespace FloatX4SSE2
#endif
