/*
 * Every read goes through one Settings object, built on first use and kept for the whole run, and
 * a switch counts as on for any number but 0.
 */
#include "service-links/request/SharedPreferences.h"

#include "platform/Values.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace sharedPreferences {

Settings& settings()
{
    static Settings shared(DXBookmarkUtil::preferencePlist());
    return shared;
}

qint64 integer(const QString& key)
{
    return values::toInteger(settings().value(key));
}

bool isOn(const QString& key)
{
    return integer(key) != 0;
}

bool usesOutsideTranscoder()
{
    return isOn(kTranscoderType);
}

} // namespace sharedPreferences
