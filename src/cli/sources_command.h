// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli sources: the search sources and where their definitions come from; and sources check, which
// reads a definition file and, given a page saved from the site, runs its decoding, clean-up, pattern and
// cell mapping offline and prints the rows it would give.
//
//   runSourcesList(config, std::cout);                         // id, name, host, origin, enabled
//   runSourcesCheck({"mysite.toml", "saved.html", "abc"}, std::cout, std::cerr);
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "config/site_config.h"

namespace musha::cli {

// One line per source: id, name, host, origin ("built in" or the file), enabled; tab-separated.
int runSourcesList(const SiteConfig& config, std::ostream& out);

struct SourcesCheck {
    std::string definitionPath;
    std::optional<std::string> pagePath;  // a page saved from the site, read as fetched
    std::string keywordUtf8 = "musha";    // the keyword the requests shown are written with
};

// 0 with the requests and rows printed; 2 with "file:line: key: problem" on `err` for a bad definition;
// 1 when a file cannot be read.
int runSourcesCheck(const SourcesCheck& check, std::ostream& out, std::ostream& err);

}  // namespace musha::cli
