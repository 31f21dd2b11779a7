// SPDX-License-Identifier: GPL-3.0-or-later
// Result rows as musha-cli's JSON lists them (title, size, address, source; UTF-8), for tests that
// compare its output with test::expectedRows (expected_rows.h).
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "sources/result_row.h"
#include "text/encoding.h"

namespace musha::test {

inline nlohmann::json rowsAsJson(const std::vector<ResultRow>& rows) {
    nlohmann::json json = nlohmann::json::array();
    for (const ResultRow& row : rows)
        json.push_back({{"title", gbkAsUtf8(row.title)},
                        {"size", gbkAsUtf8(row.size)},
                        {"address", gbkAsUtf8(row.address)},
                        {"source", gbkAsUtf8(row.source)}});
    return json;
}

}  // namespace musha::test
