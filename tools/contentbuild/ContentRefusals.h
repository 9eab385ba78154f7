#pragma once

#include <filesystem>
#include <set>
#include <string>

// Content the game would accept and then misplay: numbers out of their range (counts, levels,
// rewards, prices and rates, in the master data and in the game server's seed), a recipe line that
// leads back to itself, a stage that lists one quest twice, a tile map without a tile set or whose
// tile set names no picture. Each refusal is printed as "contentcheck: file: record: reason".
// `pictureFiles` holds the "folder/name" of the pictures that have files of their own. Returns the
// number of refusals.
int refuseBadContent(const std::filesystem::path& content, const std::set<std::string>& pictureFiles);
