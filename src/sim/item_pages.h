// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of the simulated sites to the item actions and the version check.
//
//   std::string page = renderDetailPage(Site::Cili, {"127.0.0.1:4711", hash, "", knownHit});
//   std::string answer = renderThunderAnswer("127.0.0.1:4712", "12345678");
//   std::string gbk = renderAnnouncementPage("4.4", "http://127.0.0.1:4710/download/musha-4.4.zip");
//
// A detail page (UTF-8 HTML) holds every marker the client cuts its preview at, and what the cleaning
// acts on: Lesou's four link words, H31bt's site-relative "/Handler" picture and the name the address
// passed, Cili's total size and the link closing its file list, BtFactory's detail table with the site's
// domain name (siteDomain of the host) in it and its file list, Octopus's report button and relative
// "/preview?_id=" pictures. It shows the hit's title, size and hash: the hit the site listed when it is
// known, else a title made from the hash and the size 未知 (unknown).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/hit_generator.h"
#include "sim/site_id.h"

namespace musha::sim {

struct DetailContext {
    std::string_view host;          // "127.0.0.1:PORT" of the answering site
    std::string_view hash;          // 40 lower-case hexadecimal digits
    std::string_view name;          // H31bt: the name passed in the address
    std::optional<SiteHit> listed;  // the hit with this hash that a search page of the site listed
};

std::string renderDetailPage(Site id, const DetailContext& context);

// A small SVG picture, what the detail pages' pictures load.
std::string renderPicture();

// The download form's answer for `seed`: a page whose script call holds thunderAddressFor(host, seed)
// followed by "','',location.href".
std::string renderThunderAnswer(std::string_view host, std::string_view seed);

// "thunder://" + Base64("AA" + "http://" + host + "/down/" + seed + ".torrent" + "ZZ").
std::string thunderAddressFor(std::string_view host, std::string_view seed);

// The GBK announcement: "沐砂资源搜索★" + version + "★" + download address + "★2014.1.1★感谢使用沐砂",
// five pieces. `versionUtf8` and `downloadAddress` are converted to GBK.
std::string renderAnnouncementPage(std::string_view versionUtf8, std::string_view downloadAddress);

}  // namespace musha::sim
