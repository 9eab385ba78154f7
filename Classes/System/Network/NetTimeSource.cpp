/*
 * Keeps one replaceable time function; netTimeNowSec calls it when one is set and otherwise asks
 * the NetTime singleton, which is created on first use.
 */
#include "System/Network/NetTimeSource.h"

#include "System/Network/HbdNetTime.h"

#include <utility>

namespace {

std::function<long long()>& overrideSource()
{
    static std::function<long long()> source;
    return source;
}

} // namespace

long long netTimeNowSec()
{
    if (const auto& source = overrideSource())
        return source();
    return NetTime::getInstance()->getTimeSec();
}

void setNetTimeSource(std::function<long long()> source)
{
    overrideSource() = std::move(source);
}
