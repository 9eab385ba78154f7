#pragma once

// Installs a downloaded resource package: the ZIP in the folder is unpacked whole into a staging
// folder beside it first, and only a package that unpacked without a fault is moved into place.
// A corrupt archive or a hostile entry name (absolute, or climbing out of the folder) installs
// nothing of the package; the staging folder is removed either way. A top-level folder that is
// new, or that this package alone filled before, moves into place by one rename (the old one is
// moved aside first and removed once the new one stands); where packages share a folder the
// files are merged into it one by one. Each such folder names the packages that filled it in
// its ".packages" file.

#include <string>

namespace PackageInstall {

bool install(const std::string& folder, const std::string& zipName);

} // namespace PackageInstall
