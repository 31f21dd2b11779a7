// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_reader.h"

#include "sources/json_reader.h"
#include "sources/pattern_reader.h"
#include "sources/torznab_reader.h"
#include "sources/xml_reader.h"

namespace musha {

// Returns one of four function-local static readers, picked by the definition's answer kind; each
// is built once on first use, even when threads call at once, so the returned reference lives as
// long as the program.
const SourceReader& readerOf(const SourceDefinition& definition) {
    static const PatternReader pattern;
    static const JsonReader json;
    static const XmlReader xml;
    static const TorznabReader torznab;
    switch (definition.answer) {
        case AnswerKind::Pattern:
            return pattern;
        case AnswerKind::Json:
            return json;
        case AnswerKind::Xml:
            return xml;
        case AnswerKind::Torznab:
            return torznab;
    }
    // Reached only when `answer` holds a value outside the four listed kinds; such a definition is
    // then read by its pattern.
    return pattern;
}

}  // namespace musha
