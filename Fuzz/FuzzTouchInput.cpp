// The touch input on arbitrary sequences of system callbacks between frame updates: up to 200
// touch identities, every phase, odd coordinates and times (not numbers, infinities, huge), and
// events that miss their all-touches set. Each input byte group is one step: a callback of one to
// four touches, or a frame update. After every update the published list keeps its rules: at
// most 128 tracked touches, phases 0 to 4, distinct slots below 128, and a finished touch is seen
// in one frame only (two updates in a row never publish the same finished slot).
#include "Classes/Touches/ShellEngineView.h"
#include "Classes/Touches/TouchInput.h"
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

namespace
{
constexpr size_t kIdentities = 200;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool Done() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

double OddNumber(Reader& in)
{
    const uint8_t kind = in.Byte();
    switch (kind % 8)
    {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -1e30;
    case 3: return -static_cast<double>(in.Byte());
    default: return static_cast<double>(in.Byte()) * 0.5;
    }
}

std::set<int32_t> PublishedFinishedSlots()
{
    std::set<int32_t> finished;
    std::set<int32_t> slots;
    Touch touch;
    for (int32_t i = 0; i < GetTouchCount(); ++i)
    {
        FUZZ_CHECK(GetTouch(i, &touch));
        FUZZ_CHECK(touch.phase >= kTouchBegan && touch.phase <= kTouchCanceled);
        FUZZ_CHECK(touch.slotId >= 0 && touch.slotId < kMaxTrackedTouches);
        FUZZ_CHECK(slots.insert(touch.slotId).second);
        if (touch.phase == kTouchEnded || touch.phase == kTouchCanceled)
            finished.insert(touch.slotId);
    }
    FUZZ_CHECK(!GetTouch(GetTouchCount(), &touch));
    FUZZ_CHECK(GetTouchCount() <= kMaxTrackedTouches);
    return finished;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static UIView s_View(CGRectMake(0, 0, 100, 200));
    s_View.multipleTouchEnabled = true;
    SetShellEngineView(&s_View);
    SetCurrentResolution(200, 400);
    ResetInputQueues();
    std::shared_ptr<UITouch> touches[kIdentities];
    Reader in{data, size};
    std::set<int32_t> finishedLastFrame;
    bool updatedLast = false;
    while (!in.Done())
    {
        const uint8_t op = in.Byte();
        if (op % 4 == 0)
        {
            UpdateTouches();
            FUZZ_CHECK(GetTrackCount() >= 0 && GetTrackCount() <= kMaxTrackedTouches);
            const std::set<int32_t> finished = PublishedFinishedSlots();
            if (updatedLast)
            {
                Touch touch;
                for (int32_t i = 0; i < GetTouchCount(); ++i)
                    if (GetTouch(i, &touch))
                        FUZZ_CHECK(finishedLastFrame.count(touch.slotId) == 0);
            }
            finishedLastFrame = finished;
            updatedLast = true;
            continue;
        }
        updatedLast = false;
        UITouchSet changed;
        const int count = 1 + (op >> 2) % 4;
        for (int i = 0; i < count; ++i)
        {
            const size_t id = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % kIdentities;
            std::shared_ptr<UITouch>& touch = touches[id];
            if (touch == nullptr || in.Byte() % 8 == 0)
                touch = std::make_shared<UITouch>();
            touch->view = &s_View;
            touch->phase = static_cast<UITouchPhase>(in.Byte() % 5);
            touch->type = static_cast<UITouchType>(in.Byte() % 3);
            touch->previousWindowLocation = touch->windowLocation;
            touch->windowLocation = {OddNumber(in), OddNumber(in)};
            touch->timestamp = OddNumber(in);
            touch->tapCount = in.Byte();
            touch->force = OddNumber(in);
            changed.push_back(touch);
        }
        const uint8_t eventKind = in.Byte() % 3;
        if (eventKind == 0)
            RecordTouches(changed, nullptr);
        else
        {
            // Every live identity, or only the changed ones.
            UITouchSet all = changed;
            if (eventKind == 1)
                for (const auto& touch : touches)
                    if (touch != nullptr)
                        all.push_back(touch);
            RecordTouches(changed, &all);
        }
        FUZZ_CHECK(GetTrackCount() <= kMaxTrackedTouches);
    }
    ResetInputQueues();
    SetShellEngineView(nullptr);
    return 0;
}
