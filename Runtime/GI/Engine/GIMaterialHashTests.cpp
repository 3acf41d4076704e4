/*
 * Checks where the quantised hashes change, that combining depends on argument order and seed, and
 * that a null material hashes to zero.
 */
#include "Runtime/GI/Engine/GIMaterialHash.h"

#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace
{
Hash128 VectorHash(float x, float y, float z)
{
    const float values[3] = {x, y, z};
    return HashVector3(values);
}

// Traced through the sum, 1.0 and 1.0004 both become 1000 and 1.0006 becomes 1001. -0.0009 gives
// -0.4, which becomes 0, but -0.002 gives -1.5, which becomes -1.
TEST(GIMaterialHashTest, DirectionsAndMatricesHashByThousandthsRoundedUp)
{
    // int32(value x 1000 + 0.5): values within the same thousandth hash alike.
    const struct
    {
        float a;
        float b;
        bool same;
    } cases[] = {
        {1.0f, 1.0004f, true},
        {1.0f, 1.0006f, false},
        {0.0f, 0.0004f, true},
        // Truncation of a negative sum goes towards 0.
        {-0.0009f, 0.0f, true},
        {-0.002f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        // Only x differs between the two vectors, so the result rests on how c.a and c.b quantise.
        EXPECT_EQ(VectorHash(c.a, 2.0f, 3.0f) == VectorHash(c.b, 2.0f, 3.0f), c.same);
        Matrix4x4f first, second;
        first.SetIdentity();
        second.SetIdentity();
        // The same pair in a single matrix element, to show that both hashes round alike.
        first.Get(1, 3) = c.a;
        second.Get(1, 3) = c.b;
        EXPECT_EQ(HashMatrix(first) == HashMatrix(second), c.same);
    }
}

TEST(GIMaterialHashTest, CombiningTakesTheOrderAndTheSeedIntoAccount)
{
    const Hash128 a = VectorHash(1.0f, 0.0f, 0.0f);
    const Hash128 b = VectorHash(0.0f, 1.0f, 0.0f);
    const Hash128 ab = CombineHashes(Hash128(), a, b);
    EXPECT_EQ(ab, CombineHashes(Hash128(), a, b));
    EXPECT_NE(ab, CombineHashes(Hash128(), b, a));
    EXPECT_NE(ab, CombineHashes(a, a, b));
    EXPECT_EQ(HashMaterialForGI(nullptr), Hash128()) << "no material hashes to zero";
}
} // namespace
