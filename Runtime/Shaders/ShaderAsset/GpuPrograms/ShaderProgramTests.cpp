/*
 * Checks variant scoring, exclusion, caching and disposal against a recording device that makes no
 * program for a negative type. Each test declares the device before the program holder; locals are
 * destroyed in reverse order, so the program's variants are handed over while the device still
 * exists.
 */
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
using Qarn::Program;
using Qarn::SubProgram;

// Names are registered on first use, so the same name gives the same bit in each set built here.
ShaderKeywordSet Set(std::initializer_list<const char*> names)
{
    ShaderKeywordSet set;
    for (const char* name : names)
        set.Enable(ShaderKeywords::GetOrCreateIndex(name));
    return set;
}

// A program type the recording device refuses (it makes no program for a negative type).
constexpr int32_t kRefusedType = -1;

// The null property set means that ids reported at creation are not collected. No GPU program
// exists until EnsureCreated runs, directly or through a look-up.
std::unique_ptr<SubProgram> MakeVariant(const ShaderKeywordSet& keywords, int32_t type = 0)
{
    return std::make_unique<SubProgram>(EngineString("Test"), type, std::vector<uint8_t>{1, 2}, nullptr, keywords);
}

// The program starts with one reference, which the destructor releases, destroying it and its
// variants even when an assertion ends the test early.
struct ProgramHolder
{
    Program* program = VORUN_NEW(Program, kMemShader)(4, 1);
    ~ProgramHolder() { program->Release(); }
};

TEST(ShaderProgram, TheBestScoringVariantWinsAndTiesKeepTheFirst)
{
    ScopedMainRecordingDevice device;
    EXPECT_EQ(Qarn::ScoreVariant(Set({"VA"}), Set({"VA", "VB"})), 1);
    // One shared keyword and one the request lacks: 1 - 16 = -15.
    EXPECT_EQ(Qarn::ScoreVariant(Set({"VA", "VD"}), Set({"VA", "VB"})), -15);
    ProgramHolder holder;
    holder.program->AddVariant(MakeVariant(Set({})));
    holder.program->AddVariant(MakeVariant(Set({"VA"})));
    holder.program->AddVariant(MakeVariant(Set({"VA", "VD"})));
    Qarn::VariantStatus status;
    // The three variants score 0, 1 and -15, so the second wins.
    SubProgram* chosen = holder.program->FindVariant(Set({"VA", "VB"}), nullptr, status);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetKeywords(), Set({"VA"}));
    EXPECT_EQ(status, Qarn::kVariantFound);
    // The chosen variant's program exists now; the others were never created.
    EXPECT_NE(chosen->GetGpuProgram(), nullptr);
    EXPECT_EQ(holder.program->GetVariant(0)->GetGpuProgram(), nullptr);

    ProgramHolder pair;
    pair.program->AddVariant(MakeVariant(Set({"VA"})));
    pair.program->AddVariant(MakeVariant(Set({"VB"})));
    // Each variant has one unrequested keyword and scores -16. The tie goes to the one added
    // first, and a negative score still yields a variant.
    EXPECT_EQ(pair.program->FindVariant(Set({}), nullptr, status)->GetKeywords(), Set({"VA"}));
}

TEST(ShaderProgram, AnUnsupportedSetIsSkippedEvenWhenAnotherVariantShares_it)
{
    ScopedMainRecordingDevice device;
    ProgramHolder holder;
    holder.program->AddVariant(MakeVariant(Set({"VA"})));
    holder.program->AddVariant(MakeVariant(Set({"VA"})));
    EXPECT_EQ(holder.program->FindBestVariant(Set({"VA"})), holder.program->GetVariant(0));
    holder.program->AddUnsupportedKeywordSet(Set({"VA"}));
    // Adding the set a second time leaves one entry.
    holder.program->AddUnsupportedKeywordSet(Set({"VA"}));
    EXPECT_EQ(holder.program->GetUnsupportedKeywordSets().size(), 1u);
    // Exclusion goes by keyword set, not by variant, so both variants with this set drop out and
    // none remains.
    EXPECT_EQ(holder.program->FindBestVariant(Set({"VA"})), nullptr);
}

TEST(ShaderProgram, NoVariantsAnswersNullAndCachesIt)
{
    ScopedMainRecordingDevice device;
    ProgramHolder holder;
    Qarn::VariantStatus status;
    EXPECT_EQ(holder.program->FindVariant(Set({"VA"}), nullptr, status), nullptr);
    // Without a program id and variants the look-up answers at once.
    EXPECT_EQ(holder.program->GetCachedAnswerCount(), 0u);
    // With an id set, the early return no longer applies; the look-up reaches the cache and stores
    // its null answer.
    holder.program->SetGpuProgramID(3);
    EXPECT_EQ(holder.program->FindVariant(Set({"VA"}), nullptr, status), nullptr);
    EXPECT_EQ(holder.program->GetCachedAnswerCount(), 1u);
    EXPECT_FALSE(holder.program->HasUsableVariants());
}

TEST(ShaderProgram, AVariantTheDeviceRejectsIsNotReturnedAgainForThatSet)
{
    ScopedMainRecordingDevice device;
    ProgramHolder holder;
    // Accepted because its creation has not been tried yet; the refusal shows only at the first
    // look-up.
    holder.program->AddVariant(MakeVariant(Set({"VA"}), kRefusedType));
    holder.program->AddVariant(MakeVariant(Set({}), 0));
    Qarn::VariantStatus status;
    ShaderKeywordSet unsupported;
    // The refused variant scores 1 against 0 for the empty one, so it is picked, created and
    // rejected. It is still returned, together with its status and its own keyword set.
    SubProgram* first = holder.program->FindVariant(Set({"VA"}), &unsupported, status);
    EXPECT_EQ(status, Qarn::kVariantUnsupported);
    EXPECT_EQ(first, holder.program->GetVariant(0));
    EXPECT_EQ(unsupported, Set({"VA"}));
    // Not cached: the next look-up skips the rejected set.
    SubProgram* second = holder.program->FindVariant(Set({"VA"}), &unsupported, status);
    EXPECT_EQ(status, Qarn::kVariantFound);
    // With {VA} now excluded, the empty variant is the best one left.
    EXPECT_EQ(second, holder.program->GetVariant(1));
    holder.program->RemoveVariantsWithKeywordSets({Set({"VA"})});
    EXPECT_EQ(holder.program->GetVariantCount(), 1u);
    // The second look-up had cached its answer; removal replaces the whole cache.
    EXPECT_EQ(holder.program->GetCachedAnswerCount(), 0u);
}

TEST(ShaderProgram, ARejectedFirstVariantIsDroppedWhenAdded)
{
    ScopedMainRecordingDevice device;
    ProgramHolder holder;
    std::unique_ptr<SubProgram> rejected = MakeVariant(Set({"VA"}), kRefusedType);
    // Creation is tried before the variant is added, so AddVariant sees the refusal at once
    // instead of leaving it to a look-up.
    rejected->EnsureCreated();
    holder.program->AddVariant(std::move(rejected));
    EXPECT_EQ(holder.program->GetVariantCount(), 0u);
    // A variant was offered, but the list is empty, and both conditions are needed.
    EXPECT_FALSE(holder.program->HasUsableVariants());
    EXPECT_EQ(holder.program->GetUnsupportedKeywordSets().size(), 1u);
}
TEST(ShaderProgram, EveryVariantTheProgramLetsGoIsHandedToTheDevice)
{
    ScopedMainRecordingDevice device;
    {
        // The inner scope destroys the program before the last count. By then the device has
        // received four variants: the rejected VD, the removed VB, and VA and VC from the
        // destructor.
        ProgramHolder holder;
        for (const char* keyword : {"VA", "VB", "VC"})
        {
            std::unique_ptr<SubProgram> variant = MakeVariant(Set({keyword}));
            variant->EnsureCreated();
            ASSERT_NE(variant->GetGpuProgram(), nullptr);
            holder.program->AddVariant(std::move(variant));
        }
        std::unique_ptr<SubProgram> rejected = MakeVariant(Set({"VD"}), kRefusedType);
        rejected->EnsureCreated();
        holder.program->AddVariant(std::move(rejected));
        EXPECT_EQ(device->CountCalls("DestroySubProgram"), 1u) << "the rejected variant";
        // Outside parallel render jobs a removed variant goes to the device at once instead of
        // waiting for the program's end.
        holder.program->RemoveVariantsWithKeywordSets({Set({"VB"})});
        EXPECT_EQ(device->CountCalls("DestroySubProgram"), 2u) << "the removed variant";
    }
    // The render thread may still read a variant's parameters: the device, not the program, frees
    // it when the commands sent before have run.
    EXPECT_EQ(device->CountCalls("DestroySubProgram"), 4u);
}
} // namespace
