#pragma once

class CRecGroup;
struct SimSiteSettings;

// Fills an empty device tree with the video servers of the simulated site
// (one group, every server with its channels), so that a fresh program
// folder on the demo site shows live pictures before devices are managed.
namespace SiteTreeSeeder {

// False (and nothing changed) when the tree already holds servers.
bool Seed(CRecGroup& tree, const SimSiteSettings& site);

} // namespace SiteTreeSeeder
