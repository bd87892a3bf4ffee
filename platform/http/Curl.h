#pragma once

#include "platform/Result.h"

#include <curl/curl.h>

namespace http {

/// libcurl, opened the first time that a request is sent. Most of the programs that can send one seldom do, and
/// libcurl brings its TLS stacks and some forty libraries behind it, which each start would otherwise load.
struct Curl {
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_reset) easyReset;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
    decltype(&curl_mime_init) mimeInit;
    decltype(&curl_mime_free) mimeFree;
    decltype(&curl_mime_addpart) mimeAddpart;
    decltype(&curl_mime_name) mimeName;
    decltype(&curl_mime_data) mimeData;
    decltype(&curl_mime_filedata) mimeFiledata;
    decltype(&curl_mime_filename) mimeFilename;
    decltype(&curl_mime_type) mimeType;

    /// The library, loaded and set up by the first call, from any thread. When it is missing each call says so, in
    /// words for the user.
    static Result<const Curl*> loaded();
};

} // namespace http
