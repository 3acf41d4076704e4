#pragma once
// The particle system fuzz targets' shared set-up: the component's stored fields (without the
// link to its game object) as a root record, the start-up that registers the component class and
// builds the fields' type tree, and the read of fuzzed bytes by the mode byte (bit 0 checked read
// through that tree, bit 1 other byte order).
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdarg>
#include <cstdint>

struct ParticleSystemFields
{
    ParticleSystem& system;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { system.TransferFields(transfer); }
};

// Console output swallowed, the runtime and object model up with the classes registerClasses
// registers (the particle system's among them); returns the fields' type tree.
TypeTree* StartParticleSystemFuzzing(ExtraClassRegistration registerClasses = &RegisterParticleSystemClass);

void ReadParticleSystemFields(ParticleSystem& system, const InMemoryTransfer::Bytes& bytes, uint8_t mode,
                              const TypeTree& tree);

// A non-empty input: its mode byte, then a little-endian 16-bit length and that many stored bytes
// (as many as there are); the rest follows.
struct ParticleFuzzInput
{
    uint8_t mode;
    InMemoryTransfer::Bytes stored;
    const uint8_t* rest;
    size_t restSize;
};
ParticleFuzzInput SplitParticleFuzzInput(const uint8_t* data, size_t size);
