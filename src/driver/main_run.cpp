/*
 * Copies or lists the files of a CoCo disk that match a source spec, from the command line to the
 * exit status. runCopy reads options and specs, switches to the CoCo geometry, loads the granule
 * table and walks the directory, and handleEntry decodes, matches, checks and then lists or copies
 * each entry. The table must be loaded before the walk, because decoding an entry follows its
 * chain through it. RunState carries the options, the current entry's names and the outcome
 * between these steps. A break only raises a flag, which the steps test, and endRun turns flag and
 * outcome into the exit status.
 */
#include "main_run.h"

#include "cocofs/dir_entry.h"
#include "cocofs/disk_layout.h"
#include "cocofs/entry_damage.h"
#include "cocofs/file_transfer.h"
#include "common/break_flag.h"
#include "common/dos_version.h"
#include "common/wait_for_enter.h"
#include "disk/disk_errors.h"
#include "disk/drive_parameters.h"
#include "disk/geometry.h"
#include "disk/sector_read.h"
#include "entry_listing.h"
#include "filekinds/file_kind.h"
#include "names/file_spec.h"
#include "names/target_name.h"
#include "names/wildcard_match.h"
#include "option_scanner.h"
#include "platform/bios.h"
#include "platform/runtime.h"
#include "platform/text_format.h"
#include "program_load.h"
#include "screen/opening_notice.h"
#include "screen/screen_state.h"
#include "usage_text.h"

namespace {

// statusUsage also serves for help and a too old DOS; 130 follows the shell convention of 128 plus
// signal 2 for an interrupted run.
constexpr int statusCopied = 0;
constexpr int statusUsage = 1;
constexpr int statusFailed = 2;
constexpr int statusBreak = 130;
constexpr int nameFieldSize = 64;
constexpr uint16_t breakHandlerStack = 256;
// The vector of INT 23h, the DOS Ctrl-C interrupt: 4 x 23h = 8Ch.
const platform::FarPtr breakVector{0x0000, 0x008C};

// The entry and the name buffers are overwritten for each directory entry, while the three bools
// at the end only ever go from false to true.
struct RunState {
    RunState(const CopySettings& copySettings, CopyReport& copyReport) : settings(copySettings), report(copyReport) {}

    const CopySettings& settings;
    CopyReport& report;
    int16_t waitFlag = 0;
    int16_t quietFlag = 0;
    int16_t helpFlag = 0;
    char sourceSpec[fileSpecSize] = {};
    char destSpec[fileSpecSize] = {};
    int16_t sourceDrive = 0;
    int16_t destDrive = 0;
    int16_t promptForDisks = 0;
    DecodedEntry entry = {};
    char cocoName[nameFieldSize] = {};
    char candidateName[nameFieldSize] = {};
    char targetName[targetNameSize] = {};
    bool somethingFailed = false;
    bool somethingMatched = false;
    // Set for an entry in use even when the spec does not match it, so endWalk can tell an empty
    // disk from one without a match.
    bool entrySeen = false;
};

void readOptions(RunState& run, int16_t argc, char** argv)
{
    for (int16_t letter; (letter = nextOption(argc, argv, "wWqQhHsS")) != -1;) {
        switch (letter) {
        case 'H':
        case 'h':
        case '?': run.helpFlag = 1; break;
        case 'S':
        // runCopy sets directVideo to 1 before it reads the options; the other order would undo
        // this.
        case 's': directVideo = 0; break;
        case 'Q':
        case 'q': run.quietFlag = 1; break;
        case 'W':
        case 'w': run.waitFlag = 1; break;
        default: break;
        }
    }
}

void printBanner()
{
    platform::print("\nTrovalix 0.1 - copies files from Color Computer disks to DOS disks\n"
                    "           Copyright 2026 the Trovalix developers\n"
                    "           Free to copy and share; see the README for the terms\n\n");
}

// The next argument that is not an option, or the empty text.
const char* nextArgument(int16_t argc, char** argv)
{
    // optionIndex is shared with the option scanner, so readOptions must have finished first. Each
    // call uses up one argument: the first gives the source, the second the destination.
    if (argc > optionIndex) return argv[optionIndex++];
    return "";
}

void installBreakHandler()
{
    const platform::FarPtr entry = platform::interruptEntry(breakHandler, breakHandlerStack);
    // A real-mode vector holds the offset in its low word and the segment in the next.
    platform::pokeWord(breakVector, entry.offset);
    platform::pokeWord(breakVector + 2, entry.segment);
}

[[noreturn]] void endRun(const RunState& run)
{
    // The sector size code lies in memory outside the program, so it is put back before any exit
    // from here; when the DOS geometry is already active this does nothing.
    useDosGeometry();
    // A break outranks earlier failures: the status is 130 even when somethingFailed is set.
    if (breakSeen) {
        platform::print("\n\n^C detected!\a\nQuenfal Aborting!\n");
        platform::exitProgram(statusBreak);
    }
    platform::exitProgram(run.somethingFailed ? statusFailed : statusCopied);
}

// A request that copied nothing is not a success; the listing of a disk
// with no files on it is.
[[noreturn]] void endWalk(RunState& run)
{
    platform::print("\n");
    if (run.settings.listOnly) printFreeGranules();
    // On a disk without files, --list ends with status 0 but a copy gets the message and status 2;
    // with files present but none matching, both get it.
    if (!run.somethingMatched && !(run.settings.listOnly && !run.entrySeen)) {
        platform::print("\nNo file matching %s found!\n\a", run.sourceSpec);
        run.somethingFailed = true;
    }
    endRun(run);
}

// Machine code, or BASIC stored tokenized: bytes that a text copy changes.
bool isProgram(const DecodedEntry& entry)
{
    constexpr uint8_t basicProgram = 0;
    constexpr uint8_t machineCode = 2;
    constexpr uint8_t binaryFlag = 0x00;
    return entry.fileType == machineCode || (entry.fileType == basicProgram && entry.asciiFlag == binaryFlag);
}

// A failed entry also gives next, so the walk goes on; stop leaves through endRun without the
// no-match message of endWalk.
enum class EntryOutcome { next, endOfDirectory, stop };

// --list: the entry's line instead of its copy, with the copy's damage check.
EntryOutcome listEntry(RunState& run)
{
    const int damaged = entryIsDamaged(run.entry.chain, run.entry.lastSectorBytes);
    printListingLine(run.entry, damaged);
    if (damaged == 1) {
        platform::print("\nDamaged directory entry %s skipped!\n\a", run.cocoName);
        run.somethingFailed = true;
    }
    return EntryOutcome::next;
}

EntryOutcome handleEntry(RunState& run, const uint8_t* entry)
{
    if (breakSeen) return EntryOutcome::stop;
    // An unused slot may have live entries after it, whereas FFh ends the whole directory.
    if (entry[entryName] == entryUnused) return EntryOutcome::next;
    if (entry[entryName] == directoryEnd) return EntryOutcome::endOfDirectory;

    run.entrySeen = true;
    decodeDirEntry(entry, run.entry);
    // With source A: and destination C:, an entry GAME BAS gives cocoName A:GAME.BAS for the
    // messages and candidateName C:GAME.BAS for matching and the target name.
    platform::formatText(run.cocoName, sizeof run.cocoName, "%c:%s.%s", run.sourceSpec[0], run.entry.name,
                         run.entry.extension);
    platform::formatText(run.candidateName, sizeof run.candidateName, "%c:%s.%s", run.destSpec[0], run.entry.name,
                         run.entry.extension);
    if (breakSeen) return EntryOutcome::stop;
    if (specMatches(run.sourceSpec, run.candidateName) == 0) return EntryOutcome::next;
    run.somethingMatched = true;
    // Listing leaves before any target name is built, so it neither needs a usable one nor writes
    // a DOS file.
    if (run.settings.listOnly) return listEntry(run);
    blanksToUnderscores(run.candidateName);
    if (breakSeen) return EntryOutcome::stop;
    if (buildTargetName(run.destSpec, run.candidateName, run.targetName) != 0) {
        run.somethingFailed = true;
        return EntryOutcome::next;
    }
    // copyCocoFile relies on this check: its read loop stops only at a value that is not a
    // granule, which a cyclic chain lacks.
    if (entryIsDamaged(run.entry.chain, run.entry.lastSectorBytes) == 1) {
        platform::print("\nDamaged directory entry %s skipped!\n\a", run.cocoName);
        run.somethingFailed = true;
        return EntryOutcome::next;
    }
    platform::print("copying %s to %s - %ld bytes\n", run.cocoName, run.targetName, long{run.entry.fileSize});
    const TransferSource source{run.entry.chain, run.entry.fileSize, run.entry.lastSectorBytes,
                                run.sourceDrive, run.sourceSpec[0],  run.cocoName};
    const TransferTarget target{run.targetName, run.destSpec[0],
                                fileKindOf(run.entry.fileType, run.entry.asciiFlag, run.settings.files),
                                run.settings.lineEnd};
    // A break during the copy also lands here; the next test of breakSeen then ends the run.
    if (copyCocoFile(source, target, run.promptForDisks) != 0) {
        run.somethingFailed = true;
    } else if (target.kind == FileKind::dosText && isProgram(run.entry)) {
        ++run.report.programsCopiedAsText;
    }
    return EntryOutcome::next;
}

[[noreturn]] void walkDirectory(RunState& run)
{
    const platform::FarPtr sector = directorySectorBuffer();
    for (int number = firstDirectorySector; number <= lastDirectorySector; ++number) {
        if (breakSeen) endRun(run);
        // Asking only while the CoCo geometry is active skips the prompt when
        // a transfer since the last directory read has just asked for the
        // DOS disk; with one drive for both it is asked every time.
        if ((run.waitFlag == 1 && cocoGeometryActive == 1) || run.sourceDrive == run.destDrive) {
            platform::print("\nInsert CoCo disk into drive %c and", run.sourceSpec[0]);
            waitForEnter();
        }
        // Needed for every sector, since a copy made from the previous one may have left the DOS
        // geometry active.
        useCocoGeometry();
        if (breakSeen) endRun(run);
        if (reportDiskError(readSectors(directoryTrack, number, sector, run.sourceDrive, 1)) == 1) {
            run.somethingFailed = true;
            endRun(run);
        }
        const uint8_t* entries = platform::farSpan(sector, sectorBytes).data();
        // Eight entries of 32 bytes fill the 256-byte sector, so sectors 3 to 11 hold at most 72.
        for (int i = 0; i < entriesPerSector; ++i) {
            switch (handleEntry(run, entries + i * dirEntryBytes)) {
            case EntryOutcome::next: break;
            // endWalk and endRun do not return, so these cases cannot fall through.
            case EntryOutcome::endOfDirectory: endWalk(run);
            case EntryOutcome::stop: endRun(run);
            }
        }
    }
    // A directory with no FFh mark ends here, after its last sector.
    endWalk(run);
}

}  // namespace

// Runs inside an interrupt, so it only sets the flag and leaves messages and clean-up to endRun.
void breakHandler() { breakSeen = 1; }

// Every path ends in exitProgram, so a caller cannot count on code after the call; the report is
// filled in as the copies succeed.
void runCopy(int16_t argc, char** argv, const CopySettings& settings, CopyReport& report)
{
    RunState run(settings, report);
    initScreen();
    directVideo = 1;
    readOptions(run, argc, argv);
    if (run.quietFlag == 0) {
        showNotice("Trovalix", narrowNotice, wideNotice, noticeColours);
    }
    if (run.helpFlag == 1) {
        printTextBlock(usageText);
        platform::exitProgram(statusUsage);
    }
    printBanner();
    if (dosVersion() < 2.0) {
        platform::print("Incorrect DOS version!\n");
        platform::print("Must be version 2.0 or above!\a\n");
        platform::exitProgram(statusUsage);
    }
    // Leaving directly is enough up to here, as neither the geometry nor the break vector has been
    // changed yet.
    if (parseFileSpec(nextArgument(argc, argv), run.sourceSpec) < 0) platform::exitProgram(statusUsage);
    // A gives 0 and B gives 1, the numbers INT 13h takes in DL for diskette drives.
    run.sourceDrive = static_cast<int16_t>(static_cast<signed char>(run.sourceSpec[0]) - 'A');
    if (parseFileSpec(nextArgument(argc, argv), run.destSpec) < 0) platform::exitProgram(statusUsage);
    run.destDrive = static_cast<int16_t>(static_cast<signed char>(run.destSpec[0]) - 'A');
    installBreakHandler();
    // One drive for both disks forces the prompts even without the W option.
    run.promptForDisks = (run.waitFlag == 1 || run.sourceDrive == run.destDrive) ? 1 : 0;

    if (run.promptForDisks == 1 && cocoGeometryActive == 0) {
        platform::print("\nInsert CoCo disk into drive %c: and", run.sourceSpec[0]);
        waitForEnter();
    }
    useCocoGeometry();
    // Must precede the decoding of entries, because isGranule compares against the count set here:
    // 40 tracks give 2 x 39 = 78 granules.
    useDiskTracks(driveTracks(run.sourceDrive));
    if (reportDiskError(readSectors(directoryTrack, granuleTableSector, granuleTable, run.sourceDrive, 1)) == 1) {
        run.somethingFailed = true;
        endRun(run);
    }
    walkDirectory(run);
}
