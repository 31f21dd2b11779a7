// SPDX-License-Identifier: GPL-3.0-or-later
#include "clients/send_report.h"

#include <algorithm>

namespace musha {

// Counts the outcomes with taken set, whatever the report's failure.
std::size_t SendReport::takenCount() const {
    return static_cast<std::size_t>(
        std::count_if(addresses.begin(), addresses.end(), [](const AddressOutcome& a) { return a.taken; }));
}

// Each address gets a copy of the problem text before problem is moved into the report, so the
// move has to stay last.
SendReport failedReport(const std::vector<std::string>& addresses, ClientFailure failure, std::string problem) {
    SendReport report;
    report.failure = failure;
    for (const std::string& address : addresses) report.addresses.push_back({address, false, false, problem});
    report.problem = std::move(problem);
    return report;
}

}  // namespace musha
