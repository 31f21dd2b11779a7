// SPDX-License-Identifier: GPL-3.0-or-later
// replaceWords and replaceWord over any text, word list and replacement: replacing a word by itself
// changes nothing, an empty or all-blank list changes nothing, removing a word never lengthens the text.
// replaceWords gets replacements of at most one byte, as every clean-up step has: a longer one that holds
// a word of the list multiplies the text once per piece, which is what the operation means, not a fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/gbk_text.h"
#include "text/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    FuzzedDataProvider input(data, size);
    const std::string wordList = input.ConsumeRandomLengthString(64);
    const std::string replacement = input.ConsumeRandomLengthString(64);
    const std::string source = input.ConsumeRemainingBytesAsString();

    const std::string_view shortReplacement = std::string_view(replacement).substr(0, 1);
    const Text replaced = replaceWords(source, wordList, shortReplacement);
    FUZZ_CHECK(replaced.size() <= source.size(), "one-byte replacements lengthened the text");
    FUZZ_CHECK(replaceWords(source, "", replacement) == source, "an empty list changed the text");
    FUZZ_CHECK(replaceWords(source, "  \xA1\xA1 ", replacement) == source, "a list of blanks changed the text");

    if (!wordList.empty()) {
        FUZZ_CHECK(replaceWord(source, wordList, wordList) == source, "replacing a word by itself changed the text");
        const Text without = replaceWord(source, wordList, "");
        FUZZ_CHECK(without.size() <= source.size(), "removing a word made the text longer");
        if (findGbk(source, wordList, 0) == npos)
            FUZZ_CHECK(without == source, "a word that does not occur was removed");
    }
    (void)replaceWord(source, wordList, replacement);
    return 0;
}
