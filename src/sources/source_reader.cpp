// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_reader.h"

#include "sources/json_reader.h"
#include "sources/pattern_reader.h"
#include "sources/xml_reader.h"

namespace musha {

const SourceReader& readerOf(const SourceDefinition& definition) {
    static const PatternReader pattern;
    static const JsonReader json;
    static const XmlReader xml;
    switch (definition.answer) {
        case AnswerKind::Pattern:
            return pattern;
        case AnswerKind::Json:
            return json;
        case AnswerKind::Xml:
            return xml;
        case AnswerKind::Torznab:
            break;  // no reader of its own yet: the definition reader never makes one of these
    }
    return pattern;
}

}  // namespace musha
