// SPDX-License-Identifier: GPL-3.0-or-later
// How the window marks a source that failed, in its status panel and in the sources dialog alike: a source
// whose part gave no rows for a reason other than the site's own "no results" is written in kFailedInk.
#pragma once

#include <QColor>

#include "sources/source_outcome.h"

namespace musha {

inline const QColor kFailedInk(0xC0, 0x30, 0x30);

inline bool isMarkedFailed(const SourceOutcome& outcome) {
    return !outcome.gaveRows() && outcome.kind != OutcomeKind::SiteSaidNoResults;
}

}  // namespace musha
