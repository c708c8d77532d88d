// TextHelpers: small text helpers on single-byte Windows-1252 text.
//
// Positions count characters from 1. A "blank" is the character of code 32
// only. None of the helpers fails on any input, the empty text included,
// except StrToInt, which throws tz::Error with the platform's conversion text.
#pragma once

#include <string>
#include <string_view>

namespace tz {

std::string AllTrim(std::string_view text);           // LTrim(RTrim(text))
std::string_view AllTrimView(std::string_view text);  // the same, as a view into `text`
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);

// First / last n characters; the whole text when n >= its length, empty when n <= 0.
std::string LeftChars(std::string_view text, int n);
std::string RightChars(std::string_view text, int n);

// The character after each blank, as the long codes of subjects and tasks need it:
// after a blank followed by more than four characters, only when none of the next
// four is a blank; among the last five characters, whatever follows the blank.
std::string WordInitials(std::string_view text);

// Piece of text from a 1-based position for a count; only the characters that exist.
std::string SubText(std::string_view text, int position, int count);

// Upper/lower-casing of the letters a-z / A-Z only; accented letters stay.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

// Case folding of Windows-1252 letters, accented ones included, for the
// case-insensitive code lists of the room, teacher and group steps.
std::string FoldCase(std::string_view text);

// Trim of every character of code 0 to 32 at both ends (the template dialog's trim).
std::string TrimControls(std::string_view text);

// Decimal text of an integer: no leading zeros, '-' for negatives.
std::string IntToStr(long long value);

// Reads an integer: leading blanks skipped, optional sign, decimal digits, or
// "$" followed by hexadecimal digits. Anything else throws tz::Error with
// "'<text>' no es un valor entero válido".
long long StrToInt(std::string_view text);

}  // namespace tz
