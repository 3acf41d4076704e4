#pragma once
// A scalar (or vector) function of time: keys sorted by time, cubic segments between them and a
// wrap rule before the first and after the last key. Particles and audio evaluate curves many
// times per frame, so evaluation keeps the last segment's cubic in a cache and reuses it while
// the time stays inside it.
//
// Threads: Evaluate writes the cache it uses, the curve's own one when the caller passes none.
// Threads that evaluate one curve at the same time each pass their own Cache. Key edits are
// single-threaded and invalidate the curve's own caches; caches held by callers are theirs to
// reset (Cache::Invalidate) after they change the curve.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Keyframe.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// Wrap modes as scripts and serialized settings name them.
enum CurveWrapMode : int32_t
{
    kCurveWrapDefault = 0,
    kCurveWrapOnce = 1,
    kCurveWrapLoop = 2,
    kCurveWrapPingPong = 4,
    kCurveWrapClampForever = 8,
};

// The codes a curve stores in m_PreInfinity and m_PostInfinity.
enum CurveInfinityCode : int32_t
{
    kCurveInfinityPingPong = 0,
    kCurveInfinityRepeat = 1,
    kCurveInfinityClamp = 2,
    kCurveInfinityDefault = 3, // evaluates as repeat
};

// Default and Once map to their own codes; Loop repeats; every other value, ClampForever
// included, clamps.
constexpr int32_t WrapModeToInfinityCode(int32_t wrapMode)
{
    switch (wrapMode)
    {
    case kCurveWrapDefault: return kCurveInfinityDefault;
    case kCurveWrapLoop: return kCurveInfinityRepeat;
    case kCurveWrapPingPong: return kCurveInfinityPingPong;
    default: return kCurveInfinityClamp;
    }
}

// Codes outside 0..3 (only loaded data can hold them) read back as ClampForever.
constexpr int32_t InfinityCodeToWrapMode(int32_t code)
{
    switch (code)
    {
    case kCurveInfinityPingPong: return kCurveWrapPingPong;
    case kCurveInfinityRepeat: return kCurveWrapLoop;
    case kCurveInfinityDefault: return kCurveWrapDefault;
    default: return kCurveWrapClampForever;
    }
}

template <typename T> class AnimationCurveTpl
{
  public:
    using KeyframeType = KeyframeTpl<T>;
    using KeyframeContainer = dynamic_array<KeyframeType>;
    // The caches and the key array hold no pointers into the curve.
    using is_trivially_relocatable = std::true_type;

    // One cached segment: for time <= t < timeEnd the value is the cubic in d = t - time,
    // ((coeff[0] * d + coeff[1]) * d + coeff[2]) * d + coeff[3]. Segments of a repeated range
    // are cached shifted into the period being evaluated.
    struct Cache
    {
        int32_t index; // left key of the segment; also where the next key search starts
        float time;    // start of the cached interval
        float timeEnd; // end of the cached interval, exclusive
        T coeff[4];

        // An invalid cache starts at +infinity, so no time falls inside it.
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
            timeEnd = std::numeric_limits<float>::infinity();
            for (T& c : coeff)
                c = SplatCurveValue<T>(0.0f);
        }
        Cache() { Invalidate(); }
    };

    AnimationCurveTpl() : AnimationCurveTpl(MemLabelId(kMemAnimation)) {}
    explicit AnimationCurveTpl(MemLabelId label);

    static const char* GetTypeString() { return "AnimationCurve"; }
    // The keys, then the stored wrap codes and the rotation order; a read resets the caches.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("m_Curve", m_Curve);
        transfer.Transfer("m_PreInfinity", m_PreInfinity);
        transfer.Transfer("m_PostInfinity", m_PostInfinity);
        transfer.Transfer("m_RotationOrder", m_RotationOrder);
        if constexpr (TransferFunction::IsReading())
            InvalidateCache();
    }

    // Without a cache the curve's own first cache is used and updated.
    T Evaluate(float time, Cache* cache = nullptr) const;
    // Wraps the time and interpolates the segment; reads the own cache as a search hint only.
    T EvaluateWithoutCache(float time) const;
    // The keys lhs and rhs = min(lhs + 1, last) of the segment containing time, searching from
    // cache.index first.
    void FindIndexForSampling(const Cache& cache, float time, int32_t& lhs, int32_t& rhs) const;
    // Maps a time outside the key range into it by the wrap codes (ping-pong, repeat or clamp).
    float WrapTime(float time) const;
    // Fills cache with the cubic of segment (lhs, rhs), shifted by timeOffset.
    void CalculateCacheData(Cache& cache, int32_t lhs, int32_t rhs, float timeOffset) const;

    void InvalidateCache()
    {
        m_Cache.Invalidate();
        m_SecondCache.Invalidate();
    }
    // The second cache is the callers' to use, by passing it to Evaluate.
    Cache& GetSecondCache() const { return m_SecondCache; }

    // Script wrap modes in and out (see WrapModeToInfinityCode); setting invalidates the caches.
    void SetPreInfinity(int32_t wrapMode)
    {
        m_PreInfinity = WrapModeToInfinityCode(wrapMode);
        InvalidateCache();
    }
    void SetPostInfinity(int32_t wrapMode)
    {
        m_PostInfinity = WrapModeToInfinityCode(wrapMode);
        InvalidateCache();
    }
    int32_t GetPreInfinity() const { return InfinityCodeToWrapMode(m_PreInfinity); }
    int32_t GetPostInfinity() const { return InfinityCodeToWrapMode(m_PostInfinity); }
    // The stored codes (CurveInfinityCode), as serialized.
    int32_t GetPreInfinityCode() const { return m_PreInfinity; }
    int32_t GetPostInfinityCode() const { return m_PostInfinity; }
    // Stores the codes as they are (loaded or decoded data); invalidates the caches.
    void SetInfinityCodes(int32_t preCode, int32_t postCode)
    {
        m_PreInfinity = preCode;
        m_PostInfinity = postCode;
        InvalidateCache();
    }

    int32_t GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int32_t order) { m_RotationOrder = order; }

    // Replaces the keys with a copy of [first, last) (which may lie inside this curve), drops
    // invalid keys and invalidates the caches. The range must already be sorted by time.
    void Assign(const KeyframeType* first, const KeyframeType* last);
    // Inserts at its place in time order and returns the index, or -1 when a key with exactly
    // that time exists (nothing inserted). The caches are invalidated either way.
    int32_t AddKey(const KeyframeType& key);
    // Removes the keys with indices in [first, last) and invalidates the caches.
    void RemoveKeys(int32_t first, int32_t last);
    // Drops keys whose time or value is infinite or NaN. Leaves the caches to the caller.
    void RemoveInvalidKeys();
    // Stretches time by factor (slopes shrink by it) and invalidates the caches.
    void ScaleTime(float factor);
    // Sets both slopes around every segment to the segment's straight-line slope. Leaves the
    // caches to the caller.
    void MakeLinear();
    bool HasWeightedKeys() const;

    int32_t GetKeyCount() const { return static_cast<int32_t>(m_Curve.size()); }
    const KeyframeType& GetKey(int32_t index) const { return m_Curve[static_cast<size_t>(index)]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

  private:
    bool IsWeightedSegment(int32_t lhs, int32_t rhs) const
    {
        return (m_Curve[lhs].weightedMode & kKeyframeWeightedOut) != 0 ||
               (m_Curve[rhs].weightedMode & kKeyframeWeightedIn) != 0;
    }

    mutable Cache m_Cache;
    mutable Cache m_SecondCache;
    KeyframeContainer m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    int32_t m_RotationOrder;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

static_assert(sizeof(AnimationCurve::Cache) == 28 && sizeof(AnimationCurve) == 104);
static_assert(sizeof(AnimationCurveVec3::Cache) == 60 && sizeof(AnimationCurveQuat::Cache) == 76);

// Evaluation is defined for float curves; vector and quaternion curves are evaluated by the
// animation system with their own kernels.
template <> float AnimationCurveTpl<float>::Evaluate(float time, Cache* cache) const;
template <> float AnimationCurveTpl<float>::EvaluateWithoutCache(float time) const;
template <>
void AnimationCurveTpl<float>::CalculateCacheData(Cache& cache, int32_t lhs, int32_t rhs, float timeOffset) const;

template <typename T>
AnimationCurveTpl<T>::AnimationCurveTpl(MemLabelId label)
    : m_Curve(label), m_PreInfinity(kCurveInfinityClamp), m_PostInfinity(kCurveInfinityClamp), m_RotationOrder(4)
{
    static_assert(offsetof(AnimationCurveTpl, m_SecondCache) == sizeof(Cache));
    static_assert(offsetof(AnimationCurveTpl, m_Curve) == (2 * sizeof(Cache) + 7) / 8 * 8);
    static_assert(offsetof(AnimationCurveTpl, m_PostInfinity) == offsetof(AnimationCurveTpl, m_PreInfinity) + 4 &&
                  offsetof(AnimationCurveTpl, m_RotationOrder) == offsetof(AnimationCurveTpl, m_PreInfinity) + 8);
}

template <typename T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time, int32_t& lhs, int32_t& rhs) const
{
    const int32_t n = GetKeyCount();
    const KeyframeType* keys = m_Curve.data();
    const int32_t hint = cache.index;

    // Caches held by callers may come from before an edit: a hint outside the keys is ignored.
    if (hint >= 0 && hint < n)
    {
        if (keys[hint].time < time)
        {
            for (int32_t k = 0; k < 3; ++k)
            {
                if (hint + 1 + k < n && keys[hint + 1 + k].time > time)
                {
                    lhs = hint + k;
                    rhs = lhs + 1 < n ? lhs + 1 : n - 1;
                    return;
                }
            }
        }
        else
        {
            for (int32_t k = 0; k < 3; ++k)
            {
                if (hint - k >= 0 && keys[hint - k].time <= time)
                {
                    lhs = hint - k;
                    rhs = lhs + 1 < n ? lhs + 1 : n - 1;
                    return;
                }
            }
        }
    }

    // First key later than time (ties go right); a time before the first key, which rounding
    // in the repeat wrap can produce, still picks segment 0.
    int32_t lo = 0, count = n;
    while (count > 0)
    {
        int32_t half = count / 2;
        if (!(time < keys[lo + half].time))
        {
            lo += half + 1;
            count -= half + 1;
        }
        else
        {
            count = half;
        }
    }
    lhs = lo > 0 ? lo - 1 : 0;
    rhs = lhs + 1 < n ? lhs + 1 : n - 1;
}

template <typename T> float AnimationCurveTpl<T>::WrapTime(float time) const
{
    const float first = m_Curve[0].time;
    const float last = m_Curve[m_Curve.size() - 1].time;
    const float range = last - first;

    int32_t code;
    if (time < first)
    {
        if (m_PreInfinity == kCurveInfinityClamp)
            return first;
        code = m_PreInfinity;
    }
    else if (time > last)
    {
        if (m_PostInfinity == kCurveInfinityClamp)
            return last;
        code = m_PostInfinity;
    }
    else
    {
        return time;
    }

    if (code == kCurveInfinityPingPong)
    {
        float x = time - first;
        float v = x - 2.0f * range * std::floor(x / (2.0f * range)) - range;
        return first + (range - std::fabs(v));
    }
    return first + ((time - first) - range * std::floor((time - first) / range));
}

template <typename T> void AnimationCurveTpl<T>::Assign(const KeyframeType* first, const KeyframeType* last)
{
    m_Curve.assign(first, last);
    RemoveInvalidKeys();
    const auto earlier = [](const KeyframeType& a, const KeyframeType& b) { return a.time < b.time; };
    VORUN_ASSERT(std::is_sorted(m_Curve.begin(), m_Curve.end(), earlier), "the valid keys are sorted by time");
    InvalidateCache();
}

template <typename T> int32_t AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    InvalidateCache();

    // First key not earlier than the new one.
    size_t lo = 0, count = m_Curve.size();
    while (count > 0)
    {
        size_t half = count / 2;
        if (m_Curve[lo + half].time < key.time)
        {
            lo += half + 1;
            count -= half + 1;
        }
        else
        {
            count = half;
        }
    }
    if (lo < m_Curve.size() && m_Curve[lo].time == key.time)
        return -1;
    m_Curve.insert(m_Curve.begin() + lo, key);
    return static_cast<int32_t>(lo);
}

template <typename T> void AnimationCurveTpl<T>::RemoveKeys(int32_t first, int32_t last)
{
    // Callers pass indices they checked against GetKeyCount; anything else is a caller bug,
    // but it must not reach the array as an out-of-range erase.
    const int32_t n = GetKeyCount();
    if (first < 0)
        first = 0;
    if (last > n)
        last = n;
    if (first < last)
        m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::RemoveInvalidKeys()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_Curve.size(); ++i)
    {
        const KeyframeType& key = m_Curve[i];
        if (!IsFiniteCurveValue(key.time) || !IsFiniteCurveValue(key.value))
            continue;
        if (kept != i)
            m_Curve[kept] = key;
        ++kept;
    }
    if (kept != m_Curve.size())
        m_Curve.resize_uninitialized(kept);
}

template <typename T> void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (KeyframeType& key : m_Curve)
    {
        key.time *= factor;
        key.inSlope = key.inSlope / factor;
        key.outSlope = key.outSlope / factor;
    }
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::MakeLinear()
{
    for (size_t i = 0; i + 1 < m_Curve.size(); ++i)
    {
        KeyframeType& lhs = m_Curve[i];
        KeyframeType& rhs = m_Curve[i + 1];
        const T slope = (lhs.value - rhs.value) / (lhs.time - rhs.time);
        lhs.outSlope = slope;
        rhs.inSlope = slope;
    }
}

template <typename T> bool AnimationCurveTpl<T>::HasWeightedKeys() const
{
    if (m_Curve.size() < 2)
        return false;
    for (const KeyframeType& key : m_Curve)
    {
        if (key.weightedMode != kKeyframeWeightedNone)
            return true;
    }
    return false;
}
