#include "Fuzz/ParticleSystemFuzzFields.h"

TypeTree* StartParticleSystemFuzzing()
{
    SetConsoleCallback([](int32_t, const char*, va_list) { return false; });
    RuntimeInitialize();
    InitializeObjectModel([](TypeRegistry& registry) { RegisterParticleSystemClass(registry); });
    ParticleSystemObject made;
    ParticleSystemFields fields{made.system};
    return new TypeTree(TransferTest::BuildTree(fields, kTransferOptionOmitComponentLinks));
}

void ReadParticleSystemFields(ParticleSystem& system, const TransferTest::Bytes& bytes, uint8_t mode,
                              const TypeTree& tree)
{
    uint32_t options = kTransferOptionOmitComponentLinks;
    if ((mode & 2) != 0)
        options |= kTransferOptionSwapEndian;
    ParticleSystemFields fields{system};
    if ((mode & 1) == 0)
        TransferTest::ReadStream(bytes, fields, options);
    else
        TransferTest::ReadChecked(tree, bytes, fields, options);
}
