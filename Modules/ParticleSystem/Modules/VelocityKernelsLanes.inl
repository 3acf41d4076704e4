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

// The turn of one step, R = Ry(θy) × Rx(θx) × Rz(θz) of the angular speeds w times the step.
struct OrbitalRotation
{
    FloatX4 r00, r01, r02, r10, r11, sx, r20, r21, r22;

    // Inlined, so the plain backend keeps its lanes in registers.
    [[gnu::always_inline]] OrbitalRotation(const FloatX4 (&w)[3], FloatX4 step)
    {
        FloatX4 cx, sy, cy, sz, cz;
        FastSinCos(w[0] * step, sx, cx);
        FastSinCos(w[1] * step, sy, cy);
        FastSinCos(w[2] * step, sz, cz);
        r00 = cy * cz + sz * (sx * sy);
        r01 = sy * (cz * sx) - cy * sz;
        r02 = cx * sy;
        r10 = cx * sz;
        r11 = cx * cz;
        r20 = sz * (cy * sx) - cz * sy;
        r21 = sx * (cy * cz) + sy * sz;
        r22 = cx * cy;
    }

    // R × (X, Y, Z).
    [[gnu::always_inline]] void Apply(FloatX4 X, FloatX4 Y, FloatX4 Z, FloatX4 (&out)[3]) const
    {
        out[0] = r02 * Z + (r00 * X + r01 * Y);
        out[1] = (r10 * X + r11 * Y) - sx * Z;
        out[2] = r22 * Z + (r20 * X + r21 * Y);
    }
};

using OrbitalKernel = void (*)(const MinMaxCurve& orbitalX, const MinMaxCurve& orbitalY, const MinMaxCurve& orbitalZ,
                               const MinMaxCurve& orbitalOffsetX, const MinMaxCurve& orbitalOffsetY,
                               const MinMaxCurve& orbitalOffsetZ, const MinMaxCurve& radial, ParticleStore& store,
                               size_t first, size_t end, const float (&back)[3][4], const float (&forward)[4][4],
                               const float dt[4]);

// Adds to the animated velocity of the groups of four from first while below end the turn of
// each particle about the orbit centre and its radial push over dt, divided by dt. The last
// group covers four particles where the streams' capacity allows. A lane whose dt is 0 (or not
// a number) adds nothing.
template <CurveEvalKind Orbital, CurveEvalKind Offset, CurveEvalKind Radial>
void OrbitalVelocityKernel(const MinMaxCurve& orbitalX, const MinMaxCurve& orbitalY, const MinMaxCurve& orbitalZ,
                           const MinMaxCurve& orbitalOffsetX, const MinMaxCurve& orbitalOffsetY,
                           const MinMaxCurve& orbitalOffsetZ, const MinMaxCurve& radial, ParticleStore& store,
                           size_t first, size_t end, const float (&back)[3][4], const float (&forward)[4][4],
                           const float dt[4])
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
    // Constant turns without a speed modifier are the same in every group: made once.
    const bool fixedTurn = Orbital == kEvalConstant && !modified;
    const OrbitalRotation fixedRotation = [&]
    {
        FloatX4 w[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
        if (fixedTurn)
            orbital.Sample(Splat(0.0f), SplatUInt(0u), kParticleRandom_Orbital, w);
        return OrbitalRotation(w, step);
    }();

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

        const FloatX4 px = LoadLanes(store.position[0].data() + i, n);
        const FloatX4 py = LoadLanes(store.position[1].data() + i, n);
        const FloatX4 pz = LoadLanes(store.position[2].data() + i, n);
        FloatX4 local[3];
        for (int row = 0; row < 3; ++row)
            local[row] = ((px * F(row, 0) + py * F(row, 1)) + pz * F(row, 2)) + F(row, 3) - o[row];
        const FloatX4 X = local[0], Y = local[1], Z = local[2];

        FloatX4 turned[3];
        if (fixedTurn)
            fixedRotation.Apply(X, Y, Z, turned);
        else
            OrbitalRotation(w, step).Apply(X, Y, Z, turned);
        const FloatX4 Xr = turned[0], Yr = turned[1], Zr = turned[2];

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

VORUN_ORBITAL_VELOCITY_KERNELS(extern)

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

// The velocity of one axis by its own mode: two constants, the constant, its polynomial forms
// (the min form only where the curve is in two-curve mode), else the exact curves.
inline FloatX4 SampleLinearAxis(const MinMaxCurve& curve, FloatX4 t, FloatX4 r)
{
    switch (SelectCurveEvalKind(curve.GetMode(), curve.IsOptimized()))
    {
    case kEvalTwoConstants: return SampleTwoConstants(curve, r);
    case kEvalConstant: return SampleConstant(curve);
    case kEvalTwoPolynomials:
        return SampleTwoPolynomialCurves(curve.GetMinCurve()->polynomial, curve.GetMaxCurve()->polynomial, t, r);
    case kEvalPolynomial: return SamplePolynomialCurve(curve.GetMaxCurve()->polynomial, t);
    case kEvalGeneric: break;
    }
    return SampleGenericCurve(curve, t, r);
}

// New particles of [first, end), created at their current age: each moves by the integral of
// the linear velocity since birth (the displacement over normalised age divided by the inverse
// start lifetime; 0 where that is 0) and gains the velocity at its age in its animated velocity,
// both through the module-to-simulation matrix. Only particles of the range are written.
template <LinearVelocityKind Kind>
void LinearVelocityKernel(const LinearVelocityPrep& prep, const MinMaxCurve& x, const MinMaxCurve& y,
                          const MinMaxCurve& z, ParticleStore& store, size_t first, size_t end,
                          const Matrix3x3f& moduleToSimulation)
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    const auto M = [&](int row, int column) { return Splat(moduleToSimulation.Get(row, column)); };
    // Constant displacements and velocities of constant or single-curve axes use no draws.
    const auto drawless = [](const MinMaxCurve& curve)
    {
        const CurveEvalKind kind = SelectCurveEvalKind(curve.GetMode(), curve.IsOptimized());
        return kind == kEvalConstant || kind == kEvalPolynomial;
    };
    const bool draws = Kind != kLinearConstant || !(drawless(x) && drawless(y) && drawless(z));
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        const FloatX4 t = CurveTime(LoadLanes(store.agePercent.data() + i, n));
        FloatX4 r[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
        if (draws)
        {
            ParticleRandom random(LoadSeeds(store.randomSeed.data() + i, n), kParticleRandom_Linear);
            for (FloatX4& value : r)
                value = random.NextFloat();
        }
        const FloatX4 inverse = LoadLanes(store.inverseStartLifetime.data() + i, n);
        const FloatX4 living = Less(Splat(0.0f), Abs(inverse));
        const FloatX4 divisor = Select(living, inverse, Splat(1.0f));
        FloatX4 D[3], V[3];
        for (int a = 0; a < 3; ++a)
        {
            const MinMaxCurve& curve = *curves[a];
            FloatX4 d;
            if constexpr (Kind == kLinearConstant)
                d = t * Splat(curve.scalar);
            else if constexpr (Kind == kLinearTwoConstants)
                d = t * SampleTwoConstants(curve, r[a]);
            else
            {
                float times[4], hi[4], lo[4];
                Store(times, t);
                const LinearVelocityPrep::Axis& axis = prep.axes[a];
                if constexpr (Kind == kLinearPolynomial)
                    for (int lane = 0; lane < 4; ++lane)
                    {
                        hi[lane] = axis.polynomial.max.EvaluateIntegrated(times[lane]);
                        lo[lane] = axis.polynomial.min.EvaluateIntegrated(times[lane]);
                    }
                else if (axis.keyed)
                    for (int lane = 0; lane < 4; ++lane)
                    {
                        hi[lane] = axis.keyedMax.Evaluate(times[lane]);
                        lo[lane] = axis.keyedMin.Evaluate(times[lane]);
                    }
                else
                {
                    axis.segmented.max.EvaluateIntegrated(times, hi);
                    axis.segmented.min.EvaluateIntegrated(times, lo);
                }
                const FloatX4 low = Load(lo);
                d = low + r[a] * (Load(hi) - low);
            }
            D[a] = Select(living, d / divisor, Splat(0.0f));
            V[a] = SampleLinearAxis(curve, t, r[a]);
        }
        for (int row = 0; row < 3; ++row)
        {
            float* p = store.position[row].data() + i;
            StoreLanes(p, LoadLanes(p, n) + ((M(row, 0) * D[0] + M(row, 1) * D[1]) + M(row, 2) * D[2]), n);
            float* animated = store.animatedVelocity[row].data() + i;
            StoreLanes(animated, LoadLanes(animated, n) + ((M(row, 0) * V[0] + M(row, 1) * V[1]) + M(row, 2) * V[2]),
                       n);
        }
    }
}

// The closed-form pass: the kind by the x curve, its preparation, its kernel.
inline void ApplyLinearVelocityOverAge(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z,
                                       ParticleStore& store, size_t first, size_t end,
                                       const Matrix3x3f& moduleToSimulation)
{
    if (first >= end)
        return;
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    const LinearVelocityKind kind = SelectLinearVelocityKind(x, y, z);
    const LinearVelocityPrep prep(kind, curves);
    switch (kind)
    {
    case kLinearConstant:
        return LinearVelocityKernel<kLinearConstant>(prep, x, y, z, store, first, end, moduleToSimulation);
    case kLinearTwoConstants:
        return LinearVelocityKernel<kLinearTwoConstants>(prep, x, y, z, store, first, end, moduleToSimulation);
    case kLinearPolynomial:
        return LinearVelocityKernel<kLinearPolynomial>(prep, x, y, z, store, first, end, moduleToSimulation);
    case kLinearGeneric: break;
    }
    LinearVelocityKernel<kLinearGeneric>(prep, x, y, z, store, first, end, moduleToSimulation);
}
