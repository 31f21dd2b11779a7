// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/curl_library.h"

#include <dlfcn.h>

#include <iostream>
#include <optional>
#include <string>

namespace musha {

namespace {

// libcurl's ABI has kept this name since 2006.
constexpr const char* kCurlSoname = "libcurl.so.4";

// Casts the symbol's address to the slot's own pointer type. It returns false when the library
// does not export the name.
template <typename Function>
bool resolve(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

// On each failure it writes one reason into `problem` and returns nullopt, so the caller can say
// why web access is missing.
std::optional<CurlLibrary> load(std::string& problem) {
    // Never closed (see the header); RTLD_LOCAL keeps its symbols out of everyone else's lookups.
    void* library = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror may give null, so a fixed reason with the library's name stands in for it.
        const char* why = dlerror();
        problem = why != nullptr ? why : std::string(kCurlSoname) + " cannot be loaded";
        return std::nullopt;
    }
    // Value-initialised, so every function pointer starts null.
    CurlLibrary curl{};
    // The global start-up is called only once, here, so it is not kept in the struct.
    CURLcode (*globalInit)(long) = nullptr;
    // The && chain stops at the first missing symbol. One lacking function refuses the whole
    // library.
    const bool complete = resolve(library, "curl_global_init", globalInit) &&
                          resolve(library, "curl_easy_init", curl.easyInit) &&
                          resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                          resolve(library, "curl_easy_perform", curl.easyPerform) &&
                          resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                          resolve(library, "curl_easy_cleanup", curl.easyCleanup) &&
                          resolve(library, "curl_share_init", curl.shareInit) &&
                          resolve(library, "curl_share_setopt", curl.shareSetopt) &&
                          resolve(library, "curl_share_cleanup", curl.shareCleanup) &&
                          resolve(library, "curl_slist_append", curl.slistAppend) &&
                          resolve(library, "curl_slist_free_all", curl.slistFreeAll);
    if (!complete) {
        problem = std::string(kCurlSoname) + " lacks a function musha uses";
        return std::nullopt;
    }
    // The library is started only once every symbol has resolved, so a partial library is never
    // started.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        problem = "libcurl did not start";
        return std::nullopt;
    }
    return curl;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    // A function-local static loads the library exactly once, whichever thread comes first.
    static const std::optional<CurlLibrary> loaded = [] {
        std::string problem;
        std::optional<CurlLibrary> curl = load(problem);
        if (!curl) std::cerr << "musha: no web access: " << problem << '\n';
        return curl;
    }();
    // The pointer points into the static and stays valid for the rest of the process.
    return loaded ? &*loaded : nullptr;
}

}  // namespace musha
