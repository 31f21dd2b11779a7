#include "cli/site_setup.h"

#include "core/config_file.h"

namespace musha::cli {

SiteSetup setUpSites(const std::optional<std::string>& configPath, bool demo) {
    SiteSetup setup;
    if (demo) {
        setup.simulator = std::make_unique<sim::SiteSimulator>();
        setup.config = parseSiteConfig(setup.simulator->configToml(), "<demo sites>");
    } else {
        setup.config = loadSiteConfig(configPath, environmentVariable);
    }
    return setup;
}

}  // namespace musha::cli
