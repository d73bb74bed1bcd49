#pragma once
// Reads back the file that --screen-log writes: one record a presented page.
#include <fstream>
#include <string>
#include <vector>

namespace screen_test {

struct LoggedScreen {
    std::string header;
    std::vector<std::string> text;        // UTF-8, one line a row
    std::vector<std::string> attributes;  // two hex digits a cell

    int attribute(int column, int row) const
    {
        return std::stoi(attributes[static_cast<size_t>(row)].substr(static_cast<size_t>(2 * column), 2), nullptr, 16);
    }
};

inline std::vector<LoggedScreen> readScreenLog(const std::string& path)
{
    std::ifstream file(path);
    std::vector<LoggedScreen> screens;
    std::vector<std::string>* section = nullptr;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("screen ", 0) == 0) {
            screens.push_back(LoggedScreen{line, {}, {}});
            section = nullptr;
        } else if (!screens.empty() && line == "text:") {
            section = &screens.back().text;
        } else if (!screens.empty() && line == "attributes:") {
            section = &screens.back().attributes;
        } else if (section != nullptr) {
            section->push_back(line);
        }
    }
    return screens;
}

}  // namespace screen_test
