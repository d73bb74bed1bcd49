#pragma once
#include <cstdint>
#include <map>

#include "pc/host/terminal/text_page.h"
#include "pc/memory/memory.h"
#include "platform/registers.h"

namespace pc {

// One text mode of the adapter.
struct VideoMode {
    uint8_t number;
    uint8_t columns;
    uint16_t pageBytes;
    uint8_t pages;
    uint16_t segment;
    uint8_t cursorStart;  // default cursor shape, in scan lines
    uint8_t cursorEnd;
};

// INT 10h, the video service, over text memory and the video part of the
// BIOS data area, where the mode, page size, page and cursors live.
class VideoService : public PageSource {
public:
    // Modes 3 (80 x 25 colour), 1 (40 x 25 colour) and 7 (80 x 25 mono).
    VideoService(Memory& memory, uint8_t mode);

    uint16_t handle(platform::Registers& regs);

    // The displayed page as it stands.
    TextPage displayedPage() const override;

    // How often each function (AH) has been called, for tests.
    int calls(uint8_t function) const;

private:
    void selectPage(platform::Registers& regs);
    void setCursorType(platform::Registers& regs);
    void setCursorPosition(platform::Registers& regs);
    void readCursorPosition(platform::Registers& regs) const;
    void readCharacter(platform::Registers& regs) const;
    void writeCharacter(platform::Registers& regs);
    void scrollDown(platform::Registers& regs);

    void blankUntouched(uint8_t page) const;
    uint8_t activePage() const;
    int rows() const;
    // Linear address of a cell of a page; the offset wraps within the segment.
    uint32_t cellAt(uint8_t page, int column, int row, int index = 0) const;

    Memory& memory_;
    const VideoMode& mode_;
    std::map<uint8_t, int> calls_;
    mutable unsigned blanked_ = 0;  // a bit per page
};

}  // namespace pc
