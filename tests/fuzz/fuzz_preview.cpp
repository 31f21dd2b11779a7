// SPDX-License-Identifier: GPL-3.0-or-later
// The item builders over any detail page and any row address: each source's preview fragment, its detail
// address and identifier, and the thunder address cut from a download answer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "actions/preview.h"
#include "actions/thunder.h"
#include "config/site_config.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SiteConfig config = defaultSiteConfig();
    config.source("btfactory").host = "www.btfactory.test:8080";

    for (const Source& source : config.sources) {
        const Text html = buildPreview(source, input).html;
        if (!source.definition->preview.available) FUZZ_CHECK(html.empty(), "a source without previews got a fragment");
        const auto address = detailAddress(source, input);
        if (address) FUZZ_CHECK(address->starts_with(source.site() + "/"), "a detail address left its site");
    }
    const auto identifier = previewIdentifier(input);
    if (identifier) FUZZ_CHECK(input.find("btih:") != std::string_view::npos, "an identifier without \"btih:\"");
    if (const Source* named = config.sourceNamed(input)) FUZZ_CHECK(named->name() == input, "a name of another source");
    FUZZ_CHECK(thunderAddressFromAnswer(input).starts_with("thunder://"), "a thunder address without its scheme");
    return 0;
}
