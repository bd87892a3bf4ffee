/*
 * Opens libcurl at run time and fills a table of function pointers for the rest of the HTTP code
 * to call through. The first call of Curl::loaded runs load, which looks up each function and then
 * sets the library up; later calls get a pointer to the same table.
 */
#include "platform/http/Curl.h"

#include "platform/SharedLibrary.h"

namespace http {

namespace {

/// The name under which the system keeps the version of the library whose header we build with.
constexpr const char* kCurlLibrary = "libcurl.so.4";

Result<Curl> load()
{
    const Result<SharedLibrary> library = SharedLibrary::open(kCurlLibrary);
    RETURN_IF_FAILED(library);
    Curl curl{};
    // The list runs all the lookups before the first result is checked. One missing function fails
    // the whole load, so callers never get a table with a gap.
    for (const Result<>& found : {
             library->find("curl_easy_init", curl.easyInit),
             library->find("curl_easy_cleanup", curl.easyCleanup),
             library->find("curl_easy_reset", curl.easyReset),
             library->find("curl_easy_setopt", curl.easySetopt),
             library->find("curl_easy_perform", curl.easyPerform),
             library->find("curl_easy_getinfo", curl.easyGetinfo),
             library->find("curl_easy_strerror", curl.easyStrerror),
             library->find("curl_slist_append", curl.slistAppend),
             library->find("curl_slist_free_all", curl.slistFreeAll),
             library->find("curl_mime_init", curl.mimeInit),
             library->find("curl_mime_free", curl.mimeFree),
             library->find("curl_mime_addpart", curl.mimeAddpart),
             library->find("curl_mime_name", curl.mimeName),
             library->find("curl_mime_data", curl.mimeData),
             library->find("curl_mime_filedata", curl.mimeFiledata),
             library->find("curl_mime_filename", curl.mimeFilename),
             library->find("curl_mime_type", curl.mimeType),
         }) {
        RETURN_IF_FAILED(found);
    }
    decltype(&curl_global_init) globalInit = nullptr;
    RETURN_IF_FAILED(library->find("curl_global_init", globalInit));
    // Not safe beside other threads' use of the library, which only comes after this.
    globalInit(CURL_GLOBAL_DEFAULT);
    return curl;
}

} // namespace

Result<const Curl*> Curl::loaded()
{
    // Threads that come during the first load wait for it to end. A failure is kept as well: the
    // library isn't tried again until the program restarts.
    static const Result<Curl> library = load();
    RETURN_IF_FAILED(library);
    return &*library;
}

} // namespace http
