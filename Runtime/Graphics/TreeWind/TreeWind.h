#pragma once
// The wind state of one tree: a target direction and strength that the state approaches smoothly,
// random gusts on top, and ten oscillator times that drive branch, leaf and frond motion. Once a
// frame it turns its parameters and the current wind into the 15 shader vectors of the tree
// shaders ("_ST_WindVector" ... "_ST_WindFrondRipple"). The wind manager feeds it the wind
// zones' direction and strength at the frame time and copies the vectors into the tree
// materials. Main thread.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

// The 10 samples of a value over strength 0, 1/9 ... 1.
struct TreeWindCurve
{
    float samples[10];
    // Linear between the samples at the strength (0-1).
    float Evaluate(float strength) const;
};

struct TreeWindLeafParams
{
    TreeWindCurve rippleY, tumbleY, tumbleZ, tumbleW, twitchX;
    float twitchSharpness;
    float unused[4];
    float rippleZ;
};

// Filled by the owner from the tree's wind data; read-only here.
struct TreeWindParams
{
    enum Option : uint8_t
    {
        kScaleBranchAdherencesY = 1 << 0,
        kScaleBranchAdherencesZ = 1 << 1,
    };

    float strengthResponse; // the time base of strength changes and of gusts
    float directionResponse;
    float anchorLift;
    float anchorDistance;
    TreeWindCurve oscillatorSpeeds[10];
    float globalHeightScale;
    float globalExponent;
    TreeWindCurve globalY, branchAdherencesX, branchY, branchAdherencesY, branchWhipX;
    float turbulencesX, branchTwitchX, branchTwitchY;
    TreeWindCurve branchW, branchAdherencesZ, branchWhipY;
    float turbulencesY, branchTwitchZ, branchTwitchW;
    TreeWindLeafParams leaves[2];
    TreeWindCurve frondRippleY;
    float frondRippleZ, frondRippleW;
    float unused0[4];
    float globalMotionScale;
    float unused1[5];
    float gustFrequency, gustStrengthMin, gustStrengthMax, gustDurationMin, gustDurationMax, gustRiseScalar,
        gustFallScalar;
    Vector3f anchorOffset;
    float treeScale;
    uint8_t options;
};

enum TreeWindVector : int
{
    kTreeWindVector,
    kTreeWindGlobal,
    kTreeWindBranch,
    kTreeWindBranchTwitch,
    kTreeWindBranchWhip,
    kTreeWindBranchAnchor,
    kTreeWindBranchAdherences,
    kTreeWindTurbulences,
    kTreeWindLeaf1Ripple,
    kTreeWindLeaf1Tumble,
    kTreeWindLeaf1Twitch,
    kTreeWindLeaf2Ripple,
    kTreeWindLeaf2Tumble,
    kTreeWindLeaf2Twitch,
    kTreeWindFrondRipple,
    kTreeWindVectorCount,
};
// "_ST_WindVector" ... "_ST_WindFrondRipple", in vector order.
extern const char* const kTreeWindVectorNames[kTreeWindVectorCount];

// Marsaglia's xorshift-128 from the seed 0; a value is (w & 0x7FFFFF) / 8388607 after a step.
class TreeWindRandom
{
  public:
    float Next();

  private:
    uint32_t m_X = 0, m_Y = 1, m_Z = 1812433254u, m_W = 1900727103u;
};
// The one generator every tree draws its gusts from, made on first use.
TreeWindRandom& GetTreeWindRandom();

class TreeWind
{
  public:
    TreeWindParams& GetParams() { return m_Params; }
    const TreeWindParams& GetParams() const { return m_Params; }
    void SetGustingEnabled(bool enabled) { m_GustingEnabled = enabled; }

    // A unit direction and a strength from the wind zones; transitions start at the last time.
    void SetWindTarget(const Vector3f& direction, float strength);
    // Advances to the absolute time in seconds and rewrites the vectors; with enabled false the
    // vectors are reset (the time is still recorded, the wind itself keeps its values).
    void Advance(bool enabled, double time);
    // Records the time without advancing, so that the next step does not span skipped frames.
    void SetTime(double time) { m_LastTime = time; }

    // Unit or zero.
    const Vector3f& GetCurrentDirection() const { return m_CurrentDirection; }
    float GetCurrentStrength() const { return m_CurrentStrength; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetTargetStrength() const { return m_TargetStrength; }
    float GetGustValue() const { return m_Gust; }
    double GetGustRiseEnd() const { return m_GustRiseEnd; }
    double GetGustFallStart() const { return m_GustFallStart; }
    double GetNextGust() const { return m_NextGust; }
    float GetGustTarget() const { return static_cast<float>(m_GustTarget); }
    double GetDirectionEndTime() const { return m_DirectionEnd; }
    double GetStrengthEndTime() const { return m_StrengthEnd; }
    float GetOscillatorTime(int k) const { return m_OscillatorTimes[k]; }
    const Vector4f& GetVector(int index) const { return m_Vectors[index]; }
    // -1 before the first update.
    double GetLastTime() const { return m_LastTime; }
    // Whether the last Advance was enabled.
    bool IsEnabled() const { return m_Enabled; }

  private:
    void UpdateGusts(double now, double dt);
    // The branch anchor vector: direction and length of the anchor point.
    Vector4f ComputeBranchAnchor() const;
    void WriteVectors(float strength);
    void ResetVectors();

    TreeWindParams m_Params = {};

    float m_CurrentStrength = 0.0f;
    Vector3f m_CurrentDirection = Vector3f::zero;
    double m_LastTime = -1.0;
    bool m_GustingEnabled = true;
    bool m_Enabled = false;

    float m_Gust = 0.0f;
    double m_GustTarget = 0.0;
    double m_GustRiseEnd = 0.0;
    double m_NextGust = 0.0;
    double m_GustStart = 0.0;
    double m_GustAtStart = 0.0;
    double m_GustFallStart = 0.0;
    bool m_GustBegun = false;

    float m_TargetStrength = 0.0f;
    double m_StrengthStart = 0.0;
    double m_StrengthEnd = 0.0;
    float m_StrengthAtStart = 0.0f;

    Vector3f m_TargetDirection = Vector3f::zero;
    Vector3f m_MiddleDirection = Vector3f::zero;
    double m_DirectionStart = 0.0;
    double m_DirectionEnd = 0.0;
    Vector3f m_DirectionAtStart = Vector3f::zero;

    float m_GlobalMotion[2] = {0.0f, 0.0f};
    float m_OscillatorDeltas[10] = {};
    float m_OscillatorTimes[10] = {};

    Vector4f m_Vectors[kTreeWindVectorCount] = {};
};
