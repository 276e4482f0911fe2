#pragma once

#include <curl/curl.h>
#include <memory>

// Owning handles of the libcurl objects the network clients use.
namespace CurlHandles {

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;
using Slist = std::unique_ptr<curl_slist, SlistCleanup>;

// A new easy handle, libcurl being set up on the first call; nullptr when either fails.
inline Easy newEasy()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    return Easy(initialised == CURLE_OK ? curl_easy_init() : nullptr);
}

} // namespace CurlHandles
