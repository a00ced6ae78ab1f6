/*
 * Performs one blocking HTTP GET per call on a fresh libcurl handle. Get() admits the address
 * through IsAllowedUrl(), sets the options and runs the transfer, during which OnHeader() and
 * OnBody() write into an Exchange on Get()'s stack. Afterwards Get() combines the curl code with
 * what the callbacks left there to tell success, a body cut at the limit and a failure tied to a
 * step apart.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <string_view>

#include "platform/net/HttpCurl.h"

namespace platform {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// What the callbacks fill while the exchange runs.
struct Exchange {
    HttpResult* result = nullptr;
    std::size_t maxBytes = 0;
    int lastStatus = 0;
    bool headersDone = false;
};

// libcurl passes one header line per call without a terminating null, so the view carries the
// length. Returning any other number would abort the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        const std::size_t blank = line.find(' ');
        exchange->lastStatus = 0;
        // Reads at most three characters after the first blank: in "HTTP/1.1 200 OK" the blank is
        // at index 8, so indexes 9 to 11 build 2, 20, 200. Without a blank the loop does not run
        // and the status stays 0.
        for (std::size_t i = blank + 1; blank != std::string_view::npos && i < line.size() && i < blank + 4;
             ++i) {
            if (line[i] >= '0' && line[i] <= '9') {
                exchange->lastStatus = exchange->lastStatus * 10 + (line[i] - '0');
            }
        }
    } else if ((line == "\r\n" || line == "\n") && exchange->lastStatus >= 200) {
        // The blank line after a final (not 1xx) header block.
        exchange->headersDone = true;
    }
    return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    exchange->headersDone = true;
    const std::size_t length = size * count;
    std::string& body = exchange->result->body;
    // The body never grows past maxBytes, so this cannot wrap. With a limit of 100000 and 99000
    // bytes held, a 16384-byte chunk adds 1000 bytes and stops the transfer; a body of exactly
    // 100000 is not marked truncated.
    const std::size_t room = exchange->maxBytes - body.size();
    if (length > room) {
        body.append(data, room);
        exchange->result->truncated = true;
        return 0;  // ends the transfer; what we keep is complete
    }
    body.append(data, length);
    return length;
}

// An absent part and a failed lookup both come back as an empty string.
std::string Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) {
        return {};
    }
    CurlString owned(text);
    return owned.get();
}

HttpResult Failed(HttpStep step, std::uint32_t error) {
    HttpResult result;
    result.failedStep = step;
    result.error = error;
    return result;
}

}  // namespace

bool HttpClient::IsAllowedUrl(std::string_view url) {
    // c_str() below would end at an embedded null, so the parser would judge less than the caller
    // passed.
    if (url.empty() || url.size() > 8192 || url.find('\0') != std::string_view::npos) {
        return false;
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
        return false;
    }
    const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
    if (scheme == "https") {
        return true;
    }
    // User names in an address could hide the real host from a reader.
    return scheme == "http" && Part(parsed.get(), CURLUPART_USER).empty() &&
           IsLoopbackHost(Part(parsed.get(), CURLUPART_HOST));
}

HttpResult HttpClient::Get(std::string_view url, const HttpOptions& options) {
    CurlHandle handle = MakeCurlHandle();
    if (!handle) {
        return Failed(HttpStep::Open, inet::kOutOfHandles);
    }
    if (!IsAllowedUrl(url)) {
        return Failed(HttpStep::OpenUrl, inet::kUnrecognizedScheme);
    }
    HttpResult result;
    Exchange exchange{&result, options.maxBytes};
    const std::string address(url);
    const std::string noProxy = NoProxyList();
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(h, CURLOPT_USERAGENT, options.agent.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<std::int32_t>(status);
    // The 0 returned by OnBody() surfaces as CURLE_WRITE_ERROR, which counts as success only with
    // truncated set. The HTTP status plays no part: a 404 reply returns as a success with status
    // 404.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && result.truncated)) {
        return result;
    }
    // A timeout before the headers end is reported at OpenUrl, one during the body at Read. The
    // partial body is dropped, but status keeps what was received.
    result.failedStep = exchange.headersDone ? HttpStep::Read : HttpStep::OpenUrl;
    result.error = InternetErrorFromCurl(code);
    result.body.clear();
    return result;
}

}  // namespace platform
