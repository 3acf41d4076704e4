/*
 * Moves a tree's wind towards its target and turns the result into shader vectors. SetWindTarget
 * starts a transition at the last recorded time; Advance then updates the gust, the direction, the
 * strength and the oscillators in that order and writes the vectors from them. Gust draws come
 * from one generator shared by the trees, so the order in which trees advance affects what each of
 * them gets. A disabled Advance writes rest values and leaves the wind itself as it was.
 */
#include "Runtime/Graphics/TreeWind/TreeWind.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>

const char* const kTreeWindVectorNames[kTreeWindVectorCount] = {
    "_ST_WindVector",      "_ST_WindGlobal",       "_ST_WindBranch",           "_ST_WindBranchTwitch",
    "_ST_WindBranchWhip",  "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences",
    "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",  "_ST_WindLeaf1Twitch",      "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",  "_ST_WindFrondRipple"};

namespace
{
float Smooth(float x) { return x * x * (3.0f - 2.0f * x); }

// Progress through a transition; `whenEmpty` when it has no length.
float Progress(double now, double start, double end, float whenEmpty)
{
    // Equal times would divide by zero. The caller picks the answer: a direction change of no
    // length is complete (1), a strength change of no length has not begun (0).
    if (end == start)
        return whenEmpty;
    return static_cast<float>(std::clamp((now - start) / (end - start), 0.0, 1.0));
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}

Vector3f Blend(const Vector3f& a, const Vector3f& b, float t) { return a * (1.0f - t) + b * t; }
} // namespace

float TreeWindCurve::Evaluate(float strength) const
{
    const float scaled = 9.0f * strength;
    const int k = SaturatingTruncate(scaled);
    // With k at most 8, samples[k + 1] stays inside the array. A strength of 0.5 scales to 4.5 and
    // gives the mean of samples 4 and 5.
    if (k > 8)
        return samples[9];
    if (k < 0)
        return samples[0];
    const float f = scaled - static_cast<float>(k);
    return samples[k] * (1.0f - f) + samples[k + 1] * f;
}

float TreeWindRandom::Next()
{
    // t has to be taken from the old m_X before the words shift down by one.
    const uint32_t t = m_X ^ (m_X << 11);
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
    return static_cast<float>(m_W & 0x7FFFFFu) / 8388607.0f;
}

TreeWindRandom& GetTreeWindRandom()
{
    static TreeWindRandom s_Random;
    return s_Random;
}

void TreeWind::SetWindTarget(const Vector3f& direction, float strength)
{
    // Passing the same target again each frame does not restart the transition; only a changed
    // value does.
    if (direction != m_TargetDirection)
    {
        m_TargetDirection = direction;
        m_DirectionStart = m_LastTime;
        // 0 for the same direction, 1 for the opposite one.
        const float a = 1.0f - (Dot(m_CurrentDirection, direction) + 1.0f) * 0.5f;
        // The time runs from half the response time for a tiny turn to all of it for a reversal.
        // With a response of 4 s, a right angle gives a = 0.5 and 4 * 0.75 = 3 s.
        m_DirectionEnd = m_LastTime + m_Params.directionResponse * (a + 0.5f * (1.0f - a));
        m_DirectionAtStart = m_CurrentDirection;
        // Halfway point of the turn. For an exact reversal it is zero, and since Advance
        // normalizes the blend, the direction then holds its start value up to the middle and
        // jumps to the target after it.
        m_MiddleDirection = NormalizeOrZero((m_CurrentDirection + m_TargetDirection) * 0.5f);
    }
    if (strength != m_TargetStrength)
    {
        m_StrengthStart = m_LastTime;
        const float e = std::fabs(strength - m_CurrentStrength);
        m_StrengthEnd = m_LastTime + m_Params.strengthResponse * (e + 0.5f * (1.0f - e));
        m_StrengthAtStart = m_CurrentStrength;
        m_TargetStrength = strength;
    }
}

void TreeWind::UpdateGusts(double now, double dt)
{
    TreeWindRandom& random = GetTreeWindRandom();
    const TreeWindParams& p = m_Params;
    // A new gust may interrupt the hold of the running one, but not its rise or fall.
    const bool holding = now > m_GustRiseEnd && now < m_GustFallStart;
    if (now > m_NextGust || holding)
    {
        const float r = random.Next();
        // dt cancels for a positive step, so the chance is about gustFrequency percent per update;
        // at dt 0 both sides are 0 and no gust starts.
        if (dt * (1.0 - r) < p.gustFrequency * dt * 0.01)
        {
            m_GustBegun = true;
            m_GustStart = now;
            m_GustAtStart = m_Gust;
            float draw = random.Next();
            // The cap leaves room for the current strength: at 0.8 a gust drawn as 1.0 is cut to
            // 0.2, so the two add up to 1.
            m_GustTarget =
                std::min(p.gustStrengthMin * draw + p.gustStrengthMax * (1.0f - draw), 1.0f - m_CurrentStrength);
            const double e = std::fabs(m_GustTarget - m_CurrentStrength);
            // The rise takes 1 to 2 spans and the fall 2 to 3, each times its scalar. A target of
            // 0.5 at strength 0 with a response of 1 s gives a span of 0.75 s.
            const double span = p.strengthResponse * (e + 0.5 * (1.0 - e));
            const double scale = m_GustTarget > m_Gust ? p.gustRiseScalar : p.gustFallScalar;
            draw = random.Next();
            m_GustRiseEnd = now + scale * (span * draw + 2.0 * span * (1.0 - draw));
            draw = random.Next();
            m_GustFallStart = m_GustRiseEnd + p.gustDurationMin * draw + p.gustDurationMax * (1.0f - draw);
            draw = random.Next();
            m_NextGust = m_GustFallStart + p.gustFallScalar * (2.0 * span * draw + 3.0 * span * (1.0 - draw));
        }
    }

    // Between the end of a normal rise and the start of the fall no branch below applies, so the
    // gust keeps this value.
    double value = m_Gust;
    // The exponent is 12q - 6, so the curve runs from about 0.0025 through 0.5 to about 0.9975.
    auto sigmoid = [](double q) { return 1.0 / (1.0 + std::exp(-(6.0 * q - 6.0 * (1.0 - q)))); };
    if (now < m_GustRiseEnd)
    {
        const double q = (now - m_GustStart) / (m_GustRiseEnd - m_GustStart);
        const double w = sigmoid(q);
        value = m_GustTarget * w + m_GustAtStart * (1.0 - w);
    }
    else if (m_GustBegun && m_GustRiseEnd <= m_GustStart && now <= m_GustFallStart)
    {
        // A rise of no length (a zero strength response time) reaches its target at once.
        value = m_GustTarget;
    }
    else if (now > m_GustFallStart && m_NextGust > 0.0 && m_NextGust > m_GustFallStart)
    {
        const double q = (now - m_GustFallStart) / (m_NextGust - m_GustFallStart);
        // Past the end of the fall q exceeds 1 and w soon does too; the product turns negative and
        // the clamp below holds the gust at 0 until another starts.
        const double w = 0.5 * q + 0.5 * sigmoid(q);
        value = m_GustTarget * (1.0 - w);
    }
    m_Gust = static_cast<float>(std::clamp(value, 0.0, 1.0));
}

void TreeWind::Advance(bool enabled, double now)
{
    // -1 marks a state without a time yet; a step of 0 keeps the absolute time from counting as
    // one huge step.
    const double dt = m_LastTime == -1.0 ? 0.0 : now - m_LastTime;
    m_LastTime = now;
    m_Enabled = enabled;
    if (!enabled)
    {
        ResetVectors();
        return;
    }
    // Runs before the strength moves, so a gust is capped against the previous step's strength.
    // With gusting off, m_Gust keeps its last value and still adds to the strength below.
    if (m_GustingEnabled)
        UpdateGusts(now, dt);

    const float f = Progress(now, m_DirectionStart, m_DirectionEnd, 1.0f);
    const float g = 0.5f * f + 0.5f * Smooth(f);
    const Vector3f direction = g < 0.5f ? Blend(m_DirectionAtStart, m_MiddleDirection, 2.0f * g)
                                        : Blend(m_MiddleDirection, m_TargetDirection, 2.0f * (g - 0.5f));
    m_CurrentDirection = NormalizeOrZero(direction);
    const float v = Smooth(Progress(now, m_StrengthStart, m_StrengthEnd, 0.0f));
    m_CurrentStrength = m_TargetStrength * v + m_StrengthAtStart * (1.0f - v);
    const float strength = std::clamp(m_Gust + m_CurrentStrength, 0.0f, 1.0f);

    const float step = static_cast<float>(dt);
    m_GlobalMotion[0] += step * m_Params.globalMotionScale * m_CurrentDirection.x * strength;
    m_GlobalMotion[1] += step * m_Params.globalMotionScale * m_CurrentDirection.y * strength;
    // The speeds are integrated step by step, so a change in strength alters the pace without
    // making the phase jump.
    for (int k = 0; k < 10; ++k)
    {
        m_OscillatorDeltas[k] = step * m_Params.oscillatorSpeeds[k].Evaluate(strength);
        m_OscillatorTimes[k] += m_OscillatorDeltas[k];
    }
    WriteVectors(strength);
}

Vector4f TreeWind::ComputeBranchAnchor() const
{
    const TreeWindParams& p = m_Params;
    const Vector3f& d = m_CurrentDirection;
    const Vector3f lifted = NormalizeOrZero(Vector3f(d.x, d.y + p.anchorLift, d.z));
    const Vector3f anchor = p.anchorOffset + lifted * (p.treeScale * p.anchorDistance);
    const float anchorLength = Magnitude(anchor);
    return anchorLength > 0.0f ? Vector4f(anchor / anchorLength, anchorLength) : Vector4f::zero;
}

void TreeWind::WriteVectors(float b)
{
    const TreeWindParams& p = m_Params;
    const float* osc = m_OscillatorTimes;
    Vector4f* out = m_Vectors;
    const Vector3f& d = m_CurrentDirection;
    out[kTreeWindVector] = Vector4f(d.x, d.y, d.z, b);
    out[kTreeWindGlobal] = Vector4f(osc[0], p.globalY.Evaluate(b),
                                    p.globalHeightScale == 0.0f ? 1.0f : 1.0f / p.globalHeightScale, p.globalExponent);
    out[kTreeWindBranch] = Vector4f(osc[1], p.branchY.Evaluate(b), osc[2], p.branchW.Evaluate(b));
    out[kTreeWindBranchTwitch] = Vector4f(p.branchTwitchX, p.branchTwitchY, p.branchTwitchZ, p.branchTwitchW);
    out[kTreeWindBranchWhip].x = p.branchWhipX.Evaluate(b);
    out[kTreeWindBranchWhip].y = p.branchWhipY.Evaluate(b);

    out[kTreeWindBranchAnchor] = ComputeBranchAnchor();

    out[kTreeWindBranchAdherences].x = p.branchAdherencesX.Evaluate(b);
    out[kTreeWindBranchAdherences].y =
        p.branchAdherencesY.Evaluate(b) * ((p.options & TreeWindParams::kScaleBranchAdherencesY) ? p.treeScale : 1.0f);
    out[kTreeWindBranchAdherences].z =
        p.branchAdherencesZ.Evaluate(b) * ((p.options & TreeWindParams::kScaleBranchAdherencesZ) ? p.treeScale : 1.0f);
    out[kTreeWindTurbulences].x = p.turbulencesX;
    out[kTreeWindTurbulences].y = p.turbulencesY;

    const int ripple[2] = {kTreeWindLeaf1Ripple, kTreeWindLeaf2Ripple};
    const int tumble[2] = {kTreeWindLeaf1Tumble, kTreeWindLeaf2Tumble};
    const int twitch[2] = {kTreeWindLeaf1Twitch, kTreeWindLeaf2Twitch};
    for (int leaf = 0; leaf < 2; ++leaf)
    {
        const TreeWindLeafParams& l = p.leaves[leaf];
        // Leaf set 0 uses oscillators 3 to 5 and set 1 uses 6 to 8; the others drive the global,
        // branch and frond vectors.
        const int first = 3 * leaf;
        out[ripple[leaf]].x = osc[first + 3];
        out[ripple[leaf]].y = l.rippleY.Evaluate(b);
        out[ripple[leaf]].z = l.rippleZ;
        out[tumble[leaf]] =
            Vector4f(osc[first + 4], l.tumbleY.Evaluate(b), l.tumbleZ.Evaluate(b), l.tumbleW.Evaluate(b));
        const float speed = p.oscillatorSpeeds[first + 5].Evaluate(b);
        out[twitch[leaf]].x = l.twitchX.Evaluate(b);
        // A speed near zero gives 0 in place of a huge or infinite quotient.
        out[twitch[leaf]].y = speed < 1.0f / 8388608.0f ? 0.0f : 10.0f * l.twitchSharpness / speed;
        out[twitch[leaf]].z = osc[first + 5];
    }
    out[kTreeWindFrondRipple] = Vector4f(osc[9], p.frondRippleY.Evaluate(b), p.frondRippleZ, p.frondRippleW);
}

void TreeWind::ResetVectors()
{
    Vector4f* out = m_Vectors;
    out[kTreeWindVector] = Vector4f(1, 0, 0, 0);
    out[kTreeWindGlobal] = Vector4f(0, 0, 1, 1);
    out[kTreeWindBranch] = Vector4f::zero;
    out[kTreeWindBranchTwitch] = Vector4f::zero;
    out[kTreeWindBranchWhip].x = out[kTreeWindBranchWhip].y = 0.0f;
    // Only the anchor's direction is cleared; its length in w stays.
    out[kTreeWindBranchAnchor] = Vector4f(0, 0, 0, out[kTreeWindBranchAnchor].w);
    out[kTreeWindBranchAdherences].x = out[kTreeWindBranchAdherences].y = out[kTreeWindBranchAdherences].z = 0.0f;
    out[kTreeWindTurbulences].x = out[kTreeWindTurbulences].y = 0.0f;
    for (int index : {kTreeWindLeaf1Ripple, kTreeWindLeaf2Ripple})
    {
        out[index].x = 0.0f;
        out[index].y = 0.0f;
        out[index].z = 1.0f;
    }
    for (int index : {kTreeWindLeaf1Tumble, kTreeWindLeaf2Tumble})
        out[index] = Vector4f::zero;
    for (int index : {kTreeWindLeaf1Twitch, kTreeWindLeaf2Twitch})
        out[index].x = out[index].y = out[index].z = 0.0f;
    out[kTreeWindFrondRipple] = Vector4f(0, 0, 0, 1);
}
