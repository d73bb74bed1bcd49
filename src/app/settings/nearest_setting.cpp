/*
 * Suggests a setting for a mistyped name by comparing it with each row of the settings table by
 * edit distance.
 */
#include "nearest_setting.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "settings.h"

namespace app {

namespace {

constexpr size_t nearMiss = 2;

// Edits between two names, a swap of neighbours counting as one.
size_t editDistance(std::string_view a, std::string_view b)
{
    // d[i][j] is the cost of turning the first i characters of `a` into the first j of `b`; "jbos"
    // to "jobs" costs 1, by the swap.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string nearestSettingName(const std::string& name)
{
    std::string nearest;
    size_t best = nearMiss + 1;
    for (const SettingRow& row : settingsTable()) {
        const size_t distance = editDistance(name, row.name);
        // The strict comparison keeps the first row on a tie: "drive-c" gives drive-a, not
        // drive-b.
        if (distance < best && distance < row.name.size()) {
            best = distance;
            nearest = row.name;
        }
    }
    return nearest;
}

}  // namespace app
