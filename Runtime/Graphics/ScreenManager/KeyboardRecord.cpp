/*
 * Turns operations on keyboard records into calls on the one installed KeyboardView, a table of
 * function pointers in which the view or any used entry may be missing. TellKeyboardView drops a
 * call that has no target and AskKeyboardView returns a fallback, so the methods need no checks of
 * their own. Text, status and selection live in the view, so all records give the same answers; a
 * record stores just its opening settings. Destruction goes through a locked queue that other
 * threads fill and the main thread drains.
 */
#include "Runtime/Graphics/ScreenManager/KeyboardRecord.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ScreenManager/KeyboardView.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Primitives/Mutex.h"

#include <type_traits>

namespace
{
// The handed-back records, linked through m_NextQueued, the oldest first.
Mutex g_QueueLock;
// Head and tail are both null or both set, and g_QueueLock guards them together with the links.
KeyboardRecord* g_QueueHead = nullptr;
KeyboardRecord* g_QueueTail = nullptr;

// The view's call, or nothing without a view.
template <typename... Args>
void TellKeyboardView(void (*KeyboardView::*call)(Args...), std::type_identity_t<Args>... args)
{
    // Looked up on each call, so a view installed or removed later takes effect at once. The
    // argument types are deduced from the table entry alone, which lets literals and null convert
    // to them.
    const KeyboardView* view = GetKeyboardView();
    if (view != nullptr && view->*call != nullptr)
        (view->*call)(args...);
}

// The view's answer, or FALLBACK without a view.
template <typename Answer>
Answer AskKeyboardView(Answer (*KeyboardView::*query)(), std::type_identity_t<Answer> fallback)
{
    const KeyboardView* view = GetKeyboardView();
    return view != nullptr && view->*query != nullptr ? (view->*query)() : fallback;
}
} // namespace

KeyboardRecord::~KeyboardRecord() { TellKeyboardView(&KeyboardView::hide); }

KeyboardRecord* KeyboardRecord::Create() { return VORUN_NEW(KeyboardRecord, kMemDefault)(); }

void KeyboardRecord::Destroy(KeyboardRecord* record)
{
    if (record != nullptr)
        DeleteWithLabel(record, kMemDefault);
}

void KeyboardRecord::QueueDestruction(KeyboardRecord* record)
{
    if (record == nullptr)
        return;
    Mutex::AutoLock lock(g_QueueLock);
    // The record becomes the last one, so its link must end the list. A record may be queued just
    // once: queued again while it is the tail, it would link to itself and the drain would destroy
    // it twice.
    record->m_NextQueued = nullptr;
    if (g_QueueTail != nullptr)
        g_QueueTail->m_NextQueued = record;
    else
        g_QueueHead = record;
    g_QueueTail = record;
}

int32_t KeyboardRecord::DestroyQueuedRecords()
{
    KeyboardRecord* record = nullptr;
    {
        // The lock covers only the detaching of the list. The destructors call into the view and
        // run without it, so other threads can go on queueing; what they add waits for the next
        // drain.
        Mutex::AutoLock lock(g_QueueLock);
        record = g_QueueHead;
        g_QueueHead = nullptr;
        g_QueueTail = nullptr;
    }
    int32_t destroyed = 0;
    while (record != nullptr)
    {
        // Read before Destroy, which frees the record that holds the link.
        KeyboardRecord* next = record->m_NextQueued;
        Destroy(record);
        record = next;
        ++destroyed;
    }
    return destroyed;
}

void KeyboardRecord::Init(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                          bool alert, const char* placeholder, int32_t characterLimit)
{
    m_KeyboardType = keyboardType;
    // Null becomes an empty string, and the view is given this stored copy, never null.
    m_Placeholder = placeholder != nullptr ? placeholder : "";
    m_Autocorrection = autocorrection;
    m_Multiline = multiline;
    m_Secure = secure;
    m_Alert = alert;
    m_CharacterLimit = characterLimit;
    TellKeyboardView(&KeyboardView::create, keyboardType, autocorrection, multiline, secure, alert, text,
                     m_Placeholder.c_str(), characterLimit);
    // Reached with or without a view, since TellKeyboardView simply returns when there is none.
    SetKeyboardShowPending();
}

EngineString KeyboardRecord::GetText() const { return EngineString(AskKeyboardView(&KeyboardView::getText, "")); }
void KeyboardRecord::SetText(const char* text) { TellKeyboardView(&KeyboardView::setText, text); }
bool KeyboardRecord::IsActive() const { return AskKeyboardView(&KeyboardView::isActive, false); }

void KeyboardRecord::SetActive(bool active) { TellKeyboardView(active ? &KeyboardView::show : &KeyboardView::hide); }

// Without a view the status is 2, canceled, so a script that waits for the keyboard to close does
// not wait forever.
int32_t KeyboardRecord::GetStatus() const { return AskKeyboardView(&KeyboardView::getStatus, 2); }

void KeyboardRecord::SetCharacterLimit(int32_t limit)
{
    // Kept in the record as well, so GetCharacterLimit answers without asking the view.
    m_CharacterLimit = limit;
    TellKeyboardView(&KeyboardView::setCharacterLimit, limit);
}

void KeyboardRecord::SetInputHidden(bool hidden) { TellKeyboardView(&KeyboardView::setInputHidden, hidden); }
bool KeyboardRecord::CanGetSelection() { return AskKeyboardView(&KeyboardView::canGetSelection, false); }
bool KeyboardRecord::CanSetSelection() { return AskKeyboardView(&KeyboardView::canSetSelection, false); }
void KeyboardRecord::GetSelection(int32_t* start, int32_t* length)
{
    *start = 0;
    *length = 0;
    // Start and length are zeroed beforehand because this call may be skipped, and the caller
    // would then read unset values. Both pointers must be valid.
    TellKeyboardView(&KeyboardView::getSelection, start, length);
}
void KeyboardRecord::SetSelection(int32_t start, int32_t length)
{
    TellKeyboardView(&KeyboardView::setSelection, start, length);
}
void KeyboardRecord::Hide() { TellKeyboardView(&KeyboardView::hide); }
