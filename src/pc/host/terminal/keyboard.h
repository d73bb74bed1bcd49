#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// Where the keyboard's keystrokes come from.
class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key's character, or nothing on a break key (Ctrl-C,
    // Ctrl-Break, SIGINT while waiting). The end of input is Enter, so a
    // script without keys runs to its end.
    virtual std::optional<uint8_t> readKey() = 0;
};

// The host's standard input: a terminal is read raw and unechoed, only for
// the time of one wait; anything else is read as bytes, CR and LF both Enter.
class HostKeyboard : public KeySource {
public:
    std::optional<uint8_t> readKey() override;
};

// A fixed run of keys, for tests; at its end it acts as end of input (Enter).
class ScriptedKeys : public KeySource {
public:
    explicit ScriptedKeys(std::string keys) : keys_(std::move(keys)) {}
    std::optional<uint8_t> readKey() override;

private:
    std::string keys_;
    size_t position_ = 0;
};

}  // namespace pc
