/*
 * Builds an index and key per particle and sorts them with an introsort shared by particle and
 * trail entries. Keys are compared as unsigned integers, float keys by their bits, so the order
 * stays consistent even when a key is NaN. Partitioning runs until a range is short enough for
 * insertion sort or its budget is spent, when heap sort takes over. Entries with equal keys may
 * change their relative order.
 */
#include "Modules/ParticleSystem/Renderer/ParticleSort.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/Math/Matrix4x4.h"

#include <bit>
#include <cmath>
#include <utility>

namespace
{
constexpr ptrdiff_t kInsertionSortLimit = 31;
constexpr ptrdiff_t kNinetherLimit = 64;
// Shared key of particles at or behind the camera; being negative and tiny, it sorts after the
// keys of particles in front in descending order.
constexpr float kBehindCameraKey = -1e-6f;

// For positive floats the bits order like the values, for negative ones by growing magnitude: -10
// is 0xC1200000 and -2 is 0xC0000000, so descending order puts the farther particle first.
uint32_t KeyBits(const ParticleSortEntry& entry) { return std::bit_cast<uint32_t>(entry.key); }
uint64_t KeyBits(const ParticleTrailSortEntry& entry) { return entry.key; }

// Whether a must come before b.
template <bool Descending> struct Before
{
    template <typename Entry> bool operator()(const Entry& a, const Entry& b) const
    {
        return Descending ? KeyBits(a) > KeyBits(b) : KeyBits(a) < KeyBits(b);
    }
};

// Leaves the median of the three at b, which Partition uses for its pivot.
template <typename Entry, typename Order> void OrderThree(Entry* e, ptrdiff_t a, ptrdiff_t b, ptrdiff_t c, Order before)
{
    if (before(e[b], e[a]))
        std::swap(e[a], e[b]);
    if (before(e[c], e[b]))
        std::swap(e[b], e[c]);
    if (before(e[b], e[a]))
        std::swap(e[a], e[b]);
}

// Restores the heap below root, where a parent must not come before its children; the entry that
// sorts last is thus at index 0.
template <typename Entry, typename Order> void SiftDown(Entry* e, ptrdiff_t root, ptrdiff_t count, Order before)
{
    for (;;)
    {
        ptrdiff_t child = 2 * root + 1;
        if (child >= count)
            return;
        if (child + 1 < count && before(e[child], e[child + 1]))
            ++child;
        if (!before(e[root], e[child]))
            return;
        std::swap(e[root], e[child]);
        root = child;
    }
}

// Builds the heap from the last parent upwards, then repeatedly moves the top behind the shrinking
// heap.
template <typename Entry, typename Order> void HeapSort(Entry* e, ptrdiff_t n, Order before)
{
    for (ptrdiff_t parent = (n - 2) / 2; parent >= 0; --parent)
        SiftDown(e, parent, n, before);
    for (ptrdiff_t end = n - 1; end > 0; --end)
    {
        std::swap(e[0], e[end]);
        SiftDown(e, 0, end, before);
    }
}

template <typename Entry, typename Order> void InsertionSort(Entry* e, ptrdiff_t n, Order before)
{
    for (ptrdiff_t i = 1; i < n; ++i)
    {
        for (ptrdiff_t j = i; j > 0 && before(e[j], e[j - 1]); --j)
            std::swap(e[j], e[j - 1]);
    }
}

// The pivot's final position.
template <typename Entry, typename Order> ptrdiff_t Partition(Entry* e, ptrdiff_t n, Order before)
{
    const ptrdiff_t last = n - 1;
    const ptrdiff_t mid = last / 2;
    if (last <= kNinetherLimit)
    {
        OrderThree(e, 0, mid, last, before);
    }
    else
    {
        // Takes the median of three medians: with last = 65, s is 8 and the groups are 0, 8, 16,
        // then 24, 32, 40, then 49, 57, 65, whose medians meet at 32.
        const ptrdiff_t s = last / 8;
        OrderThree(e, 0, s, 2 * s, before);
        OrderThree(e, mid - s, mid, mid + s, before);
        OrderThree(e, last - 2 * s, last - s, last, before);
        OrderThree(e, s, mid, last - s, before);
    }
    // The pivot waits at the end, outside the range being swapped, until its place is known.
    std::swap(e[mid], e[last]);
    const Entry pivot = e[last];
    ptrdiff_t left = -1;
    ptrdiff_t right = last;
    for (;;)
    {
        // Both scans stop at entries equal to the pivot, so a run of equal keys is split near the
        // middle rather than falling to one side. The index checks keep them inside the range.
        while (++left < last && before(e[left], pivot))
        {
        }
        while (--right > 0 && before(pivot, e[right]))
        {
        }
        if (left >= right)
            break;
        std::swap(e[left], e[right]);
    }
    std::swap(e[left], e[last]);
    return left;
}

template <typename Entry, typename Order> void IntroSort(Entry* e, ptrdiff_t n, ptrdiff_t budget, Order before)
{
    while (budget >= 1 && n > kInsertionSortLimit)
    {
        const ptrdiff_t k = Partition(e, n, before);
        // Each partition leaves about three quarters of the budget, so 100 goes to 75, then 55.
        // Bad splits therefore end in heap sort instead of quadratic time.
        budget = budget / 2 + budget / 4;
        const ptrdiff_t right = n - k - 1;
        // The smaller part recurses, so the depth stays logarithmic.
        if (k < right)
        {
            IntroSort(e, k, k, before);
            e += k + 1;
            n = right;
        }
        else
        {
            IntroSort(e + k + 1, right, right, before);
            n = k;
        }
    }
    if (n > kInsertionSortLimit)
        HeapSort(e, n, before);
    else if (n >= 2)
        InsertionSort(e, n, before);
}
} // namespace

void SortParticleEntriesDescending(ParticleSortEntry* first, ParticleSortEntry* last, ptrdiff_t budget)
{
    IntroSort(first, last - first, budget, Before<true>());
}

void SortParticleEntriesAscending(ParticleSortEntry* first, ParticleSortEntry* last, ptrdiff_t budget)
{
    IntroSort(first, last - first, budget, Before<false>());
}

void SortTrailEntriesDescending(ParticleTrailSortEntry* first, ParticleTrailSortEntry* last, ptrdiff_t budget)
{
    IntroSort(first, last - first, budget, Before<true>());
}

// Returns false with the list untouched for modes that need no sorting here.
bool SortParticles(const Matrix4x4f& systemToView, const Matrix4x4f& viewToSystem, const ParticleStore& store,
                   uint32_t sortMode, dynamic_array<ParticleSortEntry>& list)
{
    if (sortMode != kParticleSortModeDistance && sortMode != kParticleSortModeRemainingLifetimeDescending &&
        sortMode != kParticleSortModeRemainingLifetimeAscending)
        return false;
    const size_t count = store.GetParticleCount();
    // Rounds up to a multiple of four: 5 particles get 8 entries, and the last three are filled
    // after the sort.
    list.resize_uninitialized((count + 3) & ~size_t(3));
    ParticleSortEntry* entries = list.data();
    if (sortMode == kParticleSortModeDistance)
    {
        float rx = systemToView.Get(2, 0), ry = systemToView.Get(2, 1), rz = systemToView.Get(2, 2);
        // Unit length makes the depth a distance in system units, so the fixed behind-the-camera
        // threshold does not shift with the matrix's scale. A zero row stays zero.
        const float length = std::sqrt(rx * rx + ry * ry + rz * rz);
        if (length > 0.0f)
        {
            rx /= length;
            ry /= length;
            rz /= length;
        }
        const Vector3f camera = viewToSystem.GetPosition();
        const float cameraDepth = rx * camera.x + ry * camera.y + rz * camera.z;
        const float* x = store.position[0].data();
        const float* y = store.position[1].data();
        const float* z = store.position[2].data();
        for (size_t i = 0; i < count; ++i)
        {
            const float depth = rx * x[i] + ry * y[i] + rz * z[i] - cameraDepth;
            // A NaN difference fails the comparison and takes the behind-the-camera key.
            entries[i] = {static_cast<uint32_t>(i), depth < kBehindCameraKey ? depth : kBehindCameraKey};
        }
    }
    else
    {
        const float* age = store.agePercent.data();
        const float* inverseLifetime = store.inverseStartLifetime.data();
        // Age is in percent, so the key is a hundred times the remaining lifetime: age 25 with an
        // inverse lifetime of 0.5 gives 75 / 0.5 = 150 for 1.5 remaining.
        for (size_t i = 0; i < count; ++i)
            entries[i] = {static_cast<uint32_t>(i), (100.0f - age[i]) / inverseLifetime[i]};
    }
    const ptrdiff_t n = static_cast<ptrdiff_t>(count);
    if (sortMode == kParticleSortModeRemainingLifetimeAscending)
        SortParticleEntriesAscending(entries, entries + n, n);
    else
        SortParticleEntriesDescending(entries, entries + n, n);
    // Padding repeats the last sorted entry, so it must follow the sort and holds valid particle
    // indices. With no particles the list is empty and entries[count - 1] is not read.
    for (size_t i = count; i < list.size(); ++i)
        entries[i] = entries[count - 1];
    return true;
}
