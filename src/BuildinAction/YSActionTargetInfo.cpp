/*
 * Keeps destination records from sharing name bytes: every copy allocates its own, and each holder
 * destroys its record once.
 */
#include "BuildinAction/YSActionTargetInfo.h"

#include <folvane/du.h>

#include <cstring>

_t_DVDestInfo YuCopyDestInfo(const _t_DVDestInfo& info)
{
  _t_DVDestInfo copy = info;
  // The struct copy took over the source's pointer; left in place, both records would free the
  // same bytes.
  copy.namedDest = nullptr;
  if (info.namedDest && info.nameLength >= 0) {
    const auto length = static_cast<size_t>(info.nameLength);
    // The name is copied by length, not up to a zero byte; 4 bytes take 5 with the terminator.
    copy.namedDest = static_cast<char*>(DUmalloc(length + 1));
    if (copy.namedDest) {
      std::memcpy(copy.namedDest, info.namedDest, length);
      copy.namedDest[length] = 0;
    } else {
      // Without memory the copy has no name, so its length must say so.
      copy.nameLength = 0;
    }
  }
  return copy;
}

YSGoToRInfo::YSGoToRInfo()
{
  dest_.size = sizeof dest_;
}

YSGoToRInfo::YSGoToRInfo(const YSGoToRInfo& other)
    : filename_(other.filename_), dest_(YuCopyDestInfo(other.dest_)), newWindow_(other.newWindow_)
{}

YSGoToRInfo& YSGoToRInfo::operator=(const YSGoToRInfo& other)
{
  if (this != &other) {
    filename_ = other.filename_;
    setAvDestInfo(other.dest_);
    newWindow_ = other.newWindow_;
  }
  return *this;
}

YSGoToRInfo::~YSGoToRInfo()
{
  DVDestInfoDestroy(&dest_);
}

_t_DVDestInfo YSGoToRInfo::avDestInfo() const
{
  return YuCopyDestInfo(dest_);
}

void YSGoToRInfo::setAvDestInfo(const _t_DVDestInfo& info)
{
  // Copy first: info may be the held record itself.
  _t_DVDestInfo copy = YuCopyDestInfo(info);
  DVDestInfoDestroy(&dest_);
  dest_ = copy;
}
