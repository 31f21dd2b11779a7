// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/page_size_memory.h"

namespace musha {

// The key joins the id, the site and the caps address with newlines, so a change to any one of
// them gives a fresh entry, and that endpoint is asked again.
std::string PageSizeMemory::keyOf(const Source& source) {
    // One endpoint: the same source at the same address (a configuration read again may move it).
    return source.id() + "\n" + source.site() + "\n" + source.definition->capsAddress;
}

std::optional<CapsReading> PageSizeMemory::known(const Source& source) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(keyOf(source));
    // An entry whose asking is still under way counts as unknown. Until the asking worker stores
    // its reading, rowsPerRequest also gives nullopt.
    if (found == entries_.end() || found->second.asking) return std::nullopt;
    return found->second.reading;
}

std::optional<int> PageSizeMemory::rowsPerRequest(const Source& source) const {
    const std::optional<CapsReading> reading = known(source);
    if (!reading) return std::nullopt;
    // A reading whose rows is nullopt was asked but said nothing, and it falls back to the
    // definition's pageRows. For example, rows nullopt with pageRows 100 gives 100.
    return reading->rows.value_or(source.definition->pageRows);
}

void PageSizeMemory::forget(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        entries_.erase(key);
    }
    // Waiters in learn wake, find the key gone and leave their loop, and one of them inserts its
    // own placeholder and asks.
    answered_.notify_all();
}

std::optional<CapsReading> PageSizeMemory::learn(const Source& source, std::stop_token stop,
                                                 const std::function<CapsReading()>& ask) {
    const std::string key = keyOf(source);
    bool keep = true;
    {
        std::unique_lock lock(mutex_);
        // The key is found again after every wait. A finished entry returns its reading on the
        // next pass, and an erased one (the asker threw or was stopped) ends the loop, so this
        // worker asks itself.
        for (auto found = entries_.find(key); found != entries_.end(); found = entries_.find(key)) {
            if (!found->second.asking) return found->second.reading;
            const bool answered = answered_.wait(lock, stop, [&] {
                const auto entry = entries_.find(key);
                return entry == entries_.end() || !entry->second.asking;
            });
            if (!answered) return std::nullopt;  // stopped while another worker asked
        }
        // Past kMaxEndpoints no placeholder is inserted, so each worker asks such an endpoint on
        // its own and nothing is stored.
        if (entries_.size() < kMaxEndpoints) entries_.emplace(key, Entry{});
        else keep = false;
    }
    CapsReading reading;
    try {
        // The asking runs without the lock, so lookups of other endpoints are not held up by a
        // slow request.
        reading = ask();
    } catch (...) {
        // The placeholder is erased before rethrowing, or waiters would wait on an entry that
        // never finishes.
        if (keep) forget(key);
        throw;
    }
    if (reading.stopped) {
        if (keep) forget(key);
        return std::nullopt;
    }
    if (keep) {
        {
            std::lock_guard lock(mutex_);
            // A failed reading replaces the placeholder too, so that endpoint is not asked again.
            entries_[key] = Entry{false, reading};
        }
        answered_.notify_all();
    }
    return reading;
}

}  // namespace musha
