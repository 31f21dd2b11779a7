// SPDX-License-Identifier: GPL-3.0-or-later
// libcurl, loaded when the first request is made rather than when the program starts. libcurl brings some
// thirty libraries with it (TLS, Kerberos, LDAP, SSH, IDN, ...); linked at start-up, their loading and
// relocation would be paid by every start of the desktop program, which needs the web only once the user
// searches.
//
//   if (const CurlLibrary* curl = curlLibrary()) {
//       CURL* easy = curl->easyInit();
//       curl->easySetopt(easy, CURLOPT_URL, "http://127.0.0.1/");
//   }
//
// The functions carry libcurl's own signatures and rules; the library is loaded once (thread-safe), its
// global start-up done, and never unloaded: detached workers may still be inside a call when the process
// ends.
#pragma once

#include <curl/curl.h>

namespace musha {

struct CurlLibrary {
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    void (*easyCleanup)(CURL*);
    CURLSH* (*shareInit)();
    CURLSHcode (*shareSetopt)(CURLSH*, CURLSHoption, ...);
    CURLSHcode (*shareCleanup)(CURLSH*);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
};

// The loaded and started library, or null when it cannot be loaded or started (then said once on
// stderr; every request then gives an empty result).
const CurlLibrary* curlLibrary();

}  // namespace musha
