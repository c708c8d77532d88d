// DbfFormat: where things sit in a dBase table file, as docs/dbf-format.md
// describes them. Every offset, size, mark and code the engine reads or writes
// is named here once; the layout, the values and the table use these names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tz::dbf {

// ---- The first 32 bytes, the same in every dialect (numbers little-endian) ----
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kDateOffset = 1;           // YY MM DD of the last change, YY = year - 1900
constexpr std::size_t kCountOffset = 4;          // 32-bit number of records, deleted ones included
constexpr std::size_t kHeaderLengthOffset = 8;   // 16-bit: bytes before the first record
constexpr std::size_t kRecordLengthOffset = 10;  // 16-bit: deletion flag + the fields
constexpr std::size_t kLanguageDriverOffset = 29;

// ---- Marks ----
constexpr char kTerminator = 0x0D;  // ends the field descriptors
constexpr char kEndOfFile = 0x1A;   // after the last record
constexpr char kDeletedFlag = '*';  // first byte of a deleted record
constexpr char kLiveFlag = ' ';     // first byte of any other

// ---- Level 7: what the engine writes ----
constexpr unsigned char kLevel7Version = 0x04;  // level 7, no memo file
constexpr std::size_t kLevel7LanguageNameOffset = 32;
constexpr std::size_t kLevel7LanguageNameSize = 32;
constexpr std::size_t kLevel7DescriptorStart = 68;
constexpr std::size_t kLevel7DescriptorSize = 48;
// Inside a level-7 descriptor.
constexpr std::size_t kLevel7NameSize = 32;  // zero padded, so at most 31 characters
constexpr std::size_t kLevel7TypeAt = 32;
constexpr std::size_t kLevel7LengthAt = 33;
constexpr std::size_t kLevel7DecimalsAt = 34;
// Windows-1252, Western Europe: the language driver BDE names DBWINWE0.
constexpr unsigned char kWesternEuropeAnsiId = 0x58;
constexpr const char* kWesternEuropeAnsiName = "DBWINWE0";

// ---- dBase III / IV / 5 and Visual FoxPro: read only ----
constexpr std::size_t kXbaseDescriptorStart = 32;
constexpr std::size_t kXbaseDescriptorSize = 32;
// Inside an xBase descriptor.
constexpr std::size_t kXbaseNameSize = 11;
constexpr std::size_t kXbaseTypeAt = 11;
constexpr std::size_t kXbaseLengthAt = 16;
constexpr std::size_t kXbaseDecimalsAt = 17;
constexpr unsigned char kDbase3Version = 0x03;     // plain dBase III, no memo file
constexpr unsigned char kDbaseVersionMask = 0x07;  // the level in the version's low bits
constexpr unsigned char kDbaseLevel3 = 3;
constexpr unsigned char kDbaseLevel7 = 4;
constexpr unsigned char kFoxProBaseVersion = 0xF5;  // FoxPro 2 with memo: read as dBase
constexpr unsigned char kVisualFoxProFirst = 0x30;
constexpr unsigned char kVisualFoxProLast = 0x32;
// The dBase III language driver for Windows-1252 (ANSI).
constexpr unsigned char kDbase3WindowsAnsiId = 0x03;

// ---- Field widths the engine writes ----
constexpr int kMaxCharacterWidth = 254;
constexpr int kIntegerWidth = 4;
constexpr int kFloatWidth = 20;
constexpr int kFloatDecimals = 4;
constexpr int kLogicalWidth = 1;
constexpr std::size_t kMaxHeaderLength = 0xFFFF;  // both lengths are 16-bit
constexpr std::size_t kMaxRecordLength = 0xFFFF;

// ---- Binary numbers of level 7: big-endian, sortable as bytes ----
constexpr std::uint32_t kLevel7IntegerSignBit = 0x80000000u;
constexpr std::uint64_t kLevel7DoubleSignBit = 0x8000000000000000ull;
// FoxPro's currency: a 64-bit integer of ten-thousandths.
constexpr double kCurrencyScale = 10000.0;

}  // namespace tz::dbf
