#pragma once
namespace Geo
{
// A kit object its owner gives up by Release, which frees it the way it was made.
class IGeoReleasable
{
  public:
    virtual void Release() = 0;

  protected:
    virtual ~IGeoReleasable() = default;
};
} // namespace Geo
