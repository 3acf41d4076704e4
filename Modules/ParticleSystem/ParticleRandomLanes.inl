// The per-particle random streams, four lanes, included by FloatX4.h after FloatX4Lanes.inl in
// each backend's namespace. A stream is rebuilt from the particle's seed plus a use number
// whenever a value is needed, so a particle draws the same values for a use in every step.

// The particle's first word: low 23 bits times 2^-23 × (1 + 2^-23), 0 to 1 inclusive.
inline FloatX4 RandomWordToFloat(UIntX4 w) { return ToFloat(w & SplatUInt(0x7FFFFFu)) * Splat(1.1920930e-07f); }

// xorshift128 seeded as Rand::SetSeed(seed + use) in each lane.
class ParticleRandom
{
  public:
    static constexpr uint32_t kMultiplier = 1812433253u;

    ParticleRandom(UIntX4 seeds, uint32_t use)
    {
        const UIntX4 multiplier = SplatUInt(kMultiplier);
        const UIntX4 one = SplatUInt(1u);
        m_S0 = seeds + SplatUInt(use);
        m_S1 = m_S0 * multiplier + one;
        m_S2 = m_S1 * multiplier + one;
        m_S3 = m_S2 * multiplier + one;
    }

    UIntX4 NextWord()
    {
        const UIntX4 w = Step(m_S0, m_S3);
        m_S0 = m_S1;
        m_S1 = m_S2;
        m_S2 = m_S3;
        m_S3 = w;
        return w;
    }
    FloatX4 NextFloat() { return RandomWordToFloat(NextWord()); }

    // The first word without the whole state: s3 = s0 × multiplier³ + (multiplier² + multiplier
    // + 1), modulo 2^32.
    static UIntX4 FirstWord(UIntX4 seeds, uint32_t use)
    {
        const UIntX4 s0 = seeds + SplatUInt(use);
        return Step(s0, s0 * SplatUInt(1790253981u) + SplatUInt(1900727103u));
    }
    static FloatX4 FirstFloat(UIntX4 seeds, uint32_t use) { return RandomWordToFloat(FirstWord(seeds, use)); }

  private:
    static UIntX4 Step(UIntX4 s0, UIntX4 s3)
    {
        const UIntX4 t = s0 ^ ShiftLeft<11>(s0);
        return s3 ^ ShiftRight<19>(s3) ^ t ^ ShiftRight<8>(t);
    }

    UIntX4 m_S0, m_S1, m_S2, m_S3;
};
