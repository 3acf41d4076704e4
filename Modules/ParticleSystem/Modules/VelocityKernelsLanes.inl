// Included by VelocityKernels.h once per four-lane backend.

// One curve sampled by a kind, with what the kind reads prepared once per call.
template <CurveEvalKind Kind> class OrbitalCurveSampler
{
  public:
    explicit OrbitalCurveSampler(const MinMaxCurve& curve) : m_Curve(curve)
    {
        // A set flag guarantees the max form; a curve not in mode 2 (or without a min record)
        // blends its max form with itself.
        if constexpr (Kind == kEvalTwoPolynomials || Kind == kEvalPolynomial)
        {
            m_Max = &curve.GetMaxCurve()->polynomial;
            const CurveRecord* min = curve.GetMinCurve();
            m_Min = curve.UsesMinCurve() && min != nullptr ? &min->polynomial : m_Max;
        }
    }

    FloatX4 Sample(FloatX4 t, FloatX4 r) const
    {
        if constexpr (Kind == kEvalConstant)
            return SampleConstant(m_Curve);
        else if constexpr (Kind == kEvalTwoConstants)
            return SampleTwoConstants(m_Curve, r);
        else if constexpr (Kind == kEvalTwoPolynomials)
            return SampleTwoPolynomialCurves(*m_Min, *m_Max, t, r);
        else if constexpr (Kind == kEvalPolynomial)
            return SamplePolynomialCurve(*m_Max, t);
        else
            return SampleGenericCurve(m_Curve, t, r);
    }

  private:
    const MinMaxCurve& m_Curve;
    const PolynomialCurve* m_Max = nullptr;
    const PolynomialCurve* m_Min = nullptr;
};

template <CurveEvalKind Kind> constexpr bool kEvalNeedsTime = Kind >= kEvalTwoPolynomials;
template <CurveEvalKind Kind>
constexpr bool kEvalDraws = Kind == kEvalTwoConstants || Kind == kEvalTwoPolynomials || Kind == kEvalGeneric;

// A trio's three values, X, Y and Z from the first, second and third output of its stream.
template <CurveEvalKind Kind> struct OrbitalTrioSampler
{
    OrbitalTrioSampler(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
        : axes{OrbitalCurveSampler<Kind>(x), OrbitalCurveSampler<Kind>(y), OrbitalCurveSampler<Kind>(z)}
    {
    }

    void Sample(FloatX4 t, UIntX4 seeds, uint32_t use, FloatX4 out[3]) const
    {
        FloatX4 r[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
        if constexpr (kEvalDraws<Kind>)
        {
            ParticleRandom random(seeds, use);
            for (FloatX4& value : r)
                value = random.NextFloat();
        }
        for (int a = 0; a < 3; ++a)
            out[a] = axes[a].Sample(t, r[a]);
    }

    OrbitalCurveSampler<Kind> axes[3];
};

using OrbitalKernel = void (*)(const MinMaxCurve& orbitalX, const MinMaxCurve& orbitalY, const MinMaxCurve& orbitalZ,
                               const MinMaxCurve& orbitalOffsetX, const MinMaxCurve& orbitalOffsetY,
                               const MinMaxCurve& orbitalOffsetZ, const MinMaxCurve& radial, ParticleStore& store,
                               size_t first, size_t end, const float (&back)[3][4], const float (&forward)[4][4],
                               const float (&dt)[4]);

// Adds to the animated velocity of the groups of four from first while below end the turn of
// each particle about the orbit centre and its radial push over dt, divided by dt. The last
// group covers four particles where the streams' capacity allows. A lane whose dt is 0 (or not
// a number) adds nothing.
template <CurveEvalKind Orbital, CurveEvalKind Offset, CurveEvalKind Radial>
void OrbitalVelocityKernel(const MinMaxCurve& orbitalX, const MinMaxCurve& orbitalY, const MinMaxCurve& orbitalZ,
                           const MinMaxCurve& orbitalOffsetX, const MinMaxCurve& orbitalOffsetY,
                           const MinMaxCurve& orbitalOffsetZ, const MinMaxCurve& radial, ParticleStore& store,
                           size_t first, size_t end, const float (&back)[3][4], const float (&forward)[4][4],
                           const float (&dt)[4])
{
    if (first >= end)
        return;
    const OrbitalTrioSampler<Orbital> orbital(orbitalX, orbitalY, orbitalZ);
    const OrbitalTrioSampler<Offset> offset(orbitalOffsetX, orbitalOffsetY, orbitalOffsetZ);
    const OrbitalCurveSampler<Radial> radialSampler(radial);
    constexpr bool needsTime = kEvalNeedsTime<Orbital> || kEvalNeedsTime<Offset> || kEvalNeedsTime<Radial>;
    const size_t capacity = OrbitalStreamCapacity(store);
    const bool modified = store.hasSpeedModifier;

    const FloatX4 step = Load(dt);
    const FloatX4 stepping = Less(Splat(0.0f), Abs(step));
    const FloatX4 inverse = Reciprocal(Select(stepping, step, Splat(1.0f)));
    const auto F = [&](int row, int column) { return Splat(forward[column][row]); };
    const auto B = [&](int row, int column) { return Splat(back[column][row]); };

    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, capacity - i);
        const FloatX4 t = needsTime ? CurveTime(LoadLanes(store.agePercent.data() + i, n)) : Splat(0.0f);
        const UIntX4 seeds = LoadSeeds(store.randomSeed.data() + i, n);
        FloatX4 w[3], o[3];
        orbital.Sample(t, seeds, kParticleRandom_Orbital, w);
        offset.Sample(t, seeds, kParticleRandom_OrbitalOffset, o);
        FloatX4 radialRandom = Splat(0.0f);
        if constexpr (kEvalDraws<Radial>)
            radialRandom = ParticleRandom::FirstFloat(seeds, kParticleRandom_Radial);
        FloatX4 rho = radialSampler.Sample(t, radialRandom);

        FloatX4 m = Splat(1.0f);
        if (modified)
        {
            m = LoadLanes(store.speedModifier.data() + i, n);
            for (FloatX4& value : w)
                value = value * m;
            rho = rho * m;
        }

        FloatX4 sx, cx, sy, cy, sz, cz;
        FastSinCos(w[0] * step, sx, cx);
        FastSinCos(w[1] * step, sy, cy);
        FastSinCos(w[2] * step, sz, cz);

        const FloatX4 px = LoadLanes(store.position[0].data() + i, n);
        const FloatX4 py = LoadLanes(store.position[1].data() + i, n);
        const FloatX4 pz = LoadLanes(store.position[2].data() + i, n);
        FloatX4 local[3];
        for (int row = 0; row < 3; ++row)
            local[row] = ((px * F(row, 0) + py * F(row, 1)) + pz * F(row, 2)) + F(row, 3) - o[row];
        const FloatX4 X = local[0], Y = local[1], Z = local[2];

        // R = Ry(θy) × Rx(θx) × Rz(θz).
        const FloatX4 r00 = cy * cz + sz * (sx * sy);
        const FloatX4 r01 = sy * (cz * sx) - cy * sz;
        const FloatX4 r02 = cx * sy;
        const FloatX4 r10 = cx * sz;
        const FloatX4 r11 = cx * cz;
        const FloatX4 r20 = sz * (cy * sx) - cz * sy;
        const FloatX4 r21 = sx * (cy * cz) + sy * sz;
        const FloatX4 r22 = cx * cy;
        const FloatX4 Xr = r02 * Z + (r00 * X + r01 * Y);
        const FloatX4 Yr = (r10 * X + r11 * Y) - sx * Z;
        const FloatX4 Zr = r22 * Z + (r20 * X + r21 * Y);

        // Pushed away from the centre; no direction at the centre itself.
        const FloatX4 L = (Xr * Xr + Yr * Yr) + Zr * Zr;
        const FloatX4 away = Less(Splat(1e-30f), L);
        const FloatX4 q = ReciprocalSqrt(Select(away, L, Splat(1.0f)));
        const FloatX4 push = rho * step;
        const FloatX4 D[3] = {
            (Xr + push * Select(away, Xr * q, Splat(0.0f))) - X,
            (Yr + push * Select(away, Yr * q, Splat(0.0f))) - Y,
            (Zr + push * Select(away, Zr * q, Splat(0.0f))) - Z,
        };

        const FloatX4 measurable = Less(Splat(1e-9f), Abs(m));
        const FloatX4 divisor = Select(measurable, m, Splat(1.0f));
        for (int row = 0; row < 3; ++row)
        {
            FloatX4 v = (D[0] * B(row, 0) + D[1] * B(row, 1)) + D[2] * B(row, 2);
            if (modified)
                v = Select(measurable, v / divisor, Splat(0.0f));
            float* animated = store.animatedVelocity[row].data() + i;
            const FloatX4 old = LoadLanes(animated, n);
            StoreLanes(animated, Select(stepping, inverse * v + old, old), n);
        }
    }
}

// Calls f.template operator()<Kind>() for a kind known only at run time.
template <typename Function> decltype(auto) WithCurveEvalKind(CurveEvalKind kind, Function&& f)
{
    switch (kind)
    {
    case kEvalConstant: return f.template operator()<kEvalConstant>();
    case kEvalTwoConstants: return f.template operator()<kEvalTwoConstants>();
    case kEvalTwoPolynomials: return f.template operator()<kEvalTwoPolynomials>();
    case kEvalPolynomial: return f.template operator()<kEvalPolynomial>();
    case kEvalGeneric: break;
    }
    return f.template operator()<kEvalGeneric>();
}

inline CurveEvalKind SelectTrioEvalKind(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    return SelectCurveEvalKind(x.GetMode(), x.IsOptimized() && y.IsOptimized() && z.IsOptimized());
}

// The third choice: the kernel of this orbital and offset kind for the radial curve's own kind.
template <CurveEvalKind Orbital, CurveEvalKind Offset>
OrbitalKernel SelectOrbitalKernelByRadial(const MinMaxCurve& radial)
{
    return WithCurveEvalKind(SelectCurveEvalKind(radial.GetMode(), radial.IsOptimized()),
                             []<CurveEvalKind Radial>() -> OrbitalKernel
                             { return &OrbitalVelocityKernel<Orbital, Offset, Radial>; });
}

// The orbital trio's kind, then the offset trio's, then the radial curve's.
inline OrbitalKernel SelectOrbitalKernel(const MinMaxCurve& orbitalX, const MinMaxCurve& orbitalY,
                                         const MinMaxCurve& orbitalZ, const MinMaxCurve& orbitalOffsetX,
                                         const MinMaxCurve& orbitalOffsetY, const MinMaxCurve& orbitalOffsetZ,
                                         const MinMaxCurve& radial)
{
    return WithCurveEvalKind(SelectTrioEvalKind(orbitalX, orbitalY, orbitalZ),
                             [&]<CurveEvalKind Orbital>() -> OrbitalKernel
                             {
                                 return WithCurveEvalKind(
                                     SelectTrioEvalKind(orbitalOffsetX, orbitalOffsetY, orbitalOffsetZ),
                                     [&]<CurveEvalKind Offset>() -> OrbitalKernel
                                     { return SelectOrbitalKernelByRadial<Orbital, Offset>(radial); });
                             });
}
