#include "engine/net/CurlLibrary.h"

#include "engine/core/Log.h"

namespace engine {

CurlLibrary::CurlLibrary(std::string soname) : mLibrary(std::move(soname)) {
    mLibrary.find(globalInit, "curl_global_init");
    mLibrary.find(globalCleanup, "curl_global_cleanup");
    mLibrary.find(easyInit, "curl_easy_init");
    mLibrary.find(easySetopt, "curl_easy_setopt");
    mLibrary.find(easyGetinfo, "curl_easy_getinfo");
    mLibrary.find(easyStrerror, "curl_easy_strerror");
    mLibrary.find(easyCleanup, "curl_easy_cleanup");
    mLibrary.find(multiInit, "curl_multi_init");
    mLibrary.find(multiAddHandle, "curl_multi_add_handle");
    mLibrary.find(multiRemoveHandle, "curl_multi_remove_handle");
    mLibrary.find(multiPerform, "curl_multi_perform");
    mLibrary.find(multiPoll, "curl_multi_poll");
    mLibrary.find(multiInfoRead, "curl_multi_info_read");
    mLibrary.find(multiCleanup, "curl_multi_cleanup");
    mLibrary.find(slistAppend, "curl_slist_append");
    mLibrary.find(slistFreeAll, "curl_slist_free_all");
    mLibrary.find(url, "curl_url");
    mLibrary.find(urlSet, "curl_url_set");
    mLibrary.find(urlGet, "curl_url_get");
    mLibrary.find(urlCleanup, "curl_url_cleanup");
    mLibrary.find(free, "curl_free");
    if (!mLibrary.loaded()) {
        mError = mLibrary.error();
    } else if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        mError = std::string("curl_global_init failed: ") + easyStrerror(code);
    } else {
        mInitialised = true;
    }
    if (!mError.empty()) {
        Log::warning("libcurl could not be loaded (" + mError + "): no request can be sent");
    }
}

CurlLibrary::~CurlLibrary() {
    if (mInitialised) {
        globalCleanup();
    }
}

const CurlLibrary& CurlLibrary::system() {
    static const CurlLibrary library{SHOWCASE_LIBCURL};
    return library;
}

} // namespace engine
