#include "platform/http/Headers.h"

#include <microhttpd.h>

namespace http {

// In a file of its own: a program that sends requests, and never serves, then loads no server library for the words.
QString statusText(int status)
{
    return QString::fromLatin1(MHD_get_reason_phrase_for(status));
}

} // namespace http
