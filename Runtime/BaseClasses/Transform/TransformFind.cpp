// Lookup of transforms by slash-separated name paths, and the reverse.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <cstring>
#include <string_view>

namespace
{
// Shared by all nested lookups: "../" chains and absolute paths recurse.
int32_t g_FindDepth = 0;
// Bounds the recursion on very long paths; beyond it a lookup returns null.
constexpr int32_t kMaxFindDepth = 2000;

// Counts one level for as long as a Find call runs. The destructor lowers the count on each return
// path, early ones included.
class FindDepthScope
{
  public:
    FindDepthScope() { ++g_FindDepth; }
    ~FindDepthScope() { --g_FindDepth; }
    bool TooDeep() const { return g_FindDepth > kMaxFindDepth; }
};

bool NameIs(const Transform& transform, std::string_view name)
{
    // A null name is treated as empty, since a string_view must not be built from null.
    const char* own = transform.GetName();
    return std::string_view(own != nullptr ? own : "") == name;
}

bool IsActiveInHierarchy(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// For "a/b/c", first is "a" and rest is "b/c". Without a slash rest is null and the named object
// itself is the result.
struct PathQuery
{
    std::string_view first;
    const char* rest;
    bool absolute;
    Transform* result;
};

// Returns true to go on to the next object and false once a result is stored. Absolute paths
// accept only objects without a parent, and a name match whose rest cannot be found does not end
// the search.
bool VisitCandidate(GameObject& gameObject, void* userData)
{
    PathQuery& query = *static_cast<PathQuery*>(userData);
    if (std::string_view(gameObject.GetName()) != query.first)
        return true;
    Transform* transform = gameObject.QueryTransform();
    if (transform == nullptr || (query.absolute && transform->GetParent() != nullptr))
        return true;
    query.result = query.rest == nullptr ? transform : transform->Find(query.rest, true);
    return query.result == nullptr;
}
} // namespace

// Searches depth first and backtracks: if two children are called "a", "a/b" tries the second when
// the first has no "b". requireActive filters only the direct children, because the nested calls
// pass false.
Transform* Transform::Find(const char* path, bool requireActive)
{
    FindDepthScope depth;
    if (depth.TooDeep() || path == nullptr)
        return nullptr;
    if (*path == '\0')
        return this;
    if (*path == '/')
        return FindGameObjectByPath(path);
    const char* slash = std::strchr(path, '/');
    const std::string_view segment = slash != nullptr ? std::string_view(path, size_t(slash - path)) : path;
    const char* rest = slash != nullptr ? slash + 1 : nullptr;

    // A final ".." returns the father, which is null at a root; otherwise the rest is looked up
    // from the father.
    if (segment == "..")
    {
        if (m_Father == nullptr || rest == nullptr)
            return m_Father;
        return m_Father->Find(rest, false);
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (requireActive && !IsActiveInHierarchy(*child))
            continue;
        if (!NameIs(*child, segment))
            continue;
        if (rest == nullptr)
            return child;
        if (Transform* found = child->Find(rest, false))
            return found;
    }
    return nullptr;
}

Transform* FindGameObjectByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const bool absolute = *path == '/';
    // After the leading slash is skipped, "/" alone leaves an empty path and finds nothing.
    if (absolute)
        ++path;
    if (*path == '\0')
        return nullptr;
    const char* slash = std::strchr(path, '/');
    PathQuery query{slash != nullptr ? std::string_view(path, size_t(slash - path)) : std::string_view(path),
                    slash != nullptr ? slash + 1 : nullptr, absolute, nullptr};
    GameObject::VisitActiveGameObjects(true, &VisitCandidate, &query);
    // The second pass runs only if the first found nothing, so its objects never win over a match
    // from the first.
    if (query.result == nullptr)
        GameObject::VisitActiveGameObjects(false, &VisitCandidate, &query);
    return query.result;
}

// Collects the chain from the transform upwards and writes it backwards. For root/a/b relative to
// root the result is "a/b", without root's own name.
EngineString CalculateTransformPath(const Transform& transform, const Transform* root)
{
    EngineString path(kMemString);
    path.reserve(512);
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    for (const Transform* each = &transform; each != nullptr && each != root; each = each->GetParent())
        chain.push_back(each);
    // A transform outside root gets its full path, starting at its topmost ancestor.
    if (root != nullptr && !transform.IsChildOf(*root))
    {
        chain.clear();
        for (const Transform* each = &transform; each != nullptr; each = each->GetParent())
            chain.push_back(each);
    }
    for (size_t i = chain.size(); i-- > 0;)
    {
        path.append(chain[i]->GetName());
        if (i != 0)
            path.append("/");
    }
    return path;
}
