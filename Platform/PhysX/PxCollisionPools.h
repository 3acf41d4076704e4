#pragma once
// The library's collision configuration with pools for a given number of touching pairs. Its own
// default preallocates 4096 contact manifolds and 4096 pair algorithms, about 4 MB a world; past
// the pools it allocates each one from the heap.
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

namespace physx
{
inline btDefaultCollisionConstructionInfo CollisionPoolsFor(int pairs)
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = pairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = pairs;
    return info;
}
} // namespace physx
