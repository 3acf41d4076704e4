#include "Runtime/Serialize/InstanceIdentityMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keys inside and outside the per-file tables: small local ids, one past what a table grows to
// at once, one past the table limit, negative ones and a later file.
const std::vector<FileObjectKey> kKeys = {
    {0, 1}, {0, 0}, {0, 1023}, {0, 5000}, {0, 1024}, {0, int64_t(1) << 20}, {0, -7}, {3, 2}, {3, 1}, {1, 1},
};

TEST(InstanceIdentityMapTest, EveryKeyKeepsOneIDBothWaysWhereverItIsKept)
{
    InstanceIdentityMap identities;
    std::vector<InstanceID> ids;
    for (const FileObjectKey& key : kKeys)
        ids.push_back(identities.FileObjectToInstanceID(key));
    for (size_t i = 0; i < kKeys.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "file " << kKeys[i].fileIndex << ", local id " << kKeys[i].localID);
        EXPECT_EQ(ids[i], static_cast<InstanceID>(2 * (i + 1)));
        EXPECT_EQ(identities.FileObjectToInstanceID(kKeys[i]), ids[i]);
        FileObjectKey key;
        ASSERT_TRUE(identities.InstanceIDToFileObject(ids[i], key));
        EXPECT_EQ(key, kKeys[i]);
    }
    EXPECT_EQ(identities.FileObjectToInstanceID({-1, 1}), kInstanceIDNone);
}

TEST(InstanceIdentityMapTest, AForgottenKeyGetsANewIDAndTheOthersKeepTheirs)
{
    InstanceIdentityMap identities;
    std::vector<InstanceID> ids;
    for (const FileObjectKey& key : kKeys)
        ids.push_back(identities.FileObjectToInstanceID(key));
    InstanceID next = identities.GetHighestID();
    for (size_t forgotten = 0; forgotten < kKeys.size(); ++forgotten)
    {
        SCOPED_TRACE(testing::Message() << "file " << kKeys[forgotten].fileIndex << ", local id "
                                        << kKeys[forgotten].localID);
        identities.Forget(ids[forgotten]);
        FileObjectKey key;
        EXPECT_FALSE(identities.InstanceIDToFileObject(ids[forgotten], key));
        next += 2;
        ids[forgotten] = identities.FileObjectToInstanceID(kKeys[forgotten]);
        EXPECT_EQ(ids[forgotten], next);
        for (size_t i = 0; i < kKeys.size(); ++i)
            EXPECT_EQ(identities.FileObjectToInstanceID(kKeys[i]), ids[i]) << "key " << i;
    }
}

TEST(InstanceIdentityMapTest, APreallocatedRangeLeavesTheFilesKeptIDsAlone)
{
    InstanceIdentityMap identities;
    const InstanceID kept = identities.FileObjectToInstanceID({2, 4});
    identities.PreallocateRange(2, 10);
    EXPECT_EQ(identities.FileObjectToInstanceID({2, 4}), kept + 2 + 8);
    identities.ResetPreallocatedRange();
    EXPECT_EQ(identities.FileObjectToInstanceID({2, 4}), kept);
    EXPECT_EQ(identities.FileObjectToInstanceID({2, 5}), kept + 2 + 20 + 2);
}
} // namespace
