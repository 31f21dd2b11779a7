// SPDX-License-Identifier: GPL-3.0-or-later
// Owners of libcurl's handles, and the one piece of process-wide state of the web layer: the cookie
// store that every call shares, as a browser keeps its cookies for the whole process.
//
//   EasyHandle easy = newEasyHandle();             // null when libcurl cannot be loaded or started
//   curlLibrary()->easySetopt(easy.get(), CURLOPT_SHARE, sharedCookieStore());
#pragma once

#include "net/curl_library.h"

#include <memory>
#include <string>

namespace musha {

struct EasyCleanup {
    void operator()(CURL* easy) const { curlLibrary()->easyCleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// A fresh easy handle (libcurl loaded and started first, once). Null on failure.
EasyHandle newEasyHandle();

// A header list that frees itself.
class HeaderList {
public:
    bool append(const std::string& line);  // false when libcurl is out of memory or missing
    curl_slist* get() const { return list_.get(); }

private:
    struct Free {
        void operator()(curl_slist* list) const { curlLibrary()->slistFreeAll(list); }
    };
    std::unique_ptr<curl_slist, Free> list_;
};

// The in-memory cookie store of the process, shared by all easy handles under locks. Null if it could
// not be made; calls then simply keep no cookies.
CURLSH* sharedCookieStore();

}  // namespace musha
