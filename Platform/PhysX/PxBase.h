#pragma once
// The kit objects that callers may release without knowing their kind (meshes).
namespace physx
{
class PxBase
{
  public:
    PxBase() = default;
    PxBase(const PxBase&) = delete;
    PxBase& operator=(const PxBase&) = delete;
    virtual void release() = 0;

  protected:
    virtual ~PxBase() = default;
};
} // namespace physx
