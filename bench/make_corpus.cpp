// bench-corpus DIR COUNT: writes COUNT images of the mixed corpus into DIR
// and their paths, one a line, into DIR/list.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "coco_disk_builder.h"
#include "corpus.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench-corpus DIR COUNT\n");
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        const int count = std::stoi(argv[2]);
        std::filesystem::create_directories(folder);
        std::ofstream list(folder / "list");
        for (int i = 0; i < count; ++i) {
            const bench::CorpusImage image = bench::corpusImage(i);
            const std::filesystem::path path = folder / image.fileName;
            mkdisk::writeFile(path.string(), image.bytes);
            list << path.string() << '\n';
        }
        if (!list) throw std::runtime_error("cannot write the list");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-corpus: %s\n", e.what());
        return 1;
    }
    return 0;
}
