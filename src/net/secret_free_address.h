// SPDX-License-Identifier: GPL-3.0-or-later
// An address as a message may quote it: a refused address is shown so the user sees what is wrong, but
// never with a secret the user wrote into it (a password before the host, an API key in the query).
//
//   secretFreeAddress("http://me:hunter2@h.test/api?apikey=K&t=search")
//                                          == "http://me:…@h.test/api?apikey=…&t=search"
//   secretFreeAddress("TOKEN@proxy.test:3128") == "…@proxy.test:3128"   // no scheme: still the host part
//   namesASecret("X_Api_Key")              == true
//
// What is masked: the password of the user info (after its ":"; the whole user info when it has no ":",
// as a lone token stands there), and the value of every query or fragment field whose name says it holds
// a secret. Everything else stays as written.
#pragma once

#include <string>
#include <string_view>

namespace musha {

// Whether a query or form field of this name holds a secret: its name ends, in any letter case, in apikey,
// api_key, api-key, passkey, token, secret, password, passwd, auth or authkey. A site's own fields ("key",
// "keyword") hold the search, never a secret.
bool namesASecret(std::string_view field);

// `address` with its secrets (see above) written as "…".
std::string secretFreeAddress(std::string_view address);

// `text`, an address or a form body ("a=1&apikey=K"), with the value of each field whose name says it
// holds a secret written as "…"; a field starts at the beginning, after "?" or after "&".
std::string secretFreeFields(std::string_view text);

}  // namespace musha
