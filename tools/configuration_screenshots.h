// SPDX-License-Identifier: GPL-3.0-or-later
// The README's screenshots of the window's ways to set sources up, taken by window-screenshot:
//
//   takeFirstRunScreenshot(out);            // a first start: the first-run screen where the list is
//   takeSourcesScreenshot(out, keyword);    // the sources dialog over the window after a search
//   takeTorznabScreenshot(out);             // the Torznab endpoint dialog after a test that passed
//
// Each runs on a QApplication the caller made, with a configuration place in a temporary folder of its
// own; XDG_CONFIG_HOME and XDG_STATE_HOME point there as well, so that none of the user's configuration,
// definitions, history or window state is read or written. Each returns the program's exit status and
// says what it wrote, or why it could not, on the standard streams.
#pragma once

#include <QString>

namespace musha::screenshots {

// The window over the defaults a fresh installation reads: no source reaches a site.
int takeFirstRunScreenshot(const QString& out);

// The simulator's six sites, the shipped example definition feed.toml pointed at the simulator's seventh
// site, and the simulator's two Torznab endpoints, written into config.toml: the sources dialog shows the
// three kinds of source with what a search for `keyword` gave each, the Jackett endpoint's row selected;
// the picture is of the screen around the window and the dialog.
int takeSourcesScreenshot(const QString& out, const QString& keyword);

// The dialog the first-run screen's 添加 Torznab 端点 opens, filled with the simulator's Jackett-shaped
// endpoint (the key masked) and tested.
int takeTorznabScreenshot(const QString& out);

}  // namespace musha::screenshots
