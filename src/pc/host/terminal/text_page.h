#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

// What the video adapter shows: the cells of the displayed page and its cursor.
struct TextPage {
    uint8_t mode = 0;
    int columns = 0;
    int rows = 0;
    std::vector<uint16_t> cells;  // row by row; character low byte, attribute high byte
    int cursorColumn = 0;
    int cursorRow = 0;
    bool cursorVisible = true;

    uint16_t cell(int column, int row) const { return cells[static_cast<size_t>(row * columns + column)]; }
    bool sameCells(const TextPage& other) const
    {
        return mode == other.mode && columns == other.columns && rows == other.rows && cells == other.cells;
    }
    bool operator==(const TextPage&) const = default;
};

// Whatever shows a text page: the video adapter, for the presenter.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual TextPage displayedPage() const = 0;
};

}  // namespace pc
