// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_child.h"

#include <fstream>

#include "program_run.h"

namespace musha::hostile {

ChildRun runMushaCli(const std::vector<std::string>& arguments) {
    // rss-probe stands between the shell and musha-cli, so the peak is musha-cli's own. XDG_CONFIG_HOME
    // names an empty folder: source definitions of the developer's own (~/.config/musha/sources) never
    // reach a test.
    const std::string rssPath = tempPath("hostile-cli-rss.txt");
    std::string command = "XDG_CONFIG_HOME=" + testing::shellQuoted(tempPath("no-user-config")) + " " +
                          testing::shellQuoted(RSS_PROBE) + " " + testing::shellQuoted(rssPath) + " " +
                          testing::shellQuoted(MUSHA_CLI);
    for (const std::string& argument : arguments) command += " " + testing::shellQuoted(argument);
    const testing::ProgramRun run = testing::runProgram(command);

    ChildRun child;
    child.status = run.status == 255 ? -1 : run.status;  // rss-probe's word for a child that did not exit
    child.out = run.out;
    child.err = run.err;
    std::size_t peakKib = 0;
    std::ifstream(rssPath) >> peakKib;
    child.peakRssBytes = peakKib * 1024;
    return child;
}

}  // namespace musha::hostile
