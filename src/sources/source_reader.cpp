// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_reader.h"

#include "sources/pattern_reader.h"
#include "sources/torznab_reader.h"

namespace musha {

const SourceReader& readerOf(const SourceDefinition& definition) {
    static const PatternReader pattern;
    static const TorznabReader torznab;
    switch (definition.answer) {
        case AnswerKind::Pattern:
            return pattern;
        case AnswerKind::Torznab:
            return torznab;
        case AnswerKind::Json:
        case AnswerKind::Xml:
            break;  // no reader of its own yet: the definition reader never makes one of these
    }
    return pattern;
}

}  // namespace musha
