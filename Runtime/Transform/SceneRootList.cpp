/*
 * Keeps the root transforms of each scene in a circular, doubly linked list whose nodes live
 * inside the transforms, so linking and unlinking allocate nothing. Adding or removing a root also
 * updates the transform's scene pointer. One global manager holds the active scene and the stack
 * that decides which scene loaded roots go to.
 */
#include "Runtime/Transform/SceneRootList.h"

namespace
{
RuntimeSceneManager g_SceneManager;
} // namespace

RuntimeSceneManager& GetRuntimeSceneManager() { return g_SceneManager; }

RuntimeScene::RuntimeScene()
{
    // An empty list is a head that points at itself, so linking and unlinking need no null checks
    // on neighbours.
    m_Roots.next = &m_Roots;
    m_Roots.previous = &m_Roots;
}

RuntimeScene::~RuntimeScene()
{
    // Each removal moves m_Roots.next on, which is what ends the loop.
    while (m_Roots.next != &m_Roots)
        RemoveRootTransformFromScene(*m_Roots.next->owner);
    if (g_SceneManager.GetActiveScene() == this)
        g_SceneManager.SetActiveScene(nullptr);
}

Transform* RuntimeScene::GetFirstRoot() const { return m_Roots.next != &m_Roots ? m_Roots.next->owner : nullptr; }

Transform* RuntimeScene::GetNextRoot(const Transform& root)
{
    Transform& mutableRoot = const_cast<Transform&>(root);
    Transform::RootListNode* next = mutableRoot.GetRootListNode().next;
    // After the last root comes the head, so the walk ends only while the head's owner is null.
    return next != nullptr ? next->owner : nullptr;
}

size_t RuntimeScene::GetRootCount() const
{
    size_t count = 0;
    for (const Transform::RootListNode* node = m_Roots.next; node != &m_Roots; node = node->next)
        ++count;
    return count;
}

void RuntimeSceneManager::PushLoadingScene(RuntimeScene* scene)
{
    if (m_LoadingCount < kMaxLoadingDepth)
        m_Loading[m_LoadingCount++] = scene;
}

void RuntimeSceneManager::PopLoadingScene()
{
    if (m_LoadingCount > 0)
        --m_LoadingCount;
}

RuntimeScene* RuntimeSceneManager::GetSceneForLoadedRoots() const
{
    if (m_LoadingCount > 0 && m_Loading[m_LoadingCount - 1] != nullptr)
        return m_Loading[m_LoadingCount - 1];
    return m_ActiveScene;
}

void AddRootTransformToScene(RuntimeScene& scene, Transform& transform)
{
    // A linked root keeps its scene; moving it takes a removal first.
    if (transform.IsInRootList())
        return;
    Transform::RootListNode& head = scene.GetRootListHead();
    Transform::RootListNode& node = transform.GetRootListNode();
    // head.next must be read before it is overwritten, or the old first root is lost.
    node.previous = &head;
    node.next = head.next;
    head.next->previous = &node;
    head.next = &node;
    transform.SetSceneInternal(&scene);
}

void RemoveRootTransformFromScene(Transform& transform)
{
    Transform::RootListNode& node = transform.GetRootListNode();
    if (node.next != nullptr)
    {
        node.previous->next = node.next;
        node.next->previous = node.previous;
        node.next = nullptr;
        node.previous = nullptr;
    }
    transform.SetSceneInternal(nullptr);
}
