#pragma once

// Installs a downloaded resource package: the ZIP in the folder is unpacked whole into a staging
// folder beside it first, and only a package that unpacked without a fault is moved into place.
// A corrupt archive or a hostile entry name (absolute, or climbing out of the folder) installs
// nothing of the package; the staging folder is removed either way.

#include <string>

namespace PackageInstall {

bool install(const std::string& folder, const std::string& zipName);

} // namespace PackageInstall
