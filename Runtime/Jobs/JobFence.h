#pragma once
// A handle on scheduled work: complete it before touching the data the jobs write. The tag is
// the group's generation at scheduling plus 2; {null, 0} is the empty fence.
#include <cstdint>

struct JobGroup;

struct JobFence
{
    JobGroup* group = nullptr;
    uint32_t tag = 0;

    bool IsEmpty() const { return group == nullptr; }
    bool operator==(const JobFence& other) const { return group == other.group && tag == other.tag; }
};
