// SPDX-License-Identifier: GPL-3.0-or-later
// The pipeline section of the benchmark report: per source and page size, the time of the whole pipeline
// (decode, clean-up, match, collation) against the bare UTF-8 to GBK decode of the same bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sim/site_id.h"

namespace musha::report {

struct PipelineFigure {
    sim::Site source;
    std::size_t targetBytes;  // the page size asked for
    std::size_t pageBytes;    // the page size rendered
    int hits;
    int rows;                 // rows the collation made of it
    double decodeMs;          // bare utf8ToGbk of the page bytes
    double pipelineMs;        // decode + clean-up + match + collation
    std::filesystem::path pageFile;  // where the page was written, for the Python peer
};

// Renders each source's page at each size (in `pageDir`), and measures both timings (best of `runs`).
std::vector<PipelineFigure> measurePipelines(const std::vector<std::size_t>& sizes, int runs,
                                             const std::filesystem::path& pageDir);

// A JSON manifest of every source's constants (decoding, clean-up list, pattern, groups, cells), GBK text
// as hexadecimal, so the Python peer runs exactly the same steps.
std::string sourceManifestJson();

}  // namespace musha::report
