#pragma once
// The property tables that modules keep in their own source units, one instance each, built on
// first use and read-only afterwards.
#include "Modules/ParticleSystem/ParticleModulePropertyBindings.h"

#include <vector>

const std::vector<const IParticleSystemModulePropertyBindings*>& GetOwnParticleModuleTables();
