/*
 * Hands out drawables up to a fixed limit and takes each slot back once, either when the drawable
 * is presented or when it is destroyed unpresented. Both ways end in DrawableReturned, where a
 * null texture means there was no present. The mutex guards the counts, the withhold switch, the
 * observer and the last texture, but not the device, size or format.
 */
#include "Platform/QuartzCore/CAMetalLayer.h"

CAMetalDrawable::CAMetalDrawable(CAMetalLayer* layer, MetalRef<MTLTexture> texture)
    : m_Layer(layer), m_Texture(std::move(texture))
{
}

CAMetalDrawable::~CAMetalDrawable()
{
    if (!m_Presented)
        m_Layer->DrawableReturned(nullptr);
}

void CAMetalDrawable::present()
{
    if (m_Presented)
        return;
    // Set first, so neither a second present nor the destructor gives the slot back again.
    m_Presented = true;
    m_Layer->DrawableReturned(m_Texture.get());
}

MetalRef<CAMetalDrawable> CAMetalLayer::nextDrawable()
{
    // Sizes are truncated to whole pixels below, so 0.5 would become an empty texture.
    if (!m_Device || m_DrawableSize.width < 1 || m_DrawableSize.height < 1)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Withhold || m_Out >= kMaxDrawables)
            return nullptr;
        // The slot is taken under the same lock as the check, so two threads cannot both get the
        // last one.
        ++m_Out;
    }
    MetalRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
        m_PixelFormat, static_cast<uint64_t>(m_DrawableSize.width), static_cast<uint64_t>(m_DrawableSize.height),
        false);
    descriptor->setUsage(MTLTextureUsageRenderTarget);
    MetalRef<MTLTexture> texture = MetalNew<MTLTexture>(*descriptor);
    texture->SetFramebufferOnly(m_FramebufferOnly);
    return MetalNew<CAMetalDrawable>(this, std::move(texture));
}

void CAMetalLayer::SetWithholdDrawables(bool withhold)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Withhold = withhold;
}

void CAMetalLayer::SetPresentObserver(PresentObserver observer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Observer = std::move(observer);
}

void CAMetalLayer::DrawableReturned(MTLTexture* presentedTexture)
{
    // Copied under the lock and called after it, so an observer may call PresentCount or
    // nextDrawable without deadlocking.
    PresentObserver observer;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_Out;
        if (presentedTexture == nullptr)
            return;
        ++m_Presents;
        m_LastPresented = MetalRef<MTLTexture>(presentedTexture);
        observer = m_Observer;
    }
    if (observer)
        observer(presentedTexture);
}

int32_t CAMetalLayer::PresentCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Presents;
}

int32_t CAMetalLayer::DrawablesOut() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Out;
}

MetalRef<MTLTexture> CAMetalLayer::LastPresentedTexture() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastPresented;
}
