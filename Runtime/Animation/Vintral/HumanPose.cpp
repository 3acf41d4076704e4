/*
 * Implements the pose algebra on two generic loops, one over the muscle, hand and translation
 * values and one over the root and goal transforms, which the unmasked operations drive with small
 * lambdas. The masked operations walk the same parts but ask MaskedParts about each one. A
 * weighted blend takes three steps in order: ResetForSum, AddWeighted per pose, then FinishSum
 * with the total weight, since rotations stay unnormalised in between. Goal weights and hints,
 * look-at values and the hands' grab fields take no part and keep what the destination held.
 */
#include "Runtime/Animation/Vintral/HumanPose.h"

#include <utility>

namespace vintral
{
namespace
{
// A sum begins at the zero quaternion because identity would count as an extra pose of weight one.
xform SumStart()
{
    xform x;
    x.q = float4(0.0f, 0.0f, 0.0f, 0.0f);
    return x;
}

// q and -q are the same rotation but cancel when added, so the sign nearer to reference is taken.
// A zero reference gives a dot of 0 and leaves q as it is, which is what the first pose of a sum
// meets.
float4 Aligned(const float4& reference, const float4& q) { return Dot4(reference, q) < 0.0f ? -q : q; }

void ResetXform(xform& x) { x = xform(); }

// Muscles, hand muscles and translations of out from a and b.
template <typename Op> void CombineValues(HumanPose& out, const HumanPose& a, const HumanPose& b, Op op)
{
    // Each element is computed before its own slot is written, so out may be the same pose as a or
    // b; AddWeighted relies on this.
    for (int32_t i = 0; i < kHumanMuscleCount; ++i)
        out.m_DoFArray[i] = op(a.m_DoFArray[i], b.m_DoFArray[i]);
    for (int32_t i = 0; i < kHandMuscleCount; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = op(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        out.m_RightHandPose.m_DoFArray[i] = op(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
    for (int32_t i = 0; i < kHumanTDoFCount; ++i)
        for (int32_t c = 0; c < 4; ++c)
            out.m_TDoFArray[i][c] = op(a.m_TDoFArray[i][c], b.m_TDoFArray[i][c]);
}

// Root and goal transforms of out from those of a and b.
template <typename Op> void CombineXforms(HumanPose& out, const HumanPose& a, const HumanPose& b, Op op)
{
    out.m_RootX = op(a.m_RootX, b.m_RootX);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
        out.m_GoalArray[g].m_X = op(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
}

// The masked parts of p take part(masked) and the others take unmasked(); per kind of part.
struct MaskedParts
{
    // Held by reference, so this object must not outlive the mask it was made from.
    const HumanPoseMask& mask;
    bool root() const { return mask.Test(HumanPoseMask::kRootBit); }
    bool muscle(int32_t i) const { return mask.Test(HumanPoseMask::kFirstMuscleBit + i); }
    bool goal(int32_t g) const { return mask.Test(HumanPoseMask::kFirstGoalBit + g); }
    bool leftHand() const { return mask.Test(HumanPoseMask::kLeftHandBit); }
    bool rightHand() const { return mask.Test(HumanPoseMask::kRightHandBit); }
    bool tdof(int32_t i) const { return mask.Test(HumanPoseMask::kFirstTDoFBit + i); }
};

// Copies the masked parts of source into p (when source is not null) and resets the others.
void CopyOrReset(HumanPose& p, const HumanPose* source, const HumanPoseMask& mask)
{
    const MaskedParts parts{mask};
    if (parts.root())
    {
        if (source != nullptr)
            p.m_RootX = source->m_RootX;
    }
    else
        ResetXform(p.m_RootX);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        if (parts.goal(g))
        {
            if (source != nullptr)
                p.m_GoalArray[g].m_X = source->m_GoalArray[g].m_X;
        }
        else
            ResetXform(p.m_GoalArray[g].m_X);
    }
    // Three outcomes per value: unmasked becomes 0, masked with a source is copied, masked without
    // a source keeps its present value.
    for (int32_t i = 0; i < kHumanMuscleCount; ++i)
        p.m_DoFArray[i] = parts.muscle(i) ? (source != nullptr ? source->m_DoFArray[i] : p.m_DoFArray[i]) : 0.0f;
    auto hand = [&](HandPose& target, const HandPose* from, bool masked)
    {
        for (int32_t i = 0; i < kHandMuscleCount; ++i)
            target.m_DoFArray[i] = masked ? (from != nullptr ? from->m_DoFArray[i] : target.m_DoFArray[i]) : 0.0f;
    };
    hand(p.m_LeftHandPose, source != nullptr ? &source->m_LeftHandPose : nullptr, parts.leftHand());
    hand(p.m_RightHandPose, source != nullptr ? &source->m_RightHandPose : nullptr, parts.rightHand());
    for (int32_t i = 0; i < kHumanTDoFCount; ++i)
        if (!parts.tdof(i))
            p.m_TDoFArray[i] = float3(0.0f, 0.0f, 0.0f);
        else if (source != nullptr)
            p.m_TDoFArray[i] = source->m_TDoFArray[i];
}

// Linear in translation and scale, normalised linear in rotation, taking the shorter way round. A
// translation of 2 moved toward 6 with x = 0.25 becomes 3.
xform LerpXform(const xform& p, const xform& a, float x)
{
    xform out;
    out.t = p.t + (a.t - p.t) * x;
    out.s = p.s + (a.s - p.s) * x;
    out.q = QuatNormalize(p.q + (Aligned(p.q, a.q) - p.q) * x);
    return out;
}

void AddLayerXform(xform& p, const xform& a, float x)
{
    // The translation must come first because it is turned by the rotation p had before the layer.
    // The layer's step is also stretched by p's scale, while the layer's own scale is ignored.
    p.t = p.t + QuatRotate(p.q, a.t * x * p.s);
    p.q = QuatMul(p.q, QuatNormalize(float4(x * a.q.x, x * a.q.y, x * a.q.z, a.q.w)));
}

// Reflects across the plane x = 0, then applies a half turn about the given axis in the goal's own
// frame. The reflection negates that axis quaternion, so the two factors cancel when the mirror is
// applied twice and the rotation returns with its sign.
void MirrorGoal(xform& x, const float4& axis)
{
    x.t = float3(-x.t.x, x.t.y, x.t.z);
    x.q = QuatNormalize(QuatMul(float4(x.q.x, -x.q.y, -x.q.z, x.q.w), axis));
}
} // namespace

HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask mask;
    mask.word0 = 0xFFFFFFFFu;
    mask.word1 = 0xFFFFFFFFu;
    // Bits 64 to 82 are the low 19 bits of the last word. Higher bits must stay clear, since
    // CopyMasked compares whole words with this mask.
    mask.word2 = 0x7FFFFu;
    return mask;
}

void HumanPose::SetIdentity()
{
    ResetXform(m_RootX);
    for (HumanGoal& goal : m_GoalArray)
        ResetXform(goal.m_X);
    CombineValues(*this, *this, *this, [](float, float) { return 0.0f; });
}

void HumanPose::ResetForSum()
{
    m_RootX = SumStart();
    for (HumanGoal& goal : m_GoalArray)
        goal.m_X = SumStart();
    CombineValues(*this, *this, *this, [](float, float) { return 0.0f; });
}

void HumanPose::CopyFrom(const HumanPose& source, bool bodyOnly)
{
    // With bodyOnly the root and goals already in this pose survive, so one pose's muscles can be
    // laid over another's placement.
    if (!bodyOnly)
        CombineXforms(*this, source, source, [](const xform& a, const xform&) { return a; });
    CombineValues(*this, source, source, [](float a, float) { return a; });
}

void HumanPose::CopyMasked(const HumanPose& source, const HumanPoseMask& mask)
{
    // A shortcut with the same result: under a full mask nothing would be reset.
    if (mask == FullHumanPoseMask())
        CopyFrom(source, false);
    else
        CopyOrReset(*this, &source, mask);
}

// The null source makes masked parts keep their values while the others are reset.
void HumanPose::ZeroUnmasked(const HumanPoseMask& mask) { CopyOrReset(*this, nullptr, mask); }

void HumanPose::Compose(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    // The namespace must be spelled out, as the member of the same name would otherwise hide the
    // transform function.
    CombineXforms(out, a, b, [](const xform& x, const xform& y) { return vintral::Compose(x, y); });
    CombineValues(out, a, b, [](float x, float y) { return x + y; });
}

void HumanPose::Difference(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    CombineXforms(out, a, b,
                  [](const xform& x, const xform& y)
                  {
                      // d is x seen from y's frame, so composing y with d leads back to x. Scale
                      // is left at one and takes no part in the difference.
                      xform d;
                      d.t = QuatRotate(QuatConj(y.q), x.t - y.t);
                      d.q = QuatMul(QuatConj(y.q), x.q);
                      return d;
                  });
    CombineValues(out, a, b, [](float x, float y) { return x - y; });
}

void HumanPose::Scale(HumanPose& out, const HumanPose& a, float weight)
{
    CombineXforms(out, a, a,
                  [weight](const xform& x, const xform&)
                  {
                      xform s;
                      s.t = XYZ(x.t) * weight;
                      // Shortening only the vector part and normalising approximates a fraction of
                      // the turn. A quarter turn at weight 0.5 becomes about 53 degrees, not 45;
                      // identity stays identity at any weight.
                      s.q = QuatNormalize(float4(weight * x.q.x, weight * x.q.y, weight * x.q.z, x.q.w));
                      return s;
                  });
    CombineValues(out, a, a, [weight](float x, float) { return weight * x; });
}

void HumanPose::AddWeighted(const HumanPose& a, float weight)
{
    CombineXforms(*this, *this, a,
                  [weight](const xform& p, const xform& x)
                  {
                      xform sum = p;
                      sum.t = p.t + x.t * weight;
                      // The rotation is aligned with the running sum, not with a fixed reference,
                      // so the first pose added decides the sign of the total. Scale stays as
                      // ResetForSum left it.
                      sum.q = p.q + Aligned(p.q, x.q) * weight;
                      return sum;
                  });
    CombineValues(*this, *this, a, [weight](float p, float x) { return p + weight * x; });
}

void HumanPose::FinishSum(float totalWeight)
{
    // Weight short of one is filled up with identity rotation: a total of 0.4 adds 0.6 to w, and
    // 1.7 adds nothing. Translations and muscles are not divided by the total, so for them missing
    // weight pulls toward zero.
    const float rest = std::fmin(std::fmax(1.0f - totalWeight, 0.0f), 1.0f);
    m_RootX.q = QuatNormalize(m_RootX.q + float4(0.0f, 0.0f, 0.0f, rest));
    for (HumanGoal& goal : m_GoalArray)
        goal.m_X.q = QuatNormalize(goal.m_X.q + float4(0.0f, 0.0f, 0.0f, rest));
}

void HumanPose::LerpMasked(const HumanPose& a, const HumanPoseMask& mask, float x)
{
    // Written as a negated comparison so that NaN also leaves the pose unchanged.
    if (!(x > 0.0f))
        return;
    const MaskedParts parts{mask};
    // From one upward the value is copied, which prevents overshoot and reproduces the target
    // exactly, including the sign of its rotations.
    const bool copy = x >= 1.0f;
    auto lerp = [copy, x](float p, float v) { return copy ? v : (1.0f - x) * p + x * v; };
    auto lerpX = [copy, x](const xform& p, const xform& v) { return copy ? v : LerpXform(p, v, x); };
    if (parts.root())
        m_RootX = lerpX(m_RootX, a.m_RootX);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
        if (parts.goal(g))
            m_GoalArray[g].m_X = lerpX(m_GoalArray[g].m_X, a.m_GoalArray[g].m_X);
    for (int32_t i = 0; i < kHumanMuscleCount; ++i)
        if (parts.muscle(i))
            m_DoFArray[i] = lerp(m_DoFArray[i], a.m_DoFArray[i]);
    for (int32_t i = 0; i < kHandMuscleCount; ++i)
    {
        if (parts.leftHand())
            m_LeftHandPose.m_DoFArray[i] = lerp(m_LeftHandPose.m_DoFArray[i], a.m_LeftHandPose.m_DoFArray[i]);
        if (parts.rightHand())
            m_RightHandPose.m_DoFArray[i] = lerp(m_RightHandPose.m_DoFArray[i], a.m_RightHandPose.m_DoFArray[i]);
    }
    for (int32_t i = 0; i < kHumanTDoFCount; ++i)
        if (parts.tdof(i))
            for (int32_t c = 0; c < 4; ++c)
                m_TDoFArray[i][c] = lerp(m_TDoFArray[i][c], a.m_TDoFArray[i][c]);
}

void HumanPose::AddLayerMasked(const HumanPose& a, const HumanPoseMask& mask, float x)
{
    // Zero, negative and NaN weights add nothing. There is no upper limit, so a weight of 2 adds a
    // layer's muscles twice.
    if (!(x > 0.0f))
        return;
    const MaskedParts parts{mask};
    if (parts.root())
        AddLayerXform(m_RootX, a.m_RootX, x);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
        if (parts.goal(g))
            AddLayerXform(m_GoalArray[g].m_X, a.m_GoalArray[g].m_X, x);
    for (int32_t i = 0; i < kHumanMuscleCount; ++i)
        if (parts.muscle(i))
            m_DoFArray[i] += x * a.m_DoFArray[i];
    for (int32_t i = 0; i < kHandMuscleCount; ++i)
    {
        if (parts.leftHand())
            m_LeftHandPose.m_DoFArray[i] += x * a.m_LeftHandPose.m_DoFArray[i];
        if (parts.rightHand())
            m_RightHandPose.m_DoFArray[i] += x * a.m_RightHandPose.m_DoFArray[i];
    }
    for (int32_t i = 0; i < kHumanTDoFCount; ++i)
        if (parts.tdof(i))
            m_TDoFArray[i] = m_TDoFArray[i] + a.m_TDoFArray[i] * x;
}

void HumanPose::MirrorInPlace()
{
    // Values that act within the middle plane keep their sign, sideways ones flip. The two tables
    // cover muscles 0 to 20, which have no partner on the other side.
    static constexpr float kSpineSigns[9] = {1, -1, -1, 1, -1, -1, 1, -1, -1};
    static constexpr float kHeadSigns[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int32_t i = 0; i < 9; ++i)
        m_DoFArray[i] *= kSpineSigns[i];
    for (int32_t i = 0; i < 12; ++i)
        m_DoFArray[9 + i] *= kHeadSigns[i];
    // Paired muscles are measured alike on both sides, so they trade places without a sign change:
    // 37..45 with 46..54, then 21..28 with 29..36.
    for (int32_t i = 0; i < 9; ++i)
        std::swap(m_DoFArray[37 + i], m_DoFArray[46 + i]);
    for (int32_t i = 0; i < 8; ++i)
        std::swap(m_DoFArray[21 + i], m_DoFArray[29 + i]);

    std::swap(m_GoalArray[0].m_X, m_GoalArray[1].m_X);
    std::swap(m_GoalArray[2].m_X, m_GoalArray[3].m_X);
    // The swap above has already put each goal on its new side. Feet (goals 0 and 1) and hands
    // need different half turns to restore their axes after the reflection.
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
        MirrorGoal(m_GoalArray[g].m_X, g < 2 ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0));

    // The root has no partner and needs no axis turn, so the plain reflection is enough.
    m_RootX.t = float3(-m_RootX.t.x, m_RootX.t.y, m_RootX.t.z);
    m_RootX.q = float4(m_RootX.q.x, -m_RootX.q.y, -m_RootX.q.z, m_RootX.q.w);

    std::swap(m_LeftHandPose.m_DoFArray, m_RightHandPose.m_DoFArray);

    for (float3& t : m_TDoFArray)
        t = float3(-t.x, t.y, t.z);
    // Entries 0 to 4 have no counterpart and are only reflected; 5..8 trade with 9..12 and 13..16
    // with 17..20.
    for (int32_t i = 0; i < 4; ++i)
    {
        std::swap(m_TDoFArray[5 + i], m_TDoFArray[9 + i]);
        std::swap(m_TDoFArray[13 + i], m_TDoFArray[17 + i]);
    }
}
} // namespace vintral
