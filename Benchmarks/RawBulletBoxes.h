#pragma once
// The raw Bullet baseline of the query benchmarks: a collision world over a DBVT broadphase
// holding static unit boxes, to which more objects may be added; every object is removed from
// the world when it goes.
#include "Runtime/Math/Vector3.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

struct RawBulletBoxes
{
    template <typename CentreOf>
    RawBulletBoxes(int count, CentreOf centreOf)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration), box(btVector3(0.5f, 0.5f, 0.5f))
    {
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = centreOf(i);
            Add(box, btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        world.updateAabbs();
    }
    ~RawBulletBoxes()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    RawBulletBoxes(const RawBulletBoxes&) = delete;
    RawBulletBoxes& operator=(const RawBulletBoxes&) = delete;

    // The shape outlives the world.
    void Add(btCollisionShape& shape, const btTransform& pose)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(pose);
        world.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btBoxShape box;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};
