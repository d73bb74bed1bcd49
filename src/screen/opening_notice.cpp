#include "opening_notice.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int16_t initialColours[noticeColourCount] = {10, 4, 2, 9, 15, 3, 13};
}

int16_t noticeColours[noticeColourCount] = {10, 4, 2, 9, 15, 3, 13};

void resetNoticeColours() { std::copy(std::begin(initialColours), std::end(initialColours), noticeColours); }

// Stand-in until the text screen is built: the notice is not shown.
void showNotice(const char*, TextBlock, TextBlock, int16_t*) {}
