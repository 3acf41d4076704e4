// Each of the dispatcher's calls reaches its own receiver operation with the record it was given,
// and the typed calls refuse a record of another type.
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ReceiverCallsTests
{
namespace Api = Managed::VorunEngine;
using namespace Api::UIEvents;
using Managed::InputTestSupport::EventRecorder;
using Managed::InputTestSupport::g_Calls;
using Managed::InputTestSupport::g_LastRecord;
using Managed::InputTestSupport::NewRecord;

// Each test gets one record of each type, all made for the same event system, and starts with an
// empty call log.
class ReceiverCallsTest : public UIComponentTest
{
  protected:
    void SetUp() override
    {
        UIComponentTest::SetUp();
        g_Calls.clear();
        m_System = AddScript<EventSystem>(MakeObject("system"));
        m_Base = NewRecord<EventInfoBase>(m_System);
        m_Pointer = NewRecord<PointerEventInfo>(m_System);
        m_Axis = NewRecord<AxisEventInfo>(m_System);
    }
    void TearDown() override
    {
        // The system is disabled while the fixture's objects still exist, before the base class
        // tears them down.
        m_System->set_enabled(false);
        UIComponentTest::TearDown();
    }

    EventSystem* m_System = nullptr;
    EventInfoBase* m_Base = nullptr;
    PointerEventInfo* m_Pointer = nullptr;
    AxisEventInfo* m_Axis = nullptr;
};

// The values double as indices into the kinds and records arrays of the test, so Base, Pointer and
// Axis must stay in that order in all three places.
enum class Record
{
    Base,
    Pointer,
    Axis
};

// One row of the table: an operation, how to run its call, and the record type that call accepts.
struct CallCase
{
    const char* operation;
    bool (*execute)(Api::GameObject*, EventInfoBase*);
    // The record type the call converts to; Base passes every record unchanged.
    Record record;
};

// Turns a typed call into a plain function pointer that fits CallCase. The getter is a template
// argument and runs inside the body, so each definition is fetched when the test executes it and
// not while the table is being initialised.
template <class T, ReceiverCallDefinition* (*Call)()> bool ExecuteWith(Api::GameObject* target, EventInfoBase* info)
{
    return EventDispatch::Execute<T>(target, info, Call());
}

// The operation text must match what EventRecorder logs, since the test compares it literally. A
// new dispatcher call needs a row here to be covered. With 17 rows and three record kinds the test
// makes 51 calls.
const CallCase kCalls[] = {
    {"HandlePointerEnter", &ExecuteWith<IPointerEnterReceiver, &EventDispatch::get_pointerEnterCall>, Record::Pointer},
    {"HandlePointerExit", &ExecuteWith<IPointerExitReceiver, &EventDispatch::get_pointerExitCall>, Record::Pointer},
    {"HandlePointerDown", &ExecuteWith<IPointerDownReceiver, &EventDispatch::get_pointerDownCall>, Record::Pointer},
    {"HandlePointerUp", &ExecuteWith<IPointerUpReceiver, &EventDispatch::get_pointerUpCall>, Record::Pointer},
    {"HandlePointerClick", &ExecuteWith<IPointerClickReceiver, &EventDispatch::get_pointerClickCall>, Record::Pointer},
    {"HandleDragCandidate", &ExecuteWith<IDragCandidateReceiver, &EventDispatch::get_dragCandidateCall>,
     Record::Pointer},
    {"HandleBeginDrag", &ExecuteWith<IBeginDragReceiver, &EventDispatch::get_beginDragCall>, Record::Pointer},
    {"HandleDrag", &ExecuteWith<IDragReceiver, &EventDispatch::get_dragCall>, Record::Pointer},
    {"HandleEndDrag", &ExecuteWith<IEndDragReceiver, &EventDispatch::get_endDragCall>, Record::Pointer},
    {"HandleDrop", &ExecuteWith<IDropReceiver, &EventDispatch::get_dropCall>, Record::Pointer},
    {"HandleScroll", &ExecuteWith<IScrollReceiver, &EventDispatch::get_scrollCall>, Record::Pointer},
    {"HandleSelectedUpdate", &ExecuteWith<ISelectedUpdateReceiver, &EventDispatch::get_selectedUpdateCall>,
     Record::Base},
    {"HandleSelect", &ExecuteWith<ISelectReceiver, &EventDispatch::get_selectCall>, Record::Base},
    {"HandleDeselect", &ExecuteWith<IDeselectReceiver, &EventDispatch::get_deselectCall>, Record::Base},
    {"HandleMove", &ExecuteWith<IMoveReceiver, &EventDispatch::get_moveCall>, Record::Axis},
    {"HandleSubmit", &ExecuteWith<ISubmitReceiver, &EventDispatch::get_submitCall>, Record::Base},
    {"HandleCancel", &ExecuteWith<ICancelReceiver, &EventDispatch::get_cancelCall>, Record::Base},
};

// Every call with every kind of record: the operation runs with the record itself when the call
// takes that kind, else an argument error is logged and nothing runs.
TEST_F(ReceiverCallsTest, EachCallReachesOnlyItsOwnOperationAndOnlyWithARecordOfItsType)
{
    Api::GameObject* target = AddScript<EventRecorder>(MakeObject("target"))->get_gameObject();
    const Record kinds[] = {Record::Base, Record::Pointer, Record::Axis};
    EventInfoBase* const records[] = {m_Base, m_Pointer, m_Axis};
    for (const CallCase& c : kCalls)
    {
        for (Record kind : kinds)
        {
            SCOPED_TRACE(std::string(c.operation) + " with " + records[static_cast<int>(kind)]->klass->name);
            g_Calls.clear();
            EventInfoBase* record = records[static_cast<int>(kind)];
            // A Base row accepts all three kinds, any other row only its own. HandleMove, for
            // example, takes the Axis record and refuses Base and Pointer, while HandleSubmit
            // takes every one of them.
            const bool takes = c.record == Record::Base || c.record == kind;
            // Created anew for each combination, so the counts below concern this one call.
            LogCapture log;
            // Receivers were found, so the answer is true whether or not the call went through.
            EXPECT_TRUE(c.execute(target, record));
            if (takes)
            {
                // Comparing the whole list proves that the operation ran exactly once and that no
                // other operation ran with it.
                EXPECT_EQ(g_Calls, std::vector<std::string>{std::string(c.operation) + " target"});
                // This compares addresses: the receiver must get the very record that was passed
                // in, not a copy.
                EXPECT_EQ(g_LastRecord, record);
                EXPECT_EQ(log.GetCount(), 0u);
                continue;
            }
            EXPECT_TRUE(g_Calls.empty());
            // An assertion and not an expectation, because the next check reads entry 0 and must
            // not run on an empty log.
            ASSERT_EQ(log.GetCount(), 1u);
            EXPECT_NE(log.GetEntries()[0].message.find("ArgumentException"), std::string::npos)
                << log.GetEntries()[0].message;
        }
    }
}
} // namespace ReceiverCallsTests
