/*
 * Keeps a window, view, layer, GL context and surface for each activated external screen, in a map
 * keyed by the address of its connection. Screen notifications go to the display manager, which
 * calls back through the delegate methods: activation builds the objects and release frees them.
 * The connection's displaySurface points into these objects, so it is nulled whenever they go.
 * Work that replaces or frees GL buffers waits for the render thread first, except a resize in
 * Present, which follows that screen's own present.
 */
#include "Classes/ShellDisplayConnections.h"

#include "Classes/EAGLContextGuard.h"
#include "Classes/RenderThreadWait.h"
#include "Classes/Services/RenderingAPI.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIScreenList.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"

#include <cmath>
#include <filesystem>

namespace
{
// The connection keeps its screen as an untyped const pointer; this is the one place that turns it
// back.
UIScreen* ScreenOf(const DisplayConnection& connection)
{
    return static_cast<UIScreen*>(const_cast<void*>(connection.screen));
}

// The pixels of a side of the view: its bounds rounded, times its scale.
uint32_t PixelsOf(double points, double scale)
{
    // Points are rounded before scaling and the product is cut, not rounded: 375.4 points at scale
    // 2 give 750, and 414 points at 2.608 give 1079.
    return static_cast<uint32_t>(std::round(static_cast<float>(points)) * static_cast<float>(scale));
}
} // namespace

float ScreenScaleFactor(const UIScreen& screen)
{
    const double nativeScale = screen.NativeScale();
    if (std::isnan(nativeScale) || nativeScale == 0.0)
        return 1.0f;
    const float preferred = VorunScreenScaleForTargetDPI(nativeScale);
    // A zero, negative or NaN answer fails this test and leaves the native scale.
    return preferred > 0.0f ? preferred : static_cast<float>(nativeScale);
}

// The object becomes the delegate before it reports the screens already connected, so calls the
// manager makes for them arrive here.
ShellDisplayConnections::ShellDisplayConnections(EAGLContext* selectionContext, std::string pngFolder)
    : m_SelectionContext(selectionContext), m_PngFolder(std::move(pngFolder))
{
    DisplayManager& manager = DisplayManager::Instance();
    manager.SetDelegate(this);
    NSNotificationCenter& center = NSNotificationCenter::DefaultCenter();
    m_ConnectToken = center.AddObserver(kUIScreenDidConnectNotification,
                                        [](const NSNotification& notification)
                                        {
                                            // The render thread enumerates the connections while
                                            // it presents.
                                            WaitForRenderThread();
                                            DisplayManager::Instance().ScreenDidConnect(
                                                static_cast<UIScreen*>(const_cast<void*>(notification.object)));
                                        });
    m_DisconnectToken = center.AddObserver(kUIScreenDidDisconnectNotification,
                                           [](const NSNotification& notification) {
                                               DisplayManager::Instance().ScreenDidDisconnect(
                                                   static_cast<UIScreen*>(const_cast<void*>(notification.object)));
                                           });
    const std::vector<UIScreen*> screens = UIScreenScreens();
    // Index 0 is the main screen, which is not this class's; an empty list skips the loop as well.
    for (size_t i = 1; i < screens.size(); ++i)
        manager.ScreenDidConnect(screens[i]);
    manager.UpdateDisplayListInVorun();
}

ShellDisplayConnections::~ShellDisplayConnections()
{
    // The observers go first, so no notification starts new work during the teardown.
    NSNotificationCenter::DefaultCenter().RemoveObserver(m_ConnectToken);
    NSNotificationCenter::DefaultCenter().RemoveObserver(m_DisconnectToken);
    DisplayManager& manager = DisplayManager::Instance();
    // Without objects there is nothing the render thread could be presenting from here.
    if (!m_Objects.empty())
        WaitForRenderThread();
    for (auto& [connection, objects] : m_Objects)
    {
        TearDown(*objects);
        // The map's keys are const pointers, hence the cast. The surface pointed to is freed by
        // the clear below.
        const_cast<DisplayConnection*>(connection)->displaySurface = nullptr;
    }
    m_Objects.clear();
    // Another delegate may have been set since; it is left in place.
    if (manager.GetDelegate() == this)
        manager.SetDelegate(nullptr);
}

// Looks up without inserting, unlike the operator[] in ActivateConnection, so asking about a
// screen never creates an entry.
const ShellDisplayConnections::ScreenObjects* ShellDisplayConnections::Find(const DisplayConnection& connection) const
{
    const auto found = m_Objects.find(&connection);
    return found != m_Objects.end() ? found->second.get() : nullptr;
}

const UIWindow* ShellDisplayConnections::GetWindow(const DisplayConnection& connection) const
{
    const ScreenObjects* objects = Find(connection);
    return objects != nullptr ? objects->window.get() : nullptr;
}

const UIView* ShellDisplayConnections::GetView(const DisplayConnection& connection) const
{
    const ScreenObjects* objects = Find(connection);
    return objects != nullptr ? objects->view.get() : nullptr;
}

const CAEAGLLayer* ShellDisplayConnections::GetLayer(const DisplayConnection& connection) const
{
    const ScreenObjects* objects = Find(connection);
    return objects != nullptr ? &objects->layer : nullptr;
}

const VorunDisplaySurfaceGLES* ShellDisplayConnections::GetSurface(const DisplayConnection& connection) const
{
    const ScreenObjects* objects = Find(connection);
    // Objects can exist without a context, when there was no selection context to share with;
    // their surface is then not given out.
    return objects != nullptr && objects->context != nullptr ? &objects->surface : nullptr;
}

// Builds the window and view for a screen's first activation. The view is scaled and added before
// the window is shown, and the window holds it by plain pointer while ScreenObjects owns both.
void ShellDisplayConnections::CreateView(DisplayConnection& connection, ScreenObjects& objects)
{
    // The main screen's window and view are the application controller's.
    if (&connection == &DisplayManager::Instance().mainDisplay())
        HandleAssertionFailure("CreateView", __FILE__, __LINE__,
                               "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    UIScreen& screen = *ScreenOf(connection);
    const CGRect bounds = screen.Bounds();
    objects.window = std::make_unique<UIWindow>(bounds);
    objects.window->SetScreen(&screen);
    objects.view = std::make_unique<VorunRenderingView>(bounds);
    objects.view->contentScaleFactor = ScreenScaleFactor(screen);
    objects.window->AddSubview(objects.view.get());
    objects.window->MakeKeyAndVisible();
    if (!m_PngFolder.empty())
    {
        // The counter rises only here and never falls, so a screen released and activated again
        // writes into a new folder.
        const std::filesystem::path folder =
            std::filesystem::path(m_PngFolder) / ("screen-" + std::to_string(++m_ScreensConnected));
        objects.layer.SetFrameWriter(std::make_unique<PNGFrameWriter>(folder.string()));
    }
}

// Does nothing when a context exists. Without a selection context it leaves the context null,
// which ActivateConnection checks afterwards.
void ShellDisplayConnections::InitRendering(ScreenObjects& objects)
{
    if (objects.context != nullptr || m_SelectionContext == nullptr)
        return;
    objects.context = EAGLContext::Create(m_SelectionContext->GetAPI(), m_SelectionContext->GetSharegroup());
    objects.surface.api = VorunSelectedRenderingAPI();
    // The surface borrows the context and the layer. Both live in the same heap-allocated
    // ScreenObjects, whose address stays the same while the map changes.
    objects.surface.context = objects.context.get();
    objects.surface.layer = &objects.layer;
}

// Shared by activation and resizing. It needs the view, takes the size from its bounds and scale,
// and gives that size to the connection and the layer before the surface is remade to match. Which
// buffers are really remade is decided by RecreateDisplaySurface.
void ShellDisplayConnections::RecreateSurface(DisplayConnection& connection, ScreenObjects& objects,
                                              const RenderingSurfaceParams& request)
{
    const CGRect& bounds = objects.view->GetBounds();
    const uint32_t width = PixelsOf(bounds.size.width, objects.view->contentScaleFactor);
    const uint32_t height = PixelsOf(bounds.size.height, objects.view->contentScaleFactor);
    connection.systemWidth = static_cast<int32_t>(width);
    connection.systemHeight = static_cast<int32_t>(height);
    objects.layer.SetDrawableSize(width, height);
    RecreateDisplaySurface(objects.surface, request, width, height, GetDisplaySurfaceStepsGLES());
    connection.displaySurface = &objects.surface;
}

void ShellDisplayConnections::ActivateConnection(DisplayConnection& connection)
{
    // Inserts an empty slot at the first activation and finds the existing one later.
    std::unique_ptr<ScreenObjects>& slot = m_Objects[&connection];
    if (slot == nullptr)
        slot = std::make_unique<ScreenObjects>();
    ScreenObjects& objects = *slot;
    if (objects.view == nullptr)
        CreateView(connection, objects);
    // A further activation with a context and a screen framebuffer changes nothing; one whose
    // framebuffer is gone gets its surface again with the same window and context.
    if (objects.context == nullptr || objects.surface.systemFramebuffer == 0)
    {
        InitRendering(objects);
        // The window and view stay, and the next activation tries for a context again.
        if (objects.context == nullptr)
            return;
        // No samples, and sides of -1 for the screen's full size; the seventh value leaves out the
        // depth buffer when QuerySurfaceNoDepth says so.
        RenderingSurfaceParams request{0, -1, -1, 0, 0, 0, QuerySurfaceNoDepth() ? 1 : 0, 0};
        WaitForRenderThread();
        RecreateSurface(connection, objects, request);
    }
}

// The finished frame goes out at the old size first; only then are the buffers replaced for a
// requested size.
void ShellDisplayConnections::Present(DisplayConnection& connection, ScreenObjects& objects)
{
    PreparePresentGLES(objects.surface);
    GLESSurfacePresent(objects.surface);
    if (!connection.needRecreateSurface)
        return;
    // A reference, so the sizes read below are those after the recreation. The connection then
    // records the real target size in place of what was asked for.
    const VorunDisplaySurfaceGLES& surface = objects.surface;
    RecreateSurface(connection, objects, connection.RequestedSurfaceParams());
    connection.needRecreateSurface = false;
    connection.requestedRenderingWidth = surface.targetWidth;
    connection.requestedRenderingHeight = surface.targetHeight;
    // The engine's record of the screen reads the new size at its next use.
    MarkDisplayForReactivation(connection.screen);
}

void ShellDisplayConnections::PresentExternalDisplays()
{
    DisplayManager::Instance().EnumerateDisplays(
        [this](DisplayConnection& connection)
        {
            // Connections without an entry or a context here are passed over.
            const auto found = m_Objects.find(&connection);
            if (found != m_Objects.end() && found->second->context != nullptr)
                Present(connection, *found->second);
        });
}

// Frees only the engine's handles; the contexts, windows and GL surfaces stay until TearDown.
void ShellDisplayConnections::DestroyEngineBuffers()
{
    for (auto& [connection, objects] : m_Objects)
        if (objects->context != nullptr)
            GLESSurfaceDestroyEngineBuffers(objects->surface);
}

// Copes with partly built objects: GL buffers are deleted only if there is a context, and before
// that context goes, since they belong to it. The view leaves its superview and is freed before
// the window that refers to it.
void ShellDisplayConnections::TearDown(ScreenObjects& objects)
{
    if (objects.context != nullptr)
    {
        GLESSurfaceDestroySystem(objects.surface);
        GLESSurfaceDestroyTarget(objects.surface);
        GLESSurfaceDestroyDepth(objects.surface);
        GLESSurfaceDestroyEngineBuffers(objects.surface);
        // Cleared first so that the surface never holds a pointer to a freed context.
        objects.surface.context = nullptr;
        objects.context.reset();
    }
    if (objects.view != nullptr)
        objects.view->RemoveFromSuperview();
    objects.view.reset();
    objects.window.reset();
}

// A connection that was never activated has no entry and needs nothing.
void ShellDisplayConnections::ReleaseConnection(DisplayConnection& connection)
{
    const auto found = m_Objects.find(&connection);
    if (found == m_Objects.end())
        return;
    ScreenObjects& objects = *found->second;
    // The render thread may still present this screen: it finishes first.
    WaitForRenderThread();
    if (objects.context != nullptr)
    {
        // With no device, or one that is not OpenGL ES, the cast gives null and the cameras are
        // not told.
        if (auto* gles = dynamic_cast<GfxDeviceGLES*>(GetUncheckedRealGfxDevice()))
        {
            const int32_t index = FindDisplayRecordIndex(connection.screen);
            // This has to come before TearDown, which destroys the two engine buffers passed here.
            OnDisplayDisconnected(*gles, index, objects.surface.engineColorBuffer);
            OnDisplayDisconnected(*gles, index, objects.surface.engineDepthBuffer);
        }
    }
    TearDown(objects);
    connection.displaySurface = nullptr;
    // Last, because the erase frees what the objects reference points to.
    m_Objects.erase(found);
}

// The records are brought in line with the list before the new count is set.
void ShellDisplayConnections::UpdateDisplayList(const void* const* screens, uint32_t count)
{
    SyncDisplayRecords(screens, count);
    SetVorunDisplayCount(static_cast<int32_t>(count));
}
