/*
 * Prepares particle system fuzzing and decodes its inputs. The start-up derives a type tree from a
 * temporary system; SplitParticleFuzzInput cuts out the stored bytes, and ReadParticleSystemFields
 * reads them into a system, directly or checked against that tree.
 */
#include "Fuzz/ParticleSystemFuzzFields.h"

#include <algorithm>

TypeTree* StartParticleSystemFuzzing(ExtraClassRegistration registerClasses)
{
    SetConsoleCallback([](int32_t, const char*, va_list) { return false; });
    RuntimeInitialize();
    InitializeObjectModel(registerClasses);
    ParticleSystemObject made;
    ParticleSystemFields fields{made.system};
    // On the heap, so the tree outlives the system it was built from.
    return new TypeTree(InMemoryTransfer::BuildTree(fields, kTransferOptionOmitComponentLinks));
}

void ReadParticleSystemFields(ParticleSystem& system, const InMemoryTransfer::Bytes& bytes, uint8_t mode,
                              const TypeTree& tree)
{
    // The same option the tree was built with, so both cover the same fields.
    uint32_t options = kTransferOptionOmitComponentLinks;
    if ((mode & 2) != 0)
        options |= kTransferOptionSwapEndian;
    ParticleSystemFields fields{system};
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStream(bytes, fields, options);
    else
        InMemoryTransfer::ReadChecked(tree, bytes, fields, options);
}

ParticleFuzzInput SplitParticleFuzzInput(const uint8_t* data, size_t size)
{
    size_t offset = 1;
    size_t length = 0;
    if (offset + 2 <= size)
    {
        length = static_cast<size_t>(data[offset]) | (static_cast<size_t>(data[offset + 1]) << 8);
        offset += 2;
    }
    // The offset never passes a non-empty input's size, so this cannot wrap; a length of 5 with
    // two bytes left becomes 2.
    length = std::min(length, size - offset);
    const uint8_t* stored = data + offset;
    offset += length;
    return {data[0], InMemoryTransfer::Bytes(stored, stored + length), data + offset, size - offset};
}
