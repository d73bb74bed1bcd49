/* bench-least [--safe] IMAGE
 * bench-least [--safe] --list=LIST
 * The least an extractor of a 35-track single-sided CoCo disk can do on
 * Linux, for compare.sh to measure against: one read of the image, then per
 * live directory entry one open, one write of the file with every LF as
 * CR LF and a closing 1Ah, one close, into the working folder. --safe
 * writes each file under a temporary name in its folder and renames it into
 * place, so that nothing cut off ever takes the name. --list extracts every
 * image of LIST (one path a line: raw, JVC, VDK or DMK) in this one process
 * into a folder of its own in the working folder, named after the image
 * without its last extension; a file that is no such image is passed over.
 * It checks nothing a well-formed disk does not need (no CRC, no chain
 * loop); built statically. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum {
    sectorBytes = 256,
    sectorsPerTrack = 18,
    tracks = 35,
    diskBytes = tracks * sectorsPerTrack * sectorBytes,
    directoryTrack = 17,
    granules = 68,
    granuleSectors = 9,
    dmkHeaderBytes = 16,
    dmkPointers = 64,
};

/* The disk's sectors in order: in the image as read where it holds them so,
 * else gathered into `sectors`. */
static const unsigned char* disk;
static unsigned char sectors[diskBytes];
static unsigned char file[2 * diskBytes];
static unsigned char out[2 * granules * granuleSectors * sectorBytes + 1];
static int safe;

static const unsigned char* sector(int track, int number)
{
    return disk + ((size_t)track * sectorsPerTrack + (size_t)(number - 1)) * sectorBytes;
}

static const unsigned char* granule(int g)
{
    const int track = g / 2 + (g >= 34 ? 1 : 0);
    return sector(track, g % 2 == 0 ? 1 : 10);
}

/* Name and extension with their trailing blanks cut, joined by a dot. */
static void fileName(const unsigned char* entry, char* name)
{
    int length = 8;
    while (length > 0 && entry[length - 1] == ' ') --length;
    int n = 0;
    for (int i = 0; i < length; ++i) name[n++] = (char)entry[i];
    name[n++] = '.';
    length = 3;
    while (length > 0 && entry[8 + length - 1] == ' ') --length;
    for (int i = 0; i < length; ++i) name[n++] = (char)entry[8 + i];
    name[n] = 0;
}

static int writeFile(int folder, const char* name, size_t n)
{
    char temporary[32];
    const char* target = name;
    if (safe) {
        snprintf(temporary, sizeof temporary, ".%s.part", name);
        target = temporary;
    }
    const int flags = O_WRONLY | O_CREAT | (safe ? O_EXCL : O_TRUNC);
    const int fd = openat(folder, target, flags, 0666);
    if (fd < 0 || write(fd, out, n) != (ssize_t)n || close(fd) != 0 ||
        (safe && renameat(folder, temporary, folder, name) != 0)) {
        perror(name);
        return 1;
    }
    return 0;
}

/* Every live entry of the disk in `disk` into `folder`. */
static int extract(int folder)
{
    const unsigned char* table = sector(directoryTrack, 2);
    for (int s = 3; s <= 11; ++s) {
        for (int e = 0; e < 8; ++e) {
            const unsigned char* entry = sector(directoryTrack, s) + e * 32;
            if (entry[0] == 0xFF) return 0;
            if (entry[0] == 0x00) continue;
            const int lastBytes = entry[14] << 8 | entry[15];
            size_t n = 0;
            for (int g = entry[13]; g < granules; g = table[g]) {
                const int next = table[g];
                const int bytes =
                    next >= 0xC0 ? ((next & 0x1F) - 1) * sectorBytes + lastBytes : granuleSectors * sectorBytes;
                const unsigned char* from = granule(g);
                for (int i = 0; i < bytes; ++i) {
                    if (from[i] == 0x0A) out[n++] = 0x0D;
                    out[n++] = from[i];
                }
                if (next >= 0xC0) break;
            }
            out[n++] = 0x1A;
            char name[16];
            fileName(entry, name);
            if (writeFile(folder, name, n) != 0) return 1;
        }
    }
    return 0;
}

/* A JVC image, raw ones included: a header of up to five bytes, each sector
 * led by an attribute byte where the fifth header byte says so. */
static int fromJvc(size_t length)
{
    for (size_t header = 0; header <= 5; ++header) {
        const size_t stride = header == 5 && file[4] != 0 ? sectorBytes + 1 : sectorBytes;
        if (header + stride * tracks * sectorsPerTrack != length) continue;
        disk = file + header;
        if (stride == sectorBytes) return 0;
        for (size_t s = 0; s < (size_t)tracks * sectorsPerTrack; ++s) {
            memcpy(sectors + s * sectorBytes, file + header + s * stride + 1, sectorBytes);
        }
        disk = sectors;
        return 0;
    }
    return 1;
}

static int fromVdk(size_t length)
{
    const size_t header = (size_t)(file[2] | file[3] << 8);
    if (header + diskBytes != length) return 1;
    disk = file + header;
    return 0;
}

/* Each sector found through its track's pointer table: the ID mark, then
 * the first data mark after the ID's CRC; single-density bytes may be
 * stored twice. */
static int fromDmk(size_t length)
{
    const size_t trackLength = (size_t)(file[2] | file[3] << 8);
    if (file[1] < tracks || trackLength < 2 * dmkPointers || dmkHeaderBytes + tracks * trackLength > length) return 1;
    const int sides = file[4] & 0x10 ? 1 : 2;
    disk = sectors;
    for (int t = 0; t < tracks; ++t) {
        const unsigned char* track = file + dmkHeaderBytes + (size_t)t * (size_t)sides * trackLength;
        for (int p = 0; p < dmkPointers; ++p) {
            const unsigned pointer = (unsigned)(track[2 * p] | track[2 * p + 1] << 8);
            if (pointer == 0) break;
            const size_t step = (pointer & 0x8000) || (file[4] & 0x40) ? 1 : 2;
            const size_t at = pointer & 0x3FFF;
            if (at + 7 * step >= trackLength || track[at] != 0xFE) continue;
            const int number = track[at + 3 * step];
            size_t mark = at + 7 * step;
            while (mark < trackLength && track[mark] != 0xFB && track[mark] != 0xF8) mark += step;
            if (number < 1 || number > sectorsPerTrack || mark + sectorBytes * step >= trackLength) continue;
            unsigned char* to = sectors + ((size_t)t * sectorsPerTrack + (size_t)(number - 1)) * sectorBytes;
            for (size_t i = 0; i < sectorBytes; ++i) to[i] = track[mark + (i + 1) * step];
        }
    }
    return 0;
}

static int load(const char* path)
{
    const int image = open(path, O_RDONLY);
    if (image < 0) return 1;
    const ssize_t length = read(image, file, sizeof file);
    close(image);
    if (length < 5) return 1;
    const char* dot = strrchr(path, '.');
    if (dot && strcmp(dot, ".dmk") == 0) return fromDmk((size_t)length);
    if (file[0] == 'd' && file[1] == 'k') return fromVdk((size_t)length);
    return fromJvc((size_t)length);
}

/* The folder's name: the image's file name without its last extension. */
static void folderName(const char* path, char* name, size_t size)
{
    const char* slash = strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    size_t length = strlen(base);
    if (length >= size) length = size - 1;
    memcpy(name, base, length);
    name[length] = 0;
    char* dot = strrchr(name, '.');
    if (dot && dot != name) *dot = 0;
}

static int extractList(const char* listPath)
{
    FILE* list = fopen(listPath, "r");
    if (!list) {
        perror(listPath);
        return 1;
    }
    char path[4096];
    char name[256];
    while (fgets(path, sizeof path, list)) {
        path[strcspn(path, "\n")] = 0;
        if (load(path) != 0) continue;
        folderName(path, name, sizeof name);
        if (mkdir(name, 0777) != 0) {
            perror(name);
            return 1;
        }
        const int folder = open(name, O_RDONLY | O_DIRECTORY);
        if (folder < 0 || extract(folder) != 0) return 1;
        close(folder);
    }
    fclose(list);
    return 0;
}

int main(int argc, char** argv)
{
    int arg = 1;
    if (arg < argc && strcmp(argv[arg], "--safe") == 0) {
        safe = 1;
        ++arg;
    }
    if (arg + 1 != argc) {
        fputs("usage: bench-least [--safe] IMAGE | bench-least [--safe] --list=LIST\n", stderr);
        return 2;
    }
    if (strncmp(argv[arg], "--list=", 7) == 0) return extractList(argv[arg] + 7);
    const int image = open(argv[arg], O_RDONLY);
    if (image < 0 || read(image, sectors, sizeof sectors) != (ssize_t)sizeof sectors) {
        perror(argv[arg]);
        return 1;
    }
    close(image);
    disk = sectors;
    return extract(AT_FDCWD);
}
