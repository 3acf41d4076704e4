/*
 * Keeps one connection for each screen, the main one as a member and the others in a list, and
 * takes their surfaces through each frame. Connecting or disconnecting a screen changes the list
 * and reports it to the delegate. The frame calls visit the connections that have a surface and
 * run the steps set for each. A requested resolution is only noted at first and takes effect after
 * a later present. The engine's size queries go through Activate, which prepares the main
 * connection here and leaves the others to the delegate.
 */
#include "Classes/Services/DisplayManager.h"

#include "Classes/Services/RenderingAPI.h"
#include "Classes/Services/VorunDisplaySurface.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/UIKit/Views/UIScreen.h"

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<DisplayManager>& TheManager()
{
    static std::unique_ptr<DisplayManager> s_Manager;
    return s_Manager;
}
} // namespace

void DisplayManager::Initialize()
{
    std::unique_ptr<DisplayManager>& manager = TheManager();
    // Instance also creates the manager, so Initialize has to run before the first use of
    // Instance. Replacing a manager would destroy connections to which callers may hold pointers.
    if (manager != nullptr)
        HandleAssertionFailure("Initialize", __FILE__, __LINE__,
                               "[DisplayManager Initialize] called after creating handler");
    manager.reset(new DisplayManager());
}

DisplayManager& DisplayManager::Instance()
{
    std::unique_ptr<DisplayManager>& manager = TheManager();
    if (manager == nullptr)
        manager.reset(new DisplayManager());
    return *manager;
}

DisplayManager::DisplayManager() { m_Main.screen = &UIScreen::MainScreen(); }

// Only records the wish, so it can be called in the middle of a frame; of several requests before
// the next present, the last one counts.
void DisplayConnection::RequestRenderingResolution(double width, double height)
{
    requestedRenderingWidth = width;
    requestedRenderingHeight = height;
    needRecreateSurface = true;
}

RenderingSurfaceParams DisplayConnection::RequestedSurfaceParams() const
{
    // The caller must have checked that there is a surface. Everything but the size is taken from
    // the current record, so a new resolution keeps the sample count and colour settings. The
    // casts drop fractions: 1333.5 becomes 1333.
    const VorunDisplaySurfaceBase& record = *displaySurface;
    return RenderingSurfaceParams{record.sampleCount,
                                  static_cast<int32_t>(requestedRenderingWidth),
                                  static_cast<int32_t>(requestedRenderingHeight),
                                  record.useSRGB,
                                  record.useWideColor,
                                  0,
                                  record.noDepthStencil,
                                  HasCVTextureCache(record.cvTextureCache) ? 1 : 0};
}

void DisplayConnection::ApplyRequestedRenderingSize()
{
    // Without a surface or steps the flag stays set, so the request waits until both are there.
    if (!needRecreateSurface || displaySurface == nullptr || surfaceSteps == nullptr)
        return;
    RecreateDisplaySurface(*displaySurface, RequestedSurfaceParams(), displaySurface->systemWidth,
                           displaySurface->systemHeight, *surfaceSteps);
    needRecreateSurface = false;
    // Read back from the record, so the stored request agrees with the size the surface really
    // has.
    requestedRenderingWidth = displaySurface->targetWidth;
    requestedRenderingHeight = displaySurface->targetHeight;
}

void DisplayManager::ScreenDidConnect(UIScreen* screen)
{
    // Find knows the main screen too, so neither it nor a screen already listed is added a second
    // time.
    if (screen == nullptr || Find(screen) != nullptr)
        return;
    auto connection = std::make_unique<DisplayConnection>();
    connection->screen = screen;
    // The screen shows its preferred mode, without overscan compensation.
    screen->currentMode = screen->PreferredMode();
    screen->overscanCompensation = 2;
    // Read after the mode was changed above; earlier it would be the size of the previous mode.
    connection->systemWidth = static_cast<int32_t>(screen->currentMode.size.width);
    connection->systemHeight = static_cast<int32_t>(screen->currentMode.size.height);
    m_Others.push_back(std::move(connection));
    UpdateDisplayListInVorun();
}

void DisplayManager::ScreenDidDisconnect(UIScreen* screen)
{
    // Searches only the other screens, so the main connection can never be removed.
    const auto found =
        std::find_if(m_Others.begin(), m_Others.end(),
                     [screen](const std::unique_ptr<DisplayConnection>& c) { return c->screen == screen; });
    if (screen == nullptr || found == m_Others.end())
        return;
    // The delegate first: the connection is still listed while the render thread finishes.
    if (m_Delegate != nullptr)
        m_Delegate->ReleaseConnection(**found);
    // Destroys the connection, and pointers to it from Find end here. The list is reported
    // afterwards so that it no longer names this screen.
    m_Others.erase(found);
    UpdateDisplayListInVorun();
}

void DisplayManager::UpdateDisplayListInVorun()
{
    constexpr size_t kMaxDisplays = 8;
    // The main screen is always first. At most seven others follow; further ones stay connected
    // and can be found, but are not reported.
    std::vector<const void*> screens{m_Main.screen};
    for (const std::unique_ptr<DisplayConnection>& connection : m_Others)
        if (screens.size() < kMaxDisplays)
            screens.push_back(connection->screen);
    // The array is local, so the pointer is good only during the call.
    if (m_Delegate != nullptr)
        m_Delegate->UpdateDisplayList(screens.data(), static_cast<uint32_t>(screens.size()));
}

// Connections without a surface are skipped, which is why the blocks below use displaySurface
// without a check. A block must not add or remove connections, as that would invalidate the loop
// over the list.
void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& block)
{
    if (m_Main.displaySurface != nullptr)
        block(m_Main);
    for (const std::unique_ptr<DisplayConnection>& connection : m_Others)
        if (connection->displaySurface != nullptr)
            block(*connection);
}

void DisplayConnection::InitRendering()
{
    // Set before the device is checked, so Activate does not come back here when there is no
    // device.
    renderingInitialised = true;
    MTLDevice* device = ShellMetalDevice();
    if (device == nullptr || surface.device)
        return;
    if (!surface.layer)
    {
        surface.layer = MetalNew<CAMetalLayer>();
        // Prefers the rendering size, then the system size: a rendering width of 0 with a system
        // width of 1920 gives 1920. If both are 0, the drawable is made 1 by 1.
        const int32_t width = renderingWidth > 0 ? renderingWidth : systemWidth;
        const int32_t height = renderingHeight > 0 ? renderingHeight : systemHeight;
        surface.layer->setDrawableSize(
            {static_cast<double>(width > 0 ? width : 1), static_cast<double>(height > 0 ? height : 1)});
    }
    surface.frameIndex = 0;
    surface.device = MetalRef<MTLDevice>(device);
    surface.commandQueue = device->newCommandQueue();
    surface.drawableCommandQueue = device->newCommandQueue();
    surface.api = apiMetal;
}

void DisplayManager::present()
{
    EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            if (const DisplaySurfaceSteps* steps = connection.surfaceSteps)
            {
                steps->preparePresent(*connection.displaySurface);
                steps->present(*connection.displaySurface);
                // Comes after the present because it may recreate the surface, and the finished
                // frame must be shown from the old one first.
                connection.ApplyRequestedRenderingSize();
            }
        });
}

void DisplayManager::endFrameRendering()
{
    EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            if (connection.surfaceSteps != nullptr)
                connection.surfaceSteps->endFrame(*connection.displaySurface);
        });
}

void DisplayManager::startFrameRendering()
{
    EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            if (connection.surfaceSteps != nullptr)
                connection.surfaceSteps->startFrame(*connection.displaySurface);
        });
}

// Compares addresses without reading through the pointer, so an address that is no screen simply
// gives null.
DisplayConnection* DisplayManager::Find(const void* screen)
{
    if (screen == nullptr)
        return nullptr;
    if (screen == m_Main.screen)
        return &m_Main;
    for (const std::unique_ptr<DisplayConnection>& connection : m_Others)
        if (connection->screen == screen)
            return connection.get();
    return nullptr;
}

DisplayConnection* DisplayManager::operator[](const void* screen)
{
    // The subscript is the strict form of Find: an argument that is not a screen is reported as a
    // failed assertion.
    if (!UIScreen::IsScreen(screen))
        HandleAssertionFailure("objectForKeyedSubscript:", __FILE__, __LINE__,
                               "DisplayManager allows only UIScreen as subscript");
    return Find(screen);
}

namespace
{
// The main connection's rendering is initialised here; another screen's objects come from the
// delegate. Null for an unknown screen.
DisplayConnection* Activate(const void* screen)
{
    DisplayManager& manager = DisplayManager::Instance();
    DisplayConnection* display = manager.Find(screen);
    if (display == nullptr)
        return nullptr;
    if (display == &manager.mainDisplay())
    {
        // The flag keeps repeated size queries from initialising the main connection again.
        if (!display->renderingInitialised)
            display->InitRendering();
    }
    else if (DisplayConnectionDelegate* delegate = manager.GetDelegate())
        delegate->ActivateConnection(*display);
    return display;
}
} // namespace

void VorunGetDisplaySystemSize(const void* screen, int32_t* width, int32_t* height)
{
    // For an unknown screen width and height are left untouched, so callers should set them
    // beforehand.
    if (DisplayConnection* display = Activate(screen))
    {
        // Read after Activate, since activation may have given the connection its surface.
        const VorunDisplaySurfaceBase* surface = display->displaySurface;
        *width = surface != nullptr ? static_cast<int32_t>(surface->systemWidth) : display->systemWidth;
        *height = surface != nullptr ? static_cast<int32_t>(surface->systemHeight) : display->systemHeight;
    }
}

// Like VorunGetDisplaySystemSize, but gives the size that is rendered, not the screen's own.
// Before there is a surface, this is the connection's rendering size.
void VorunActivateDisplay(const void* screen, int32_t* width, int32_t* height)
{
    if (DisplayConnection* display = Activate(screen))
    {
        const VorunDisplaySurfaceBase* surface = display->displaySurface;
        *width = surface != nullptr ? static_cast<int32_t>(surface->targetWidth) : display->renderingWidth;
        *height = surface != nullptr ? static_cast<int32_t>(surface->targetHeight) : display->renderingHeight;
    }
}

void VorunStartFrameRendering() { DisplayManager::Instance().startFrameRendering(); }
void ShellEndFrameRendering() { DisplayManager::Instance().endFrameRendering(); }

namespace
{
const VorunDisplaySurfaceBase* MainDisplaySurface() { return DisplayManager::Instance().mainDisplay().displaySurface; }
} // namespace

// Null until the main connection has a surface. The surface is looked up at each call, so a
// replaced one is noticed.
RenderSurfaceBase* ShellMainDisplayEngineColorBuffer()
{
    const VorunDisplaySurfaceBase* surface = MainDisplaySurface();
    return surface != nullptr ? surface->engineColorBuffer : nullptr;
}

RenderSurfaceBase* ShellMainDisplayEngineDepthBuffer()
{
    const VorunDisplaySurfaceBase* surface = MainDisplaySurface();
    return surface != nullptr ? surface->engineDepthBuffer : nullptr;
}
