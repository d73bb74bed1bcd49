/*
 * Scans the command line one option letter per call, in the manner of getopt. optionIndex and
 * optionPosition keep the place between calls, so "-wq" gives 'w' and then 'q'. After -1,
 * optionIndex stands at the first argument that is not an option; a second list needs
 * resetOptionScanner first.
 */
#include "option_scanner.h"

#include <cstring>

#include "platform/runtime.h"

int16_t optionIndex = 1;
int16_t optionPosition = 1;
const char* optionArgument = nullptr;

namespace {

void moveToNextArgument()
{
    ++optionIndex;
    optionPosition = 1;
}

}  // namespace

int16_t nextOption(int16_t argc, char** argv, const char* optionLetters)
{
    // Position 1 means a new word begins. A plain word or a lone "-" ends the options and stays
    // unread, while "--" is used up.
    if (optionPosition == 1) {
        if (optionIndex >= argc || argv[optionIndex][0] != '-' || argv[optionIndex][1] == '\0') {
            return -1;
        }
        if (std::strcmp(argv[optionIndex], "--") == 0) {
            ++optionIndex;
            return -1;
        }
    }
    const char* argument = argv[optionIndex];
    const char ch = argument[optionPosition];
    // strchr would match the closing zero of optionLetters, so a zero is kept away from it.
    const char* letter = ch == '\0' ? nullptr : std::strchr(optionLetters, ch);

    if (ch == ':' || letter == nullptr) {
        platform::printError("Illegal option '%c'\n", ch);
        ++optionPosition;
        if (argument[optionPosition] == '\0') moveToNextArgument();
        return '?';
    }
    // A colon after the letter marks an option with an argument: the rest of this word or, if
    // nothing is left, the next word.
    if (letter[1] == ':') {
        if (argument[optionPosition + 1] != '\0') {
            optionArgument = &argument[optionPosition + 1];
            ++optionIndex;
        } else {
            ++optionIndex;
            if (optionIndex >= argc) {
                platform::printError("Option '%c' requires an argument\n", ch);
                optionPosition = 1;
                return '?';
            }
            optionArgument = argv[optionIndex];
            ++optionIndex;
        }
        optionPosition = 1;
        return ch;
    }
    ++optionPosition;
    if (argument[optionPosition] == '\0') moveToNextArgument();
    optionArgument = nullptr;
    return ch;
}

void resetOptionScanner()
{
    optionIndex = 1;
    optionPosition = 1;
    optionArgument = nullptr;
}
