#pragma once

#include <QFile>
#include <QString>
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

// TLS 1.2 or later, with the peer's chain and host name verified against the system's roots and
// those of caFile when one is named; every client of the layer asks this of its TLS connections.
// setOption is the client's own setter, which reports a refused option in the client's terms.
template <typename SetOption>
void requireVerifiedTls(CURL* handle, const QString& caFile, SetOption setOption)
{
    setOption(handle, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    setOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        setOption(handle, CURLOPT_CAINFO, QFile::encodeName(caFile).constData());
}

} // namespace CurlHandles
