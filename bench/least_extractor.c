/* bench-least IMAGE: the least an extractor of a raw 35-track CoCo disk can
 * do on Linux, for compare.sh to measure against: one read of the image,
 * then per live directory entry one open, one write of the file with every
 * LF as CR LF and a closing 1Ah, one close, into the working folder. It
 * checks nothing a well-formed disk does not need; built statically. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

enum { sectorBytes = 256, sectorsPerTrack = 18, directoryTrack = 17, granules = 68, granuleSectors = 9 };

static unsigned char disk[35 * sectorsPerTrack * sectorBytes];
static unsigned char out[2 * granules * granuleSectors * sectorBytes + 1];

static const unsigned char *sector(int track, int number)
{
    return disk + ((size_t)track * sectorsPerTrack + (size_t)(number - 1)) * sectorBytes;
}

static const unsigned char *granule(int g)
{
    const int track = g / 2 + (g >= 34 ? 1 : 0);
    return sector(track, g % 2 == 0 ? 1 : 10);
}

/* Name and extension with their trailing blanks cut, joined by a dot. */
static void fileName(const unsigned char *entry, char *name)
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

int main(int argc, char **argv)
{
    if (argc != 2) {
        fputs("usage: bench-least IMAGE\n", stderr);
        return 2;
    }
    const int image = open(argv[1], O_RDONLY);
    if (image < 0 || read(image, disk, sizeof disk) != (ssize_t)sizeof disk) {
        perror(argv[1]);
        return 1;
    }
    close(image);
    const unsigned char *table = sector(directoryTrack, 2);
    for (int s = 3; s <= 11; ++s) {
        for (int e = 0; e < 8; ++e) {
            const unsigned char *entry = sector(directoryTrack, s) + e * 32;
            if (entry[0] == 0xFF) return 0;
            if (entry[0] == 0x00) continue;
            const int lastBytes = entry[14] << 8 | entry[15];
            size_t n = 0;
            for (int g = entry[13];; g = table[g]) {
                const int next = table[g];
                const int bytes = next >= 0xC0 ? ((next & 0x1F) - 1) * sectorBytes + lastBytes
                                               : granuleSectors * sectorBytes;
                const unsigned char *from = granule(g);
                for (int i = 0; i < bytes; ++i) {
                    if (from[i] == 0x0A) out[n++] = 0x0D;
                    out[n++] = from[i];
                }
                if (next >= 0xC0) break;
            }
            out[n++] = 0x1A;
            char name[16];
            fileName(entry, name);
            const int file = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (file < 0 || write(file, out, n) != (ssize_t)n || close(file) != 0) {
                perror(name);
                return 1;
            }
        }
    }
    return 0;
}
