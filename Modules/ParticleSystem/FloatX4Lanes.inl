// Four-lane float and uint values and their operations, included once per backend by FloatX4.h
// inside its namespace with VORUN_FLOATX4_SSE2 set to 1 (SSE2) or 0 (plain loops). The
// primitives differ; everything built on them below is written once, so both backends perform
// the same float operations in the same order.

#if VORUN_FLOATX4_SSE2
struct FloatX4
{
    __m128 v;
};
struct UIntX4
{
    __m128i v;
};

inline FloatX4 Splat(float f) { return {_mm_set1_ps(f)}; }
inline FloatX4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store(float* p, FloatX4 a) { _mm_storeu_ps(p, a.v); }
inline FloatX4 operator+(FloatX4 a, FloatX4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline FloatX4 operator-(FloatX4 a, FloatX4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline FloatX4 operator*(FloatX4 a, FloatX4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline FloatX4 operator/(FloatX4 a, FloatX4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline FloatX4 Min(FloatX4 a, FloatX4 b) { return {_mm_min_ps(a.v, b.v)}; }
inline FloatX4 Max(FloatX4 a, FloatX4 b) { return {_mm_max_ps(a.v, b.v)}; }
inline FloatX4 Abs(FloatX4 a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
inline FloatX4 Sqrt(FloatX4 a) { return {_mm_sqrt_ps(a.v)}; }
// Lanes of all ones where the comparison holds.
inline FloatX4 Less(FloatX4 a, FloatX4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline FloatX4 Select(FloatX4 mask, FloatX4 ifTrue, FloatX4 ifFalse)
{
    return {_mm_or_ps(_mm_and_ps(mask.v, ifTrue.v), _mm_andnot_ps(mask.v, ifFalse.v))};
}
inline FloatX4 CopySign(FloatX4 magnitude, FloatX4 sign)
{
    const __m128 signBit = _mm_set1_ps(-0.0f);
    return {_mm_or_ps(_mm_andnot_ps(signBit, magnitude.v), _mm_and_ps(signBit, sign.v))};
}
// The emulated 8-bit estimates (see FloatX4Estimates.h). Four positive normal lanes take the
// reciprocal square root from its table at once; any other group goes lane by lane.
inline FloatX4 ReciprocalSqrtEstimate(FloatX4 a)
{
    const __m128i bits = _mm_castps_si128(a.v);
    const __m128i biased = _mm_sub_epi32(bits, _mm_set1_epi32(0x00800000));
    const __m128i normal =
        _mm_and_si128(_mm_cmpgt_epi32(biased, _mm_set1_epi32(-1)), _mm_cmplt_epi32(biased, _mm_set1_epi32(0x7F000000)));
    alignas(16) uint32_t lanes[4];
    if (_mm_movemask_epi8(normal) == 0xFFFF)
    {
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                        _mm_and_si128(_mm_srli_epi32(bits, 15), _mm_set1_epi32(0x1FF)));
        const __m128i fractions =
            _mm_set_epi32(static_cast<int32_t>(FloatX4Estimates::kReciprocalSqrtFractions[lanes[3]]),
                          static_cast<int32_t>(FloatX4Estimates::kReciprocalSqrtFractions[lanes[2]]),
                          static_cast<int32_t>(FloatX4Estimates::kReciprocalSqrtFractions[lanes[1]]),
                          static_cast<int32_t>(FloatX4Estimates::kReciprocalSqrtFractions[lanes[0]]));
        // The exponent (380 - e) / 2 of e in 1..254.
        const __m128i exponent = _mm_srli_epi32(_mm_sub_epi32(_mm_set1_epi32(380), _mm_srli_epi32(bits, 23)), 1);
        return {_mm_castsi128_ps(_mm_or_si128(_mm_slli_epi32(exponent, 23), fractions))};
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), bits);
    for (uint32_t& lane : lanes)
        lane = FloatX4Estimates::ReciprocalSqrtEstimateBits(lane);
    return {_mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes)))};
}
inline FloatX4 ReciprocalEstimate(FloatX4 a)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, a.v);
    for (float& lane : lanes)
        lane = FloatX4Estimates::ReciprocalEstimate(lane);
    return {_mm_load_ps(lanes)};
}
// 2 − a × y and (3 − ya × y) / 2 in double precision, rounded once.
inline FloatX4 ReciprocalStepFactor(FloatX4 a, FloatX4 y)
{
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d lo = _mm_sub_pd(two, _mm_mul_pd(_mm_cvtps_pd(a.v), _mm_cvtps_pd(y.v)));
    const __m128d hi =
        _mm_sub_pd(two, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(a.v, a.v)), _mm_cvtps_pd(_mm_movehl_ps(y.v, y.v))));
    return {_mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi))};
}
inline FloatX4 ReciprocalSqrtStepFactor(FloatX4 ya, FloatX4 y)
{
    const __m128d three = _mm_set1_pd(3.0);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d lo = _mm_mul_pd(_mm_sub_pd(three, _mm_mul_pd(_mm_cvtps_pd(ya.v), _mm_cvtps_pd(y.v))), half);
    const __m128d hi = _mm_mul_pd(
        _mm_sub_pd(three, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(ya.v, ya.v)), _mm_cvtps_pd(_mm_movehl_ps(y.v, y.v)))),
        half);
    return {_mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi))};
}

inline UIntX4 SplatUInt(uint32_t u) { return {_mm_set1_epi32(static_cast<int32_t>(u))}; }
inline UIntX4 LoadUInt(const uint32_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline void StoreUInt(uint32_t* p, UIntX4 a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v); }
inline UIntX4 operator+(UIntX4 a, UIntX4 b) { return {_mm_add_epi32(a.v, b.v)}; }
inline UIntX4 operator^(UIntX4 a, UIntX4 b) { return {_mm_xor_si128(a.v, b.v)}; }
inline UIntX4 operator&(UIntX4 a, UIntX4 b) { return {_mm_and_si128(a.v, b.v)}; }
// The low 32 bits of each product, from two _mm_mul_epu32 of the even and the odd lanes.
inline UIntX4 operator*(UIntX4 a, UIntX4 b)
{
    const __m128i even = _mm_mul_epu32(a.v, b.v);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a.v, 32), _mm_srli_epi64(b.v, 32));
    return {_mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                               _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)))};
}
template <int Bits> inline UIntX4 ShiftLeft(UIntX4 a) { return {_mm_slli_epi32(a.v, Bits)}; }
template <int Bits> inline UIntX4 ShiftRight(UIntX4 a) { return {_mm_srli_epi32(a.v, Bits)}; }
// Lanes below 2^31 convert exactly up to float rounding.
inline FloatX4 ToFloat(UIntX4 a) { return {_mm_cvtepi32_ps(a.v)}; }
#else
struct FloatX4
{
    float v[4];
};
struct UIntX4
{
    uint32_t v[4];
};

template <typename F> inline FloatX4 Map(F f)
{
    FloatX4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = f(i);
    return r;
}
template <typename F> inline UIntX4 MapUInt(F f)
{
    UIntX4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = f(i);
    return r;
}
inline float Bits(uint32_t u) { return std::bit_cast<float>(u); }
inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

inline FloatX4 Splat(float f) { return {{f, f, f, f}}; }
inline FloatX4 Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void Store(float* p, FloatX4 a)
{
    for (int i = 0; i < 4; ++i)
        p[i] = a.v[i];
}
inline FloatX4 operator+(FloatX4 a, FloatX4 b)
{
    return Map([&](int i) { return a.v[i] + b.v[i]; });
}
inline FloatX4 operator-(FloatX4 a, FloatX4 b)
{
    return Map([&](int i) { return a.v[i] - b.v[i]; });
}
inline FloatX4 operator*(FloatX4 a, FloatX4 b)
{
    return Map([&](int i) { return a.v[i] * b.v[i]; });
}
inline FloatX4 operator/(FloatX4 a, FloatX4 b)
{
    return Map([&](int i) { return a.v[i] / b.v[i]; });
}
// As the SSE2 instructions: the second operand when either is NaN.
inline FloatX4 Min(FloatX4 a, FloatX4 b)
{
    return Map([&](int i) { return a.v[i] < b.v[i] ? a.v[i] : b.v[i]; });
}
inline FloatX4 Max(FloatX4 a, FloatX4 b)
{
    return Map([&](int i) { return a.v[i] > b.v[i] ? a.v[i] : b.v[i]; });
}
inline FloatX4 Abs(FloatX4 a)
{
    return Map([&](int i) { return Bits(Bits(a.v[i]) & 0x7FFFFFFFu); });
}
inline FloatX4 Sqrt(FloatX4 a)
{
    return Map([&](int i) { return std::sqrt(a.v[i]); });
}
inline FloatX4 Less(FloatX4 a, FloatX4 b)
{
    return Map([&](int i) { return Bits(a.v[i] < b.v[i] ? 0xFFFFFFFFu : 0u); });
}
inline FloatX4 Select(FloatX4 mask, FloatX4 ifTrue, FloatX4 ifFalse)
{
    return Map(
        [&](int i)
        {
            const uint32_t m = Bits(mask.v[i]);
            return Bits((m & Bits(ifTrue.v[i])) | (~m & Bits(ifFalse.v[i])));
        });
}
inline FloatX4 CopySign(FloatX4 magnitude, FloatX4 sign)
{
    return Map([&](int i) { return std::copysign(magnitude.v[i], sign.v[i]); });
}
inline FloatX4 ReciprocalSqrtEstimate(FloatX4 a)
{
    return Map([&](int i) { return FloatX4Estimates::ReciprocalSqrtEstimate(a.v[i]); });
}
inline FloatX4 ReciprocalEstimate(FloatX4 a)
{
    return Map([&](int i) { return FloatX4Estimates::ReciprocalEstimate(a.v[i]); });
}
inline FloatX4 ReciprocalStepFactor(FloatX4 a, FloatX4 y)
{
    return Map([&](int i) { return FloatX4Estimates::ReciprocalStepFactor(a.v[i], y.v[i]); });
}
inline FloatX4 ReciprocalSqrtStepFactor(FloatX4 ya, FloatX4 y)
{
    return Map([&](int i) { return FloatX4Estimates::ReciprocalSqrtStepFactor(ya.v[i], y.v[i]); });
}

inline UIntX4 SplatUInt(uint32_t u) { return {{u, u, u, u}}; }
inline UIntX4 LoadUInt(const uint32_t* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void StoreUInt(uint32_t* p, UIntX4 a)
{
    for (int i = 0; i < 4; ++i)
        p[i] = a.v[i];
}
inline UIntX4 operator+(UIntX4 a, UIntX4 b)
{
    return MapUInt([&](int i) { return a.v[i] + b.v[i]; });
}
inline UIntX4 operator^(UIntX4 a, UIntX4 b)
{
    return MapUInt([&](int i) { return a.v[i] ^ b.v[i]; });
}
inline UIntX4 operator&(UIntX4 a, UIntX4 b)
{
    return MapUInt([&](int i) { return a.v[i] & b.v[i]; });
}
inline UIntX4 operator*(UIntX4 a, UIntX4 b)
{
    return MapUInt([&](int i) { return a.v[i] * b.v[i]; });
}
template <int Bits> inline UIntX4 ShiftLeft(UIntX4 a)
{
    return MapUInt([&](int i) { return a.v[i] << Bits; });
}
template <int Bits> inline UIntX4 ShiftRight(UIntX4 a)
{
    return MapUInt([&](int i) { return a.v[i] >> Bits; });
}
inline FloatX4 ToFloat(UIntX4 a)
{
    return Map([&](int i) { return static_cast<float>(static_cast<int32_t>(a.v[i])); });
}
#endif

// Lanes n and up of a short group repeat the last element; the arrays need no padding.
inline FloatX4 LoadLanes(const float* p, size_t n)
{
    if (n >= 4)
        return Load(p);
    float lanes[4];
    for (size_t k = 0; k < 4; ++k)
        lanes[k] = p[k < n ? k : n - 1];
    return Load(lanes);
}

inline void StoreLanes(float* p, FloatX4 value, size_t n)
{
    if (n >= 4)
    {
        Store(p, value);
        return;
    }
    float lanes[4];
    Store(lanes, value);
    for (size_t k = 0; k < n; ++k)
        p[k] = lanes[k];
}

inline UIntX4 LoadSeeds(const uint32_t* seeds, size_t n)
{
    if (n >= 4)
        return LoadUInt(seeds);
    uint32_t lanes[4];
    for (size_t k = 0; k < 4; ++k)
        lanes[k] = seeds[k < n ? k : n - 1];
    return LoadUInt(lanes);
}

// Two Newton steps on the 8-bit estimate, each factor rounded once: within 1 ulp (reciprocal)
// and 2 ulp (reciprocal square root) of the correctly rounded value over normal inputs.
inline FloatX4 ReciprocalSqrt(FloatX4 a)
{
    FloatX4 e = ReciprocalSqrtEstimate(a);
    e = e * ReciprocalSqrtStepFactor(e * a, e);
    e = e * ReciprocalSqrtStepFactor(e * a, e);
    return e;
}
inline FloatX4 Reciprocal(FloatX4 a)
{
    FloatX4 e = ReciprocalEstimate(a);
    e = e * ReciprocalStepFactor(a, e);
    e = e * ReciprocalStepFactor(a, e);
    return e;
}

// The nearest integer by adding and subtracting 2^23 with u's sign: ties to even, exact for
// |u| < 2^23.
inline FloatX4 Round(FloatX4 u)
{
    const FloatX4 magic = CopySign(Splat(8388608.0f), u);
    return (u + magic) - magic;
}

// cos 2πt for t in turns: w = 0.25 − |t − nearest integer|, then an odd polynomial in w,
// evaluated in this order so that every form of the kernels gives the same bits.
inline FloatX4 CosTurns(FloatX4 t)
{
    const FloatX4 w = Splat(0.25f) - Abs(t - Round(t));
    const FloatX4 w2 = w * w;
    const FloatX4 w4 = w2 * w2;
    const FloatX4 a = w2 * Splat(-76.56862f) + Splat(81.60182f);
    FloatX4 b = w2 * Splat(-41.34166f) + Splat(6.283185f);
    const FloatX4 w8 = w4 * w4;
    b = b + w4 * a;
    const FloatX4 h = w8 * Splat(39.657032f) + b;
    return w * h;
}
inline FloatX4 SinTurns(FloatX4 t) { return CosTurns(t - Splat(0.25f)); }

// Sines and cosines of angles in radians, within 6e-6 up to 50 rad.
inline void FastSinCos(FloatX4 radians, FloatX4& sine, FloatX4& cosine)
{
    const FloatX4 turns = radians * Splat(0.15915494f);
    sine = SinTurns(turns);
    cosine = CosTurns(turns);
}

// atan x by a polynomial in x² on [−1, 1] and π/2 − atan(1/|x|) with x's sign outside.
inline FloatX4 Atan(FloatX4 x)
{
    const FloatX4 ax = Abs(x);
    const FloatX4 outside = Less(Splat(1.0f), ax);
    const FloatX4 u = Select(outside, Reciprocal(ax), ax);
    const FloatX4 s = u * u;
    const FloatX4 p =
        u * (Splat(0.99999946f) +
             s * (Splat(-0.3332646f) +
                  s * (Splat(0.19881524f) +
                       s * (Splat(-0.13487266f) +
                            s * (Splat(0.08387136f) + s * (Splat(-0.037013143f) + s * Splat(0.007862508f)))))));
    return CopySign(Select(outside, Splat(1.5707963f) - p, p), x);
}

// The four new w of one draw of the generator, every lane's xorshift128 step at once.
inline UIntX4 NextUInt(Rand4& rand)
{
    const UIntX4 x = LoadUInt(rand.x);
    const UIntX4 w = LoadUInt(rand.w);
    const UIntX4 t = x ^ ShiftLeft<11>(x);
    const UIntX4 next = w ^ ShiftRight<19>(w) ^ t ^ ShiftRight<8>(t);
    StoreUInt(rand.x, LoadUInt(rand.y));
    StoreUInt(rand.y, LoadUInt(rand.z));
    StoreUInt(rand.z, w);
    StoreUInt(rand.w, next);
    return next;
}
