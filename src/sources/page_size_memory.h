// SPDX-License-Identifier: GPL-3.0-or-later
// What each endpoint said of the rows one request may ask for (its capabilities, torznab_caps.h),
// remembered for as long as its owner lives: a search session's settings hold one, so an endpoint is
// asked once per process, on its first search, and every later search and page turn asks as many rows.
//
//   PageSizeMemory memory;
//   std::optional<CapsReading> caps = memory.learn(source, stop, [&] { return askCaps(source, settings); });
//   caps->rows;                  // 50, or nullopt when the endpoint did not say (caps->problem says why)
//   memory.rowsPerRequest(source);   // 50 from now on; nullopt for a source nobody asked yet
//
// Thread-safe. While one worker asks an endpoint, the others that need it wait for that answer (within
// their own stop); an asking that was stopped teaches nothing, and the next worker asks again. An answer
// that failed is remembered too: the endpoint is not asked again, and its searches ask the definition's
// pageRows.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "sources/source_catalog.h"
#include "sources/torznab_caps.h"

namespace musha {

class PageSizeMemory {
public:
    // More endpoints than any configuration holds (kMaxSources): past this, what is learnt is not kept.
    static constexpr std::size_t kMaxEndpoints = 256;

    // What `source`'s endpoint said, nullopt while nobody has asked it.
    std::optional<CapsReading> known(const Source& source) const;

    // The rows a request of `source` asks for: what its endpoint said, else (it was asked and did not say)
    // its definition's pageRows; nullopt while nobody has asked it.
    std::optional<int> rowsPerRequest(const Source& source) const;

    // What `source`'s endpoint said: remembered, or asked now through `ask` when nobody has, or awaited
    // while another worker asks. nullopt when `stop` or a stopped `ask` ended it first.
    std::optional<CapsReading> learn(const Source& source, std::stop_token stop,
                                     const std::function<CapsReading()>& ask);

private:
    struct Entry {
        bool asking = true;  // a worker is asking; `reading` is not there yet
        CapsReading reading;
    };

    static std::string keyOf(const Source& source);
    void forget(const std::string& key);

    mutable std::mutex mutex_;
    std::condition_variable_any answered_;
    std::map<std::string, Entry> entries_;
};

}  // namespace musha
