#include "Runtime/Misc/NativeMessages/NativeMessageQueue.h"

#include "Runtime/Primitives/VorunAssert.h"

#include <cstring>

NativeMessageText::NativeMessageText(const char* text)
{
    if (text == nullptr)
        text = "";
    length = static_cast<int32_t>(std::strlen(text));
    chars.reset(new char[length + 1]);
    std::memcpy(chars.get(), text, length + 1);
}

void NativeMessageQueue::Append(QueuedNativeMessage&& message)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Messages.push_back(std::move(message));
}

size_t NativeMessageQueue::GetCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Messages.size() - m_NextToDeliver;
}

void NativeMessageQueue::Process(Delivery deliver, void* userData)
{
    VORUN_ASSERT_MAIN_THREAD();
    m_Mutex.Lock();
    while (m_NextToDeliver < m_Messages.size())
    {
        // Moved out: the vector may reallocate while the lock is released.
        QueuedNativeMessage message = std::move(m_Messages[m_NextToDeliver]);
        ++m_NextToDeliver;
        m_Mutex.Unlock();
        deliver(message, userData);
        m_Mutex.Lock();
    }
    // Under the same lock as the last count check: exactly the delivered messages go.
    m_Messages.erase(m_Messages.begin(), m_Messages.begin() + static_cast<std::ptrdiff_t>(m_NextToDeliver));
    m_NextToDeliver = 0;
    m_Mutex.Unlock();
}
