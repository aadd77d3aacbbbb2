// The PC's enhanced keyboard, US layout: the scan codes of its keys and the
// (character code, scan code) word its BIOS gives for a key and modifiers.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard_buffer.h"
#include "platform/terminal_key.h"

namespace platform {

// Character codes of words that are keys rather than characters.
inline constexpr std::uint8_t kExtendedKeyCharacter = 0x00;  // function keys, Alt with a key
inline constexpr std::uint8_t kEnhancedPrefix = 0xE0;        // the separate cursor block
inline constexpr std::uint8_t kEnhancedPrefixOther = 0xF0;   // a few more keys of that keyboard

namespace scan {

// The keys themselves.
inline constexpr std::uint8_t kEscape = 0x01;
inline constexpr std::uint8_t k1 = 0x02;  // the digit row, 1 to =, runs on to 0x0D
inline constexpr std::uint8_t k2 = 0x03;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kQ = 0x10;  // the row Q to ], runs on to 0x1B
inline constexpr std::uint8_t kP = 0x19;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kA = 0x1E;  // the row A to `, runs on to 0x29
inline constexpr std::uint8_t kL = 0x26;
inline constexpr std::uint8_t kBackslash = 0x2B;  // the row \ Z to /, runs on to 0x35
inline constexpr std::uint8_t kZ = 0x2C;
inline constexpr std::uint8_t kM = 0x32;
inline constexpr std::uint8_t kComma = 0x33;
inline constexpr std::uint8_t kKeypadMultiply = 0x37;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 0x3B;  // F2 to F10 follow
inline constexpr std::uint8_t kF10 = 0x44;
// The cursor keys are the keypad's digit keys: Home 7, Up 8, PgUp 9, ...
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kKeypadMinus = 0x4A;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kKeypad5 = 0x4C;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kKeypadPlus = 0x4E;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
// The enhanced keyboard's own keypad keys, / and Enter.
inline constexpr std::uint8_t kEnhancedKeypad = 0xE0;

// Codes the BIOS gives for keys held with Shift, Ctrl or Alt.
inline constexpr std::uint8_t kShiftF1 = 0x54;  // to Shift-F10
inline constexpr std::uint8_t kCtrlF1 = 0x5E;   // to Ctrl-F10
inline constexpr std::uint8_t kAltF1 = 0x68;    // to Alt-F10
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPageDown = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kAlt1 = 0x78;  // Alt with the digit row, 1 to =
inline constexpr std::uint8_t kCtrlPageUp = 0x84;
inline constexpr std::uint8_t kShiftF11 = 0x87;  // and Shift-F12
inline constexpr std::uint8_t kCtrlF11 = 0x89;   // and Ctrl-F12
inline constexpr std::uint8_t kAltF11 = 0x8B;
inline constexpr std::uint8_t kAltF12 = 0x8C;
inline constexpr std::uint8_t kCtrlUp = 0x8D;
inline constexpr std::uint8_t kCtrlDown = 0x91;
inline constexpr std::uint8_t kCtrlInsert = 0x92;
inline constexpr std::uint8_t kCtrlDelete = 0x93;
inline constexpr std::uint8_t kAltHome = 0x97;
inline constexpr std::uint8_t kAltUp = 0x98;
inline constexpr std::uint8_t kAltPageUp = 0x99;
inline constexpr std::uint8_t kAltLeft = 0x9B;
inline constexpr std::uint8_t kAltRight = 0x9D;
inline constexpr std::uint8_t kAltEnd = 0x9F;
inline constexpr std::uint8_t kAltDown = 0xA0;
inline constexpr std::uint8_t kAltPageDown = 0xA1;
inline constexpr std::uint8_t kAltInsert = 0xA2;
inline constexpr std::uint8_t kAltDelete = 0xA3;

}  // namespace scan

// The word the keyboard gives for the key; nothing for a key it has no word
// for (a character outside code page 437, Alt with punctuation, ...).
std::optional<KeyWord> pc_key_word(const TerminalKey& key);

}  // namespace platform
