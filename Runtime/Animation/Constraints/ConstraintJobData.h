#pragma once
// One constraint's evaluation record, filled on the main thread and evaluated on a job worker:
// flat and self-contained, so a job reads the hierarchies and writes only its own result slot.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <type_traits>

enum ConstraintKind : int32_t
{
    kPositionConstraintKind = 1,
    kRotationConstraintKind = 2,
    kScaleConstraintKind = 3,
    kParentConstraintKind = 4,
    // No class; a record of this kind is skipped.
    kUnusedConstraintKind = 5,
    kAimConstraintKind = 6,
};

enum AimWorldUpMode : int32_t
{
    WorldUpAxisY = 0,
    WorldUpTowardObject = 1,
    WorldUpObjectRotation = 2,
    WorldUpFixedVector = 3,
    WorldUpOff = 4,
};

// Translation, Euler angles in degrees, scale.
struct ConstraintTRS
{
    Vector3f translation{0.0f, 0.0f, 0.0f};
    Vector3f rotation{0.0f, 0.0f, 0.0f};
    Vector3f scale{1.0f, 1.0f, 1.0f};
};

// Which parts of a result a record wrote.
enum ConstraintWrittenPart : int32_t
{
    kConstraintWrotePosition = 1,
    kConstraintWroteRotation = 2,
    kConstraintWroteScale = 4,
};

struct ConstraintJobData
{
    // Its arrays own their storage by pointer, so a move as raw memory keeps them whole.
    using is_trivially_relocatable = std::true_type;

    int32_t kind = kUnusedConstraintKind;
    ConstraintTRS rest;
    ConstraintTRS offset;
    float weight = 0.0f;
    int32_t translationAxes = 0;
    int32_t rotationAxes = 0;
    int32_t scaleAxes = 0;
    Vector4f aimVector{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4f upVector{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4f worldUpVector{0.0f, 0.0f, 0.0f, 0.0f};
    // A null hierarchy means none.
    TransformAccess worldUpObject;
    int32_t worldUpMode = WorldUpAxisY;
    dynamic_array<TransformAccess> sources{kMemTempJobAlloc};
    dynamic_array<float> sourceWeights{kMemTempJobAlloc};
    dynamic_array<Vector3f> sourceTranslationOffsets{kMemTempJobAlloc};
    // Euler degrees.
    dynamic_array<Vector3f> sourceRotationOffsets{kMemTempJobAlloc};
    TransformAccess target;
};

struct ConstraintResult
{
    Vector4f position{0.0f, 0.0f, 0.0f, 0.0f};
    Quaternionf rotation = Quaternionf::identity;
    Vector4f scale{1.0f, 1.0f, 1.0f, 1.0f};
};

// The user data of one group's job. Record i writes only result i and written-parts i.
struct ConstraintJobBatch
{
    JobRange ranges[kMaxJobsPerSplit];
    int32_t rangeCount = 0;
    dynamic_array<ConstraintJobData> records{kMemTempJobAlloc};
    dynamic_array<ConstraintResult> results{kMemTempJobAlloc};
    dynamic_array<int32_t> writtenParts{kMemTempJobAlloc};
};

// Evaluates the records of the range with the job index. Runs on job workers (and on the main
// thread while it waits for the group); reads the hierarchies only.
void EvaluateConstraintsJob(ConstraintJobBatch* batch, uint32_t jobIndex);
