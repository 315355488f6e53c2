#pragma once

#include "engine/core/SystemLibrary.h"

#include <curl/curl.h>
#include <string>

namespace engine {

// libcurl, opened by the first request rather than linked: a launch that sends none (every offline one)
// maps neither it nor the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH), and runs none of their
// constructors. The library is set up for use (curl_global_init) as soon as it is opened and cleaned up at
// exit.
//
// The functions are those of <curl/curl.h>, with their declared types; call them only when loaded().
class CurlLibrary {
public:
    // Opens the library by this soname; failing that, says why once in the log.
    explicit CurlLibrary(std::string soname);
    ~CurlLibrary();

    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // The system's libcurl, opened by the first call from any thread.
    static const CurlLibrary& system();

    // True when it opened, every function was found and the global set-up succeeded.
    [[nodiscard]] bool loaded() const { return mError.empty(); }
    // Why it is not loaded: the loader's reason, the first function it lacks, or the failed set-up.
    [[nodiscard]] const std::string& error() const { return mError; }

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_free) free = nullptr;

private:
    SystemLibrary mLibrary;
    std::string mError;
    bool mInitialised = false;
};

} // namespace engine
