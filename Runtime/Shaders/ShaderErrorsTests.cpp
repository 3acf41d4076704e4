/*
 * Checks the order of the records, the dropping of duplicates and the defaults that AddError
 * leaves, using short text lines made from the set.
 */
#include "Runtime/Shaders/ShaderErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the set's own order, so comparing the lists checks the sorting too; a record reads like
// "error 2 a".
std::vector<std::string> Listed(const ShaderErrors& errors)
{
    std::vector<std::string> listed;
    for (const ShaderErrors::Record& record : errors.GetErrors())
        listed.push_back(std::string(record.warning ? "warning " : "error ") + std::to_string(record.api) + " " +
                         record.message.c_str());
    return listed;
}

TEST(ShaderErrors, RecordsAreKeptOnceErrorsFirstThenByApiAndMessage)
{
    ShaderErrors errors;
    EXPECT_TRUE(errors.IsEmpty());
    errors.AddError("b", 2, false);
    errors.AddError("z warning", 0, true);
    errors.AddError("a", 2, false);
    errors.AddError("c", 1, false);
    errors.AddError("a", 2, false);
    // The same text and API as a warning is a separate record. The seven calls leave six records,
    // as only the repeated error "a" is dropped.
    errors.AddError("a", 2, true);
    errors.AddError(nullptr, 3, false);
    EXPECT_EQ(Listed(errors), (std::vector<std::string>{"error 1 c", "error 2 a", "error 2 b", "error 3 ",
                                                        "warning 0 z warning", "warning 2 a"}));
    const ShaderErrors::Record& first = *errors.GetErrors().begin();
    EXPECT_EQ(first.line, -1);
    EXPECT_TRUE(first.file.empty());
    EXPECT_TRUE(first.platform.empty());
    EXPECT_FALSE(first.runtime);
}
} // namespace
