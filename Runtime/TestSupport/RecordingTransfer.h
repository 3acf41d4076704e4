/*
 * Stands in for a serializer in tests by keeping a flat list of steps in place of bytes. Both
 * directions go through one private routine, which appends a step when writing and matches the
 * step at a cursor when reading. A typical test transfers an object with a writing instance, calls
 * Replay for a reading one, transfers again and then checks that all steps were consumed. Because
 * the list is public, a test can also inspect or alter it between the two passes.
 */
#pragma once
// A transfer of the layout templates' shape for tests. A write records every step in order; a
// read replays them, and a step whose kind or name does not come next reads as absent.
#include "Runtime/Utilities/EngineString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class RecordingTransfer
{
  public:
    enum Kind
    {
        kBegin,
        kEnd,
        kArrayBegin,
        kArrayEnd,
        kValue,
    };
    // One recorded call. The value members that its kind or type does not use keep zero or empty
    // text, and the two end kinds have an empty name.
    struct Step
    {
        Kind kind;
        std::string name;
        int64_t number = 0;
        std::string text;
        double real = 0.0;
    };

    RecordingTransfer(bool reading, uint32_t options, int32_t version)
        : m_Reading(reading), m_Options(options), m_Version(version)
    {
    }

    bool IsReading() const { return m_Reading; }
    uint32_t GetOptions() const { return m_Options; }
    int32_t GetDataVersion() const { return m_Version; }

    bool BeginField(const char* name) { return Take(kBegin, name, nullptr, nullptr); }
    void EndField() { Take(kEnd, "", nullptr, nullptr); }
    // A write records the count and leaves it as it was. A read replaces it with the recorded
    // count, or leaves it unchanged when the array is absent.
    bool BeginArray(const char* name, int32_t& count)
    {
        int64_t number = count;
        const bool present = Take(kArrayBegin, name, &number, nullptr);
        count = static_cast<int32_t>(number);
        return present;
    }
    void EndArray() { Take(kArrayEnd, "", nullptr, nullptr); }
    // Serves types that convert to and from int64_t, such as integers, bools and enums: true is
    // recorded as 1 and read back as true. An absent value leaves the caller's variable untouched,
    // so its default survives.
    template <typename T> bool Transfer(const char* name, T& value)
    {
        int64_t number = static_cast<int64_t>(value);
        if (!Take(kValue, name, &number, nullptr))
            return false;
        value = static_cast<T>(number);
        return true;
    }
    bool Transfer(const char* name, float& value)
    {
        // A double holds any float exactly, so the value comes back unchanged.
        double real = value;
        if (!Take(kValue, name, nullptr, nullptr, &real))
            return false;
        value = float(real);
        return true;
    }
    bool Transfer(const char* name, EngineString& value)
    {
        std::string text = value.c_str();
        if (!Take(kValue, name, nullptr, &text))
            return false;
        value = text.c_str();
        return true;
    }

    // The data a write produced, for a read.
    RecordingTransfer Replay(uint32_t options, int32_t version) const
    {
        RecordingTransfer read(true, options, version);
        read.steps = steps;
        return read;
    }
    // Meaningful on a reading instance: a write never moves the cursor, so there it is true only
    // while nothing has been recorded.
    bool AllConsumed() const { return m_Cursor == steps.size(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Step& step : steps)
        {
            if (!step.name.empty())
                names.push_back(step.name);
        }
        return names;
    }
    // The names of the fields and arrays begun, in order.
    std::vector<std::string> FieldNames() const
    {
        std::vector<std::string> names;
        for (const Step& step : steps)
        {
            if (step.kind == kBegin || step.kind == kArrayBegin)
                names.push_back(step.name);
        }
        return names;
    }
    // Renames the first step called `from`, as older data names a field.
    void Rename(const char* from, const char* to)
    {
        for (Step& step : steps)
        {
            if (step.name == from)
            {
                step.name = to;
                return;
            }
        }
    }
    int64_t NumberOf(const char* name, int occurrence = 0) const
    {
        for (const Step& step : steps)
        {
            // The counter drops only on a matching name, because && stops at the first false. With
            // occurrence 1, the first match compares 1 and leaves 0, and the second match returns
            // its number. Steps of any kind count as matches.
            if (step.name == name && occurrence-- == 0)
                return step.number;
        }
        ADD_FAILURE() << "no step " << name;
        return 0;
    }

    std::vector<Step> steps;

  private:
    bool Take(Kind kind, const char* name, int64_t* number, std::string* text, double* real = nullptr)
    {
        if (!m_Reading)
        {
            steps.push_back({kind, name, number != nullptr ? *number : 0, text != nullptr ? *text : "",
                             real != nullptr ? *real : 0.0});
            return true;
        }
        // A mismatch leaves the cursor where it is. With "a" and "b" recorded, asking for "b"
        // first returns false and "a" is still next, so "b" stays absent until "a" has been read.
        if (m_Cursor >= steps.size() || steps[m_Cursor].kind != kind || steps[m_Cursor].name != name)
            return false;
        if (number != nullptr)
            *number = steps[m_Cursor].number;
        if (text != nullptr)
            *text = steps[m_Cursor].text;
        if (real != nullptr)
            *real = steps[m_Cursor].real;
        ++m_Cursor;
        return true;
    }

    bool m_Reading;
    uint32_t m_Options;
    int32_t m_Version;
    size_t m_Cursor = 0;
};
