// SPDX-License-Identifier: GPL-3.0-or-later
// The TOML files musha reads, from any text: the bounds check passes only what the parser takes without
// overflowing its stack (a crash here is a text the check let through), and every refusal is one line,
// whether from the bounds, the parser or the definition reader.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/toml_bounds.h"
#include "files/toml_errors.h"
#include "fuzz_check.h"
#include "sources/definition_reader.h"

namespace {

// Bounds small enough that inputs of a few KiB reach past them.
constexpr musha::TomlBounds kSmallBounds{4096, 4, 8};

void checkOneLine(const std::exception& error) {
    FUZZ_CHECK(std::string_view(error.what()).find('\n') == std::string_view::npos, "an error of more than one line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto small = checkTomlBounds(text, kSmallBounds);
    const auto full = checkTomlBounds(text);
    // What keeps within small bounds keeps within the larger ones.
    FUZZ_CHECK(small || !full, "a text within small bounds is past the default ones");
    if (small) FUZZ_CHECK(small->problem.find('\n') == std::string::npos, "a fault of more than one line");

    try {
        parseTomlOrThrow<std::runtime_error>(text, "fuzz.toml");
    } catch (const std::runtime_error& error) {
        checkOneLine(error);
    }
    try {
        const SourceDefinition definition = parseSourceDefinition(text, "fuzz.toml");
        FUZZ_CHECK(!definition.name.empty(), "a definition without a name");
    } catch (const DefinitionError& error) {
        checkOneLine(error);
    }
    return 0;
}
