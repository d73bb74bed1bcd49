#pragma once
#include <string>
#include <vector>

namespace bench {

// One image of the mixed corpus: its file name and its bytes.
struct CorpusImage {
    std::string fileName;
    std::vector<uint8_t> bytes;
};

// The `index`-th image of a collection as people keep them: full disks,
// fragmented ones, damaged ones, small and empty ones, in every image
// format, and now and then a file that is no image at all.
CorpusImage corpusImage(int index);

}  // namespace bench
