#pragma once

// The text keys the game's screens read, from the manifest content/textkeys.tsv: each must be in
// every language's tables. A manifest line is a key as it stands, or a key pattern whose "#" (or
// its end, without one) takes each number of a source: the master-data documents whose names
// begin with a prefix and the path to the number in them ("no" for the record's own number,
// "element/child@attribute" below the root), or "range" and "first-last".

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

// language -> key -> text
using TextTables = std::map<std::string, std::map<std::string, std::string>>;
// file stem -> document
using MasterDocuments = std::map<std::string, std::unique_ptr<tinyxml2::XMLDocument>>;
using FaultReport = std::function<void(const std::string& where, const std::string& what)>;

void checkTextKeys(const std::filesystem::path& manifest, const MasterDocuments& documents, const TextTables& texts,
                   const FaultReport& fail);
