// SPDX-License-Identifier: GPL-3.0-or-later
// How one source's part of a search ended, so that "site down" is told apart from "markup changed".
//
//   SourceResult r = runSourceWorker(request, source, settings);
//   r.outcome.kind;               // OutcomeKind::NothingMatched
//   outcomeWord(r.outcome.kind);  // "nothing_matched", the word musha-cli's JSON carries
//   r.outcome.error;              // "page received (2043 bytes), the pattern matched nothing"
//   r.outcome.ms;                 // the time the worker took
//
// The worker decides it where the fetch and the reader know it (source_pipeline.h). Exactly one kind per
// source and search; only Rows gives rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace musha {

enum class OutcomeKind {
    Rows,               // the page gave rows (count)
    NotConfigured,      // no request to send: no host, or a host still under ".invalid"
    NotResolved,        // the host name was not found
    NoConnection,       // refused, reset before a usable answer, or an empty reply
    TimedOut,           // a connect, stall or overall time-out
    HttpStatus,         // an HTTP error status (httpStatus) and nothing readable
    NotInDecoding,      // an answer whose bytes are not in the definition's decoding, and no row
    NothingMatched,     // an answer, and the pattern matched nothing in it
    SiteSaidNoResults,  // the answer holds the site's own "no results" text
    Failed,             // a refused certificate, a reader or definition at fault: the failure's message
    Stopped,            // superseded before it ended: nobody waits for it
    BackedOff,          // not asked: it failed again and again and waits (back_off.h); the error says until when
};

struct SourceOutcome {
    OutcomeKind kind = OutcomeKind::Rows;
    int count = 0;                    // rows given
    int httpStatus = 0;               // the final answer's status, 0 when none came
    std::optional<long long> retryAfterSeconds{};  // an HTTP 429's (or 503's) Retry-After
    std::int64_t ms = 0;              // the time the worker took, in milliseconds
    std::string error{};              // one line of English; "" for Rows
    // The endpoint refused the key the source sent (a Torznab error 100 to 102, or HTTP 401 to a source that
    // sends one): the key is to be checked, not the definition. Never set for Rows.
    bool keyRefused = false;

    bool gaveRows() const { return kind == OutcomeKind::Rows; }
};

// A stable lower-case word per kind: "rows", "not_configured", "not_resolved", "no_connection",
// "timed_out", "http_status", "not_in_decoding", "nothing_matched", "no_results", "failed", "stopped", "backed_off".
std::string_view outcomeWord(OutcomeKind kind);

// One line for a person, as musha-cli's stderr and the window's tooltip give it: "why (word, N ms)", e.g.
// "page received (2043 bytes), the pattern matched nothing (nothing_matched, 12 ms)"; "20 rows (rows, 41 ms)".
std::string describeOutcome(const SourceOutcome& outcome);

}  // namespace musha
