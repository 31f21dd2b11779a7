// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_outcome.h"

namespace musha {

// Gives one fixed word for each enumerator.
std::string_view outcomeWord(OutcomeKind kind) {
    switch (kind) {
        case OutcomeKind::Rows: return "rows";
        case OutcomeKind::NotConfigured: return "not_configured";
        case OutcomeKind::NotResolved: return "not_resolved";
        case OutcomeKind::NoConnection: return "no_connection";
        case OutcomeKind::TimedOut: return "timed_out";
        case OutcomeKind::HttpStatus: return "http_status";
        case OutcomeKind::NotInDecoding: return "not_in_decoding";
        case OutcomeKind::NothingMatched: return "nothing_matched";
        case OutcomeKind::SiteSaidNoResults: return "no_results";
        case OutcomeKind::Failed: return "failed";
        case OutcomeKind::Stopped: return "stopped";
        case OutcomeKind::BackedOff: return "backed_off";
    }
    // This is reached only for a value outside the enumerators, which is reported as "failed".
    return "failed";
}

std::string describeOutcome(const SourceOutcome& outcome) {
    // Rows shows its count, singular only for 1, so count 1 at 7 ms gives "1 row (rows, 7 ms)";
    // any other kind shows its error text before the same bracket.
    std::string line = outcome.gaveRows() ? std::to_string(outcome.count) + (outcome.count == 1 ? " row" : " rows")
                                          : outcome.error;
    return line + " (" + std::string(outcomeWord(outcome.kind)) + ", " + std::to_string(outcome.ms) + " ms)";
}

}  // namespace musha
