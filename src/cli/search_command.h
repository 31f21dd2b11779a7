// The "search" command of musha-cli: one fetch cycle over the six sites, collated as soon as all six have
// reported, printed as a table or JSON.
//
//   SearchCommand c{.demo = true, .page = 1, .json = true, .keywordUtf8 = "中文"};
//   int status = runSearch(c, std::cout, std::cerr);
//
// Page 1 is a new search; page N >= 2 is the page-turn cycle for page N (what the next-page button sends
// on reaching N, the Cili placeholder included). With `demo` the site simulator runs in this process and
// the configuration files are not read. Throws ConfigError for a bad configuration.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace musha::cli {

struct SearchCommand {
    std::optional<std::string> configPath;
    bool demo = false;
    int page = 1;
    bool json = false;
    std::string keywordUtf8;
};

// 0 when the cycle ran, whatever the sites answered; 1 when the simulator could not start.
int runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err);

}  // namespace musha::cli
