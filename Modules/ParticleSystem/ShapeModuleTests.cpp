/*
 * Checks how ShapeModule reads old records, limits its values and lays out its bytes. The
 * conversion test describes an old record with OldShape, writes it to bytes, builds a type tree
 * from the same object and reads both into a fresh module. The clamp test sends one set of
 * out-of-range values through writing, stream reading, checked reading and reference remapping,
 * and expects the same limits after each. The layout test pins byte offsets of a default record,
 * so adding or reordering fields ahead of them shows up here.
 */
#include "Modules/ParticleSystem/ShapeModule.h"

#include "Modules/ParticleSystem/ParticleCurvesFuzzSeed.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace ShapeModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

// An older shape record: the fields named, each written only when given.
struct OldShape
{
    // The cases below fill this aggregate with designated initializers, which must follow
    // declaration order, so a new field has to go where the cases can still name it in sequence.
    // An empty optional leaves its field out of both the bytes and the tree.
    int version = 0;
    int32_t type = 4;
    std::optional<float> radiusThickness = {}, boxX = {}, boxY = {}, boxZ = {}, meshScale = {}, radius = {}, arc = {};
    std::optional<bool> randomDirection = {};
    // Gives the record the module's own type name, though it is written from a different struct.
    static const char* GetTypeString() { return "ShapeModule"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer("enabled", enabled);
        // The one-byte flag is padded to four bytes, so type starts at offset 4 as in the current
        // record.
        transfer.Align();
        transfer.Transfer("type", type);
        for (auto& [name, value] : {std::pair{"radiusThickness", &radiusThickness},
                                    {"boxX", &boxX},
                                    {"boxY", &boxY},
                                    {"boxZ", &boxZ},
                                    {"m_MeshScale", &meshScale},
                                    {"radius", &radius},
                                    {"arc", &arc}})
            if (*value)
                transfer.Transfer(name, **value);
        if (randomDirection)
        {
            transfer.Transfer("randomDirection", *randomDirection);
            transfer.Align();
        }
    }
};

// Takes the record by value because the cases are const while Transfer is a non-const method.
// Bytes and tree must come from the same object: the set of fields written depends on which
// optionals are filled, and a tree from another record would not describe these bytes.
void ReadOld(OldShape old, ShapeModule& read)
{
    const Bytes bytes = InMemoryTransfer::WriteStream(old);
    const TypeTree tree = InMemoryTransfer::BuildTree(old);
    InMemoryTransfer::ReadChecked(tree, bytes, read);
}

TEST(ShapeModule, OlderRecordsAreConverted)
{
    struct Case
    {
        const char* name;
        OldShape old;
        std::function<bool(const ShapeModule&)> check;
    };
    // Each case gives only the fields that matter to it; the rest shows what a missing field
    // becomes. Box sizes 3 and -2 with no third size give a scale of (3, 0, 1): the negative is
    // raised to 0 and the absent one counts as 1. Type numbers outside the range end at its
    // borders, 25 at 18 and -3 at 0.
    const Case cases[] = {
        {"shell type",
         {.version = 4, .type = 1, .radiusThickness = 1.0f},
         [](const ShapeModule& s) { return s.type == 0 && s.radiusThickness == 0.0f; }},
        {"edge shell",
         {.version = 4, .type = 11},
         [](const ShapeModule& s) { return s.type == 10 && s.radiusThickness == 0.0f; }},
        {"shell types are current from 5",
         {.version = 5, .type = 1},
         [](const ShapeModule& s) { return s.type == 1 && s.radiusThickness == 1.0f; }},
        {"float radius, no arc",
         {.version = 3, .radius = 0.005f},
         [](const ShapeModule& s)
         {
             // A plain float turns into a value with mode 0, spread 0 and constant speed 1. The
             // stored 0.005 also lies under the lower limit, so conversion and clamping are both
             // seen: it reads as 0.01.
             return s.radius.value == 0.01f && s.radius.mode == 0 && s.radius.spread == 0.0f &&
                    s.radius.speed.GetMode() == kMinMaxCurveConstant && s.radius.speed.scalar == 1.0f &&
                    s.arc.value == 360.0f && s.arc.mode == 0;
         }},
        {"float arc", {.version = 3, .arc = 500.0f}, [](const ShapeModule& s) { return s.arc.value == 360.0f; }},
        {"random direction",
         {.version = 2, .randomDirection = true},
         [](const ShapeModule& s) { return s.randomDirectionAmount == 1.0f; }},
        {"no random direction", {.version = 2}, [](const ShapeModule& s) { return s.randomDirectionAmount == 0.0f; }},
        {"mesh scale",
         {.version = 4, .type = 13, .meshScale = 2.0f},
         [](const ShapeModule& s) { return s.m_Scale == Vector3f(2, 2, 2); }},
        {"no mesh scale",
         {.version = 4, .type = 13},
         [](const ShapeModule& s) { return s.m_Scale == Vector3f(1, 1, 1); }},
        {"no box sizes",
         {.version = 4, .type = 5},
         [](const ShapeModule& s) { return s.m_Scale == Vector3f(1, 1, 1); }},
        {"negative box size",
         {.version = 4, .type = 15, .boxX = 3.0f, .boxY = -2.0f},
         [](const ShapeModule& s) { return s.m_Scale == Vector3f(3, 0, 1); }},
        {"type 25", {.version = 5, .type = 25}, [](const ShapeModule& s) { return s.type == 18; }},
        {"type -3", {.version = 5, .type = -3}, [](const ShapeModule& s) { return s.type == 0; }},
    };
    for (const Case& c : cases)
    {
        // A new module for each case keeps values of the previous record from passing for
        // defaults.
        ShapeModule read(kLabel);
        ReadOld(c.old, read);
        EXPECT_TRUE(c.check(read)) << c.name;
    }
}

// Every kind clamps; the writer writes the value as it was and keeps the clamped one.
TEST(ShapeModule, EveryKindClamps)
{
    auto outOfRange = [](ShapeModule& s)
    {
        s.angle = 120.0f;
        // Only the -1 is out of range here; 2 and 0 must come through unchanged.
        s.m_Scale = Vector3f(-1, 2, 0);
        s.donutRadius = 0.0f;
        s.m_TextureUVChannel = 9;
        s.m_MeshMaterialIndex = -1;
        s.arc.spread = 3.0f;
        s.radius.value = 0.0f;
    };
    auto clamped = [](const ShapeModule& s)
    {
        return s.angle == 90.0f && s.m_Scale == Vector3f(0, 2, 0) && s.donutRadius == 0.01f &&
               s.m_TextureUVChannel == 7 && s.m_MeshMaterialIndex == 0 && s.arc.spread == 1.0f &&
               s.radius.value == 0.01f;
    };
    ShapeModule source(kLabel);
    outOfRange(source);
    // Writing changes its source: the bytes receive 120 for the angle, and afterwards the object
    // holds 90. The order matters, since a second write would store the clamped values.
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    EXPECT_TRUE(clamped(source));
    // With VORUN_FUZZ_SEED_DIRECTORY set, the stored record becomes a seed of the fuzz target.
    if (const char* seedFolder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        WriteParticleCurvesFuzzSeed(seedFolder, "shape-stream", 0, {{}, {}, {}, bytes});
        WriteParticleCurvesFuzzSeed(seedFolder, "shape-checked", 1, {{}, {}, {}, bytes});
    }
    // The angle sits at offset 8, after the padded enabled flag (0 to 3) and type (4 to 7).
    float writtenAngle;
    std::memcpy(&writtenAngle, bytes.data() + 8, 4);
    EXPECT_EQ(writtenAngle, 120.0f);

    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    ShapeModule binary(kLabel), checked(kLabel), remapped(kLabel);
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    // Remapping walks the fields of a live object and reads no bytes, so this module needs the bad
    // values set directly.
    outOfRange(remapped);
    ReferenceRemapTransfer remap(0, false);
    remap.Transfer("Base", remapped);
    EXPECT_TRUE(clamped(binary));
    EXPECT_TRUE(clamped(checked));
    EXPECT_TRUE(clamped(remapped));
}

TEST(ShapeModule, DefaultRecordLayout)
{
    ShapeModule shape(kLabel);
    EXPECT_TRUE(shape.enabled);
    EXPECT_EQ(shape.angle, 25.0f);
    EXPECT_EQ(shape.radius.value, 1.0f);
    const Bytes bytes = InMemoryTransfer::WriteStream(shape);
    // The reads below go up to byte 167, so a shorter record must end the test here.
    ASSERT_GT(bytes.size(), 180u);
    const uint8_t head[8] = {1, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 8), 0);
    // Flags at 120..122, the texture flags at 148..150, the radius value at 164.
    EXPECT_EQ(bytes[121], 1); // m_UseMeshColors
    EXPECT_EQ(bytes[148], 1);
    EXPECT_EQ(bytes[150], 0);
    int32_t clipChannel;
    float radiusValue;
    std::memcpy(&clipChannel, bytes.data() + 136, 4);
    std::memcpy(&radiusValue, bytes.data() + 164, 4);
    EXPECT_EQ(clipChannel, 3);
    EXPECT_EQ(radiusValue, 1.0f);

    ShapeModule read(kLabel);
    // Type and arc are moved off their defaults first; otherwise a read that skipped them would
    // still pass.
    read.type = 0;
    read.arc.value = 10.0f;
    InMemoryTransfer::ReadStream(bytes, read);
    EXPECT_EQ(read.type, 4);
    EXPECT_EQ(read.arc.value, 360.0f);
}
} // namespace

} // namespace ShapeModuleTests
