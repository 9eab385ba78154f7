#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The content's manifests: one row a line, cells split by tabs; blank lines and lines starting
// with "#" are skipped. `ok` is false when the file cannot be read.
inline std::vector<std::vector<std::string>> readTsv(const std::string& path, bool& ok)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    ok = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t'))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}
