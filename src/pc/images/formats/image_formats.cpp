/*
 * Holds the table of formats and the way from a file's bytes to a disk. For bytes in memory,
 * detectImageFormat scores the rows, the chosen row's loader runs, and named puts the file name
 * into its error or note. An ImageSource skips the scoring and goes straight to the SCP loader, so
 * a caller has to ask loadsOnDemand about the first bytes beforehand.
 */
#include "image_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <vector>

#include "dmk_image.h"
#include "hfe_image.h"
#include "imd_image.h"
#include "jvc_image.h"
#include "mfi_image.h"
#include "scp_image.h"
#include "vdk_image.h"

namespace pc {

namespace {

// A format whose sectors are decoded takes the bytes alone: none is a view.
template <std::optional<LoadedImage> (*decode)(std::span<const uint8_t>, std::string&)>
std::optional<LoadedImage> decoded(const ImageBytes& image, std::string& error)
{
    // The decoder is a template argument, so each instance is a plain function whose pointer fits
    // the table's load field.
    return decode(image.bytes(), error);
}

// The order matters when two rows score the same: the earlier one is taken.
const std::array formats{
    ImageFormat{"jvc", "JVC or raw sector dump (.dsk, .jvc, .os9), any header, one or two sides", probeJvc,
                ".dsk .jvc .os9", loadJvc},
    ImageFormat{"vdk", "VDK (.vdk), uncompressed", probeVdk, ".vdk", loadVdk},
    ImageFormat{"dmk", "DMK (.dmk), single or double density, sector IDs and CRCs as recorded", probeDmk, ".dmk",
                loadDmk},
    ImageFormat{"imd", "IMD (.imd), FM or MFM, sectors found by their IDs", probeImd, ".imd", decoded<loadImd>},
    ImageFormat{"hfe", "HFE v1 and v3 (.hfe), FM or MFM bit cells, one or two sides", probeHfe, ".hfe",
                decoded<loadHfe>},
    ImageFormat{"scp", "SCP flux (.scp), FM or MFM, the first good copy over the revolutions", probeScp, ".scp",
                decoded<loadScp>},
    ImageFormat{"mfi", "MFI flux (.mfi), both signatures, FM or MFM", probeMfi, ".mfi", decoded<loadMfi>},
};

bool claimsExtension(const ImageFormat& format, const std::string& extension)
{
    // Without an extension only the content can speak for a format.
    if (extension.empty()) return false;
    std::string_view list = format.extensions;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(' ', at);
        if (end == std::string_view::npos) end = list.size();
        // Compares whole entries; a search in the list would let ".d" match ".dsk".
        if (list.substr(at, end - at) == extension) return true;
        at = end + 1;
    }
    return false;
}

std::optional<LoadedImage> named(std::optional<LoadedImage> loaded, std::string_view format, const std::string& name,
                                 const std::string& problem, std::string& error)
{
    // The problem text is used only when there is no disk. A loaded image with an empty note
    // passes through unchanged.
    if (!loaded) {
        error = name + ": malformed " + std::string(format) + " image: " + problem;
    } else if (!loaded->note.empty()) {
        loaded->note = name + ": " + loaded->note;
    }
    return loaded;
}

}  // namespace

std::string lowerExtension(std::string_view fileName)
{
    size_t slash = fileName.find_last_of('/');
    size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a directory: "disks.v1/GAME" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string extension(fileName.substr(dot));
    // The unsigned char parameter matters, as tolower is undefined for negative values other than
    // EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::span<const ImageFormat> imageFormats() { return formats; }

const ImageFormat* detectImageFormat(std::span<const uint8_t> image, std::string_view fileName)
{
    const std::string extension = lowerExtension(fileName);
    const ImageFormat* best = nullptr;
    int bestScore = 0;
    // Where the content fits no format, the extension still names the one
    // whose loader can say what is wrong with the file.
    for (const ImageFormat& format : formats) {
        // Doubling the probe's result keeps the extension from outweighing content. A size that
        // fits plus a matching extension gives 3, a signature alone 4, and an extension alone 1,
        // which is still enough to be picked when nothing else scores.
        const int score = format.probe(image) * 2 + (claimsExtension(format, extension) ? 1 : 0);
        // Strictly greater, so a tie keeps the earlier row and a score of 0 leaves the result
        // null.
        if (score > bestScore) {
            best = &format;
            bestScore = score;
        }
    }
    return best;
}

std::optional<LoadedImage> loadImage(const ImageBytes& image, const std::string& name, std::string& error)
{
    const std::span<const uint8_t> bytes = image.bytes();
    // Caught before detection, where the extension alone could pick a format for a file with no
    // bytes.
    if (bytes.empty()) {
        error = name + ": empty file, not a floppy image";
        return std::nullopt;
    }
    const ImageFormat* format = detectImageFormat(bytes, name);
    if (format == nullptr) {
        error = name + ": not a floppy image of a known format";
        return std::nullopt;
    }
    std::string problem;
    // The loader writes to a string of its own, which named then wraps with the file and format
    // names.
    std::optional<LoadedImage> loaded = format->load(image, problem);
    return named(std::move(loaded), format->name, name, problem, error);
}

// No other format's signature starts so, and a size alone is a weaker sign
// than a signature: such an image is always taken as SCP.
bool loadsOnDemand(std::span<const uint8_t> start) { return probeScp(start) != 0; }

std::optional<LoadedImage> loadImage(ImageSource& source, const std::string& name, std::string& error)
{
    std::string problem;
    std::optional<LoadedImage> loaded = loadScp(source, problem);
    // Checked before the loader's result: a failed read is reported as such and not as a malformed
    // image, and a disk loaded in spite of it is discarded.
    if (!source.failure().empty()) {
        error = name + ": " + source.failure();
        return std::nullopt;
    }
    return named(std::move(loaded), "scp", name, problem, error);
}

}  // namespace pc
