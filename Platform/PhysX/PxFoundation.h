#pragma once
// The kit's foundation: the allocator every kit allocation goes through (16-byte aligned) and the
// error callback behind a mask. One foundation lives at a time; every kit object is released
// before it.
#include <cstddef>
#include <cstdint>

namespace physx
{
namespace PxErrorCode
{
enum Enum : uint32_t
{
    eNO_ERROR = 0,
    eDEBUG_INFO = 1,
    eDEBUG_WARNING = 2,
    eINVALID_PARAMETER = 4,
    eINVALID_OPERATION = 8,
    eOUT_OF_MEMORY = 16,
    eINTERNAL_ERROR = 32,
    eABORT = 64,
    ePERF_WARNING = 128,
    eMASK_ALL = 0xffffffffu
};
}

// Returns memory aligned to 16 bytes, or null.
class PxAllocatorCallback
{
  public:
    virtual ~PxAllocatorCallback() = default;
    virtual void* allocate(size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

// Called on the thread that met the error.
class PxErrorCallback
{
  public:
    virtual ~PxErrorCallback() = default;
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

class PxFoundation
{
  public:
    PxFoundation(const PxFoundation&) = delete;
    PxFoundation& operator=(const PxFoundation&) = delete;

    PxErrorCallback& getErrorCallback() const { return *mErrorCallback; }
    PxAllocatorCallback& getAllocatorCallback() const { return *mAllocator; }
    void setErrorLevel(uint32_t mask) { mErrorMask = mask; }
    uint32_t getErrorLevel() const { return mErrorMask; }

    // Passes the report to the callback when its code is in the mask.
    void error(PxErrorCode::Enum code, const char* file, int line, const char* message) const;

    void* allocate(size_t size, size_t alignment);
    void deallocate(void* ptr);

    void release();

  private:
    friend PxFoundation* PxCreateFoundation(uint32_t, PxAllocatorCallback&, PxErrorCallback&);
    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);
    ~PxFoundation();

    PxAllocatorCallback* mAllocator;
    PxErrorCallback* mErrorCallback;
    uint32_t mErrorMask = PxErrorCode::eMASK_ALL;
};

constexpr uint32_t PX_PHYSICS_VERSION = (3u << 24) | (3u << 16) | (3u << 8);

// Null when a foundation already exists or the version is not the kit's.
PxFoundation* PxCreateFoundation(uint32_t version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);

// The live foundation, or null.
PxFoundation* PxGetFoundation();

// Reports through the live foundation; does nothing without one.
void PxReportError(PxErrorCode::Enum code, const char* file, int line, const char* message);
} // namespace physx
