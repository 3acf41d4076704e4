/*
 * Holds the constant tables of the humanoid and the accessors that read them, and sets the
 * starting state of Hand and Human. The tables refer to each other by position: rows follow the
 * HumanBone order, while muscle columns and translation entries are indices into the name tables.
 * Reordering one table means renumbering the others. Bone and muscle names also go into the hashed
 * names of the generic curves, so a changed spelling changes a curve's hash.
 */
#include "Runtime/Animation/Vintral/Human.h"

namespace vintral
{
namespace
{
struct BoneRow
{
    const char* name;
    float mass;
};
// Row order must match HumanBone, since a bone's number is used directly as the index. The masses
// are relative and add up to 82.5; the eyes and the jaw weigh nothing.
constexpr BoneRow kBones[kHumanBoneCount] = {
    {"Hips", 12.0f},         {"LeftUpperLeg", 10.0f}, {"RightUpperLeg", 10.0f}, {"LeftLowerLeg", 4.0f},
    {"RightLowerLeg", 4.0f}, {"LeftFoot", 0.8f},      {"RightFoot", 0.8f},      {"Spine", 2.5f},
    {"Chest", 12.0f},        {"UpperChest", 12.0f},   {"Neck", 1.0f},           {"Head", 4.0f},
    {"LeftShoulder", 0.5f},  {"RightShoulder", 0.5f}, {"LeftUpperArm", 2.0f},   {"RightUpperArm", 2.0f},
    {"LeftLowerArm", 1.5f},  {"RightLowerArm", 1.5f}, {"LeftHand", 0.5f},       {"RightHand", 0.5f},
    {"LeftToes", 0.2f},      {"RightToes", 0.2f},     {"LeftEye", 0.0f},        {"RightEye", 0.0f},
    {"Jaw", 0.0f},
};

// The position is the muscle's number, used by kBoneFrames and by the curve slots, where muscle 0
// is slot 42.
constexpr const char* kMuscleNames[kHumanMuscleCount] = {
    "Spine Front-Back",
    "Spine Left-Right",
    "Spine Twist Left-Right",
    "Chest Front-Back",
    "Chest Left-Right",
    "Chest Twist Left-Right",
    "UpperChest Front-Back",
    "UpperChest Left-Right",
    "UpperChest Twist Left-Right",
    "Neck Nod Down-Up",
    "Neck Tilt Left-Right",
    "Neck Turn Left-Right",
    "Head Nod Down-Up",
    "Head Tilt Left-Right",
    "Head Turn Left-Right",
    "Left Eye Down-Up",
    "Left Eye In-Out",
    "Right Eye Down-Up",
    "Right Eye In-Out",
    "Jaw Close",
    "Jaw Left-Right",
    "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down",
    "Left Foot Twist In-Out",
    "Left Toes Up-Down",
    "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down",
    "Right Foot Twist In-Out",
    "Right Toes Up-Down",
    "Left Shoulder Down-Up",
    "Left Shoulder Front-Back",
    "Left Arm Down-Up",
    "Left Arm Front-Back",
    "Left Arm Twist In-Out",
    "Left Forearm Stretch",
    "Left Forearm Twist In-Out",
    "Left Hand Down-Up",
    "Left Hand In-Out",
    "Right Shoulder Down-Up",
    "Right Shoulder Front-Back",
    "Right Arm Down-Up",
    "Right Arm Front-Back",
    "Right Arm Twist In-Out",
    "Right Forearm Stretch",
    "Right Forearm Twist In-Out",
    "Right Hand Down-Up",
    "Right Hand In-Out",
};

// Bone numbers in the order of the translation curves: entry 0 is the spine, the last one the
// right hand. The hips, both eyes and the jaw do not appear, which leaves 21 of the 25 bones.
constexpr int32_t kTDoFBones[kHumanTDoFCount] = {7, 8,  9,  10, 11, 1,  3,  5,  20, 2, 4,
                                                 6, 21, 12, 14, 16, 18, 13, 15, 17, 19};

// Per bone: the frame bone, then the muscles of axes x, y and z.
constexpr int32_t kBoneFrames[kHumanBoneCount][4] = {
    {-1, -1, -1, -1},
    {kHips, 23, 22, 21},
    {kHips, 31, 30, 29},
    {kLeftUpperLeg, 25, -1, 24},
    {kRightUpperLeg, 33, -1, 32},
    {kLeftLowerLeg, -1, 27, 26},
    {kRightLowerLeg, -1, 35, 34},
    {kHips, 2, 1, 0},
    {kSpine, 5, 4, 3},
    {kChest, 8, 7, 6},
    {kUpperChest, 11, 10, 9},
    {kNeck, 14, 13, 12},
    {kUpperChest, -1, 38, 37},
    {kUpperChest, -1, 47, 46},
    {kLeftShoulder, 41, 40, 39},
    {kRightShoulder, 50, 49, 48},
    {kLeftUpperArm, 43, -1, 42},
    {kRightUpperArm, 52, -1, 51},
    {kLeftLowerArm, -1, 45, 44},
    {kRightLowerArm, -1, 54, 53},
    {kLeftFoot, -1, -1, 28},
    {kRightFoot, -1, -1, 36},
    {kHead, -1, 16, 15},
    {kHead, -1, 18, 17},
    {kHead, -1, 20, 19},
};

// Goals are ordered left foot, right foot, left hand, right hand; each row runs from the top of
// the limb to its end.
constexpr int32_t kGoalChains[kHumanGoalCount][3] = {
    {kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
    {kRightUpperLeg, kRightLowerLeg, kRightFoot},
    {kLeftUpperArm, kLeftLowerArm, kLeftHand},
    {kRightUpperArm, kRightLowerArm, kRightHand},
};
} // namespace

// The range test comes first, so an index outside the table is not used to read it.
const char* BoneNameOf(int32_t bone) { return bone >= 0 && bone < kHumanBoneCount ? kBones[bone].name : nullptr; }

const char* MuscleNameOf(int32_t muscle)
{
    return muscle >= 0 && muscle < kHumanMuscleCount ? kMuscleNames[muscle] : nullptr;
}

int32_t TranslationDoFBone(int32_t index) { return index >= 0 && index < kHumanTDoFCount ? kTDoFBones[index] : -1; }

// The goal must be in 0..3; it is used as a row index directly.
int32_t GoalBone(int32_t goal) { return kGoalChains[goal][2]; }

void GoalChain(int32_t goal, int32_t& top, int32_t& middle, int32_t& end)
{
    top = kGoalChains[goal][0];
    middle = kGoalChains[goal][1];
    end = kGoalChains[goal][2];
}

float RawBoneMass(int32_t bone) { return kBones[bone].mass; }

// Column 0 holds the frame bone, so the axes start at column 1. The left lower leg gives muscle 25
// (twist) for axis 0, -1 for axis 1 and 24 (stretch) for axis 2.
int32_t BoneMuscleIndex(int32_t bone, int32_t axis) { return kBoneFrames[bone][1 + axis]; }

int32_t FrameBoneOf(int32_t bone) { return kBoneFrames[bone][0]; }

Hand::Hand()
{
    // Zero would be a valid bone index, so unmapped entries need -1; ApplyHandPoseToSkeleton skips
    // negative entries.
    for (int32_t& index : m_HandBoneIndex)
        index = -1;
}

Human::Human()
{
    // The sum has to be complete before the loop below can divide by it.
    float total = 0.0f;
    for (const BoneRow& row : kBones)
        total += row.mass;
    for (int32_t i = 0; i < kHumanBoneCount; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        // The hips, for example, get 12 / 82.5, about 0.145.
        m_HumanBoneMass[i] = kBones[i].mass / total;
        // As with the bones, -1 keeps an unset entry apart from index 0.
        m_ColliderIndex[i] = -1;
    }
}
} // namespace vintral
