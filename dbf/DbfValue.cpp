/*
 * Converts between the raw bytes of one field inside a record buffer and the text, integer,
 * floating and logical values the table offers. Each public reader or writer first classifies the
 * field by type letter, length and dialect into a storage kind, then dispatches on it. Readers
 * accept every kind StorageOf recognises, while writers pass through WrittenStorageOf, which
 * admits only level-7 text, numeric text, binary integer and logical fields. Numeric text is
 * right-justified and checked against the field width; level-7 binary numbers are big-endian with
 * the sign bit flipped, and all-zero bytes stand for blank.
 */
#include "dbf/DbfValue.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "dbf/DbfFormat.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"

namespace tz::dbf {
namespace {

// Unreadable covers both unknown type letters and known ones whose length or dialect this code
// does not decode.
enum class Storage { Text, NumericText, BinaryLong, BinaryDouble, Currency, Logical, Unreadable };

// 'D' dates are kept as plain text; 'I' and '+' need exactly 4 bytes in any dialect, 'O' needs 8
// bytes and level 7, 'B' and 'Y' need 8 bytes and FoxPro. An 'O' field in a FoxPro table, for
// example, is Unreadable.
Storage StorageOf(const FieldRef& field) {
  const Column& c = field.column;
  const bool level7 = field.dialect == Dialect::Level7;
  const bool foxPro = field.dialect == Dialect::FoxPro;
  switch (c.type) {
    case 'C':
    case 'D':
      return Storage::Text;
    case 'N':
    case 'F':
      return Storage::NumericText;
    case 'L':
      return Storage::Logical;
    case 'I':
    case '+':
      return c.length == 4 ? Storage::BinaryLong : Storage::Unreadable;
    case 'O':
      return level7 && c.length == 8 ? Storage::BinaryDouble : Storage::Unreadable;
    case 'B':
      return foxPro && c.length == 8 ? Storage::BinaryDouble : Storage::Unreadable;
    case 'Y':
      return foxPro && c.length == 8 ? Storage::Currency : Storage::Unreadable;
    default:
      return Storage::Unreadable;
  }
}

std::string Where(const FieldRef& field) {
  return "el campo " + field.column.name + " de la tabla " + field.table;
}

// After "de": "del campo X ...", never "de el campo".
std::string OfWhere(const FieldRef& field) {
  return "del campo " + field.column.name + " de la tabla " + field.table;
}

Error Unreadable(const FieldRef& field) {
  std::string type(1, field.column.type);
  // A control-character type byte such as 5 is shown as "#5" so the message stays printable.
  if (static_cast<unsigned char>(field.column.type) < ' ')
    type = "#" + IntToStr(static_cast<unsigned char>(field.column.type));
  return Error("No se puede usar " + Where(field) + ": su tipo ('" + type +
               "') no es uno de los que admite el programa.");
}

Error NotNumber(const FieldRef& field, std::string_view text) {
  return Error("El valor '" + std::string(text) + "' " + OfWhere(field) +
               " no es un número válido."_cp1252);
}

Error WrongUse(const FieldRef& field, const std::string& what) {
  return Error("No se puede " + what + " en " + Where(field) + ".");
}

Error ReadOnlyFormat(const FieldRef& field) {
  return Error("No se puede escribir en " + Where(field) + ": su formato solo se lee.");
}

Error DoesNotFit(const FieldRef& field, const std::string& value) {
  return Error("El valor " + value + " no cabe en " + Where(field) + ".");
}

std::string_view Raw(const FieldRef& field, const char* bytes) {
  return {bytes + field.column.offset, field.column.length};
}

char* RawOut(const FieldRef& field, char* bytes) { return bytes + field.column.offset; }

// Drops trailing blanks and NULs, so a field padded either way reads the same; leading blanks
// stay.
std::string TrimmedText(std::string_view raw) {
  std::size_t end = raw.size();
  while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0')) --end;
  return std::string(raw.substr(0, end));
}

// Plain decimal notation only; nullopt for anything else (blank included).
std::optional<double> ParseNumber(std::string_view text) {
  // One leading '+' is dropped, and a second one, as in "++5", fails. Only digits, '-' and '.' may
  // remain, and from_chars in fixed format must consume all of it: "1e3" and "1-2" give nullopt,
  // "-3.5" gives -3.5.
  std::string t = AllTrim(text);
  std::string_view v = t;
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  if (v.empty() || v[0] == '+') return std::nullopt;
  for (char c : v)
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
  double value = 0;
  const auto [end, ec] =
      std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return value;
}

// Folds bytes first to last, so the first byte ends most significant: 00 00 01 00 gives 256.
std::uint64_t BigEndian(std::string_view raw) {
  std::uint64_t value = 0;
  for (char c : raw) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

// Folds from the last byte down, so the first byte ends least significant: 00 01 gives 256.
std::uint64_t LittleEndian(std::string_view raw) {
  std::uint64_t value = 0;
  for (std::size_t i = raw.size(); i > 0; --i)
    value = value << 8 | static_cast<unsigned char>(raw[i - 1]);
  return value;
}

void PutBigEndian(char* out, std::size_t size, std::uint64_t value) {
  // Fills from the last slot leftward with the lowest byte first; with size 4 only the low 32 bits
  // of value are kept.
  for (std::size_t i = size; i > 0; --i, value >>= 8) out[i - 1] = static_cast<char>(value & 0xFF);
}

bool AllZero(std::string_view raw) {
  for (char c : raw)
    if (c != '\0') return false;
  return true;
}

// Level 7 keeps binary numbers sortable as bytes: big-endian, sign bit inverted,
// and for negative doubles every bit inverted. All zero bytes mean blank.
std::optional<long long> DecodeLong(const FieldRef& field, std::string_view raw) {
  if (field.dialect == Dialect::Level7) {
    if (AllZero(raw)) return std::nullopt;
    // Flipping the sign bit back recovers the two's-complement value: bytes 80 00 00 05 give 5,
    // and 7F FF FF FF give -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(BigEndian(raw)) ^
                                     kLevel7IntegerSignBit);
  }
  // Other dialects store a plain little-endian 32-bit integer with no blank value, so zero bytes
  // read as 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(raw)));
}

// Level 7 only; the bytes of -2147483648 would read as blank.
void EncodeLong(const FieldRef& field, char* out, long long value) {
  // Accepts -2147483647 to 2147483647; anything outside, such as 3000000000, throws naming the
  // value.
  if (value < -2147483647LL || value > 2147483647LL) throw DoesNotFit(field, IntToStr(value));
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  PutBigEndian(out, kIntegerWidth, bits ^ kLevel7IntegerSignBit);
}

std::optional<double> DecodeDouble(const FieldRef& field, std::string_view raw) {
  if (field.dialect == Dialect::Level7) {
    if (AllZero(raw)) return std::nullopt;
    std::uint64_t bits = BigEndian(raw);
    // A set sign bit marks a stored non-negative double, so only that bit is cleared; otherwise
    // the value was negative with every bit inverted, and all are inverted back.
    bits = (bits & kLevel7DoubleSignBit) ? bits & ~kLevel7DoubleSignBit : ~bits;
    return std::bit_cast<double>(bits);
  }
  // Other dialects hold a plain little-endian IEEE double, with no blank value.
  return std::bit_cast<double>(LittleEndian(raw));
}

// Numeric value of a numeric field; nullopt when blank.
std::optional<double> ReadNumeric(const FieldRef& field, const char* bytes, Storage storage) {
  const std::string_view raw = Raw(field, bytes);
  switch (storage) {
    case Storage::NumericText: {
      // Blanks on both sides are removed, so a field of spaces only is blank rather than an error.
      const std::string text = AllTrim(TrimmedText(raw));
      if (text.empty()) return std::nullopt;
      const auto value = ParseNumber(text);
      if (!value) throw NotNumber(field, text);
      return value;
    }
    case Storage::BinaryLong: {
      const auto value = DecodeLong(field, raw);
      if (!value) return std::nullopt;
      return static_cast<double>(*value);
    }
    case Storage::BinaryDouble:
      return DecodeDouble(field, raw);
    case Storage::Currency:
      // Currency is a little-endian signed 64-bit count divided by kCurrencyScale; it has no blank
      // value.
      return static_cast<double>(static_cast<std::int64_t>(LittleEndian(raw))) / kCurrencyScale;
    default:
      return std::nullopt;
  }
}

long long RoundToInt(const FieldRef& field, double value) {
  // nearbyint follows the current rounding mode, round-half-even by default: 2.5 gives 2, 3.5
  // gives 4. Values beyond about ±9.2e18, and NaN, throw instead of reaching the cast.
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -9.2e18 && rounded <= 9.2e18)) throw DoesNotFit(field, NumberText(value));
  return static_cast<long long>(rounded);
}

void WriteNumericText(const FieldRef& field, char* out, const std::string& text) {
  const std::size_t width = field.column.length;
  // Too-long text throws rather than being cut, since a cut number would change its value; shorter
  // text gets leading spaces: "3.5" in width 6 becomes "   3.5".
  if (text.size() > width) throw DoesNotFit(field, text);
  std::memset(out, ' ', width - text.size());
  std::memcpy(out + (width - text.size()), text.data(), text.size());
}

std::string FixedText(double value, int decimals) {
  // Turns -0.0 into 0 so no "-0" is written.
  if (value == 0) value = 0;
  // Whole values under 1e15 take an integer path: 8 with 4 decimals gives "8.0000".
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {  // whole hours, the usual case
    char whole[24];
    std::string text(whole,
                     std::to_chars(whole, whole + sizeof whole, static_cast<long long>(value)).ptr);
    if (decimals > 0) text.append(1, '.').append(static_cast<std::size_t>(decimals), '0');
    return text;
  }
  // As printf's "%.*f" writes it, without its cost (a table write per session).
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, written.ptr);
  // A negative value that rounds to zero, such as -0.00001 with 4 decimals, prints "-0.0000"; the
  // minus is dropped to give "0.0000".
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);
  return text;
}

void PutText(const FieldRef& field, char* out, std::string_view value) {
  const std::size_t width = field.column.length;
  // Longer values are cut to the width, shorter ones padded with spaces; no code-page conversion
  // happens here.
  const std::size_t n = value.size() < width ? value.size() : width;
  std::memcpy(out, value.data(), n);
  std::memset(out + n, ' ', width - n);
}

// The storage a write goes to: what the engine creates (level 7 text, numeric
// text, binary integer, logical); binary doubles, currency and the other
// dialects are only read.
Storage WrittenStorageOf(const FieldRef& field) {
  const Storage storage = StorageOf(field);
  if (storage == Storage::Unreadable) throw Unreadable(field);
  // Fields of other dialects, and level-7 doubles, are refused even though readable, so a table of
  // a foreign layout is never altered.
  if (field.dialect != Dialect::Level7 || storage == Storage::BinaryDouble ||
      storage == Storage::Currency)
    throw ReadOnlyFormat(field);
  return storage;
}

// 'Y' and 'N' are taken alongside 'T' and 'F', in either letter case.
bool IsTrueLetter(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }
bool IsFalseLetter(char c) { return c == 'F' || c == 'f' || c == 'N' || c == 'n'; }

}  // namespace

std::string NumberText(double value) {
  // Both zeros return early, so -0.0 prints "0".
  if (value == 0) return "0";
  char buffer[400];
  // Without a precision, to_chars gives the shortest fixed text that reads back exactly: 3.5 gives
  // "3.5", 4.0 gives "4".
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // On failure the text falls back to four fixed decimals through FixedText.
  if (ec != std::errc()) return FixedText(value, 4);
  return std::string(buffer, end);
}

void WriteBlank(const FieldRef& field, char* bytes) {
  const Storage storage = StorageOf(field);
  const bool binary = storage == Storage::BinaryLong || storage == Storage::BinaryDouble ||
                      storage == Storage::Currency;
  // Binary fields are blanked with zero bytes, which level-7 decoding reads as blank; text,
  // numeric text and logical fields with spaces.
  std::memset(RawOut(field, bytes), binary ? '\0' : ' ', field.column.length);
}

// Looks only at the bytes, whatever the type: spaces and NULs alike count as blank.
bool IsBlank(const FieldRef& field, const char* bytes) {
  const std::string_view raw = Raw(field, bytes);
  for (char c : raw)
    if (c != '\0' && c != ' ') return false;
  return true;
}

bool TextView(const FieldRef& field, const char* bytes, std::string_view& text) {
  // Only text storage yields a view, with no copy and no code-page conversion; other types return
  // false so the caller reads them another way.
  if (StorageOf(field) != Storage::Text) return false;
  const std::string_view raw = Raw(field, bytes);
  std::size_t end = raw.size();
  while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0')) --end;
  text = raw.substr(0, end);
  return true;
}

std::string ReadText(const FieldRef& field, const char* bytes) {
  const Storage storage = StorageOf(field);
  switch (storage) {
    case Storage::Text:
      // The trimmed text is converted from the field's code page to Windows-1252.
      return TableTextToCp1252(TrimmedText(Raw(field, bytes)), field.codePage);
    case Storage::Logical: {
      const char c = Raw(field, bytes)[0];
      // Any other byte, such as a blank or '?', reads as empty.
      return IsTrueLetter(c) ? "T" : IsFalseLetter(c) ? "F" : "";
    }
    case Storage::BinaryLong: {
      const auto value = DecodeLong(field, Raw(field, bytes));
      return value ? IntToStr(*value) : "";
    }
    case Storage::Unreadable:
      throw Unreadable(field);
    default: {
      const auto value = ReadNumeric(field, bytes, storage);
      return value ? NumberText(*value) : "";
    }
  }
}

long long ReadInt(const FieldRef& field, const char* bytes) {
  const Storage storage = StorageOf(field);
  switch (storage) {
    case Storage::Unreadable:
      throw Unreadable(field);
    case Storage::Logical:
      throw WrongUse(field, "leer un valor lógico como número entero"_cp1252);
    case Storage::Text: {
      const std::string text = TrimmedText(Raw(field, bytes));
      try {
        // The parse error is re-thrown with the field and table appended.
        return StrToInt(text);
      } catch (const Error& e) {
        throw Error(std::string(e.what()) + " (" + Where(field) + ").");
      }
    }
    case Storage::BinaryLong:
      // Blank reads as 0.
      return DecodeLong(field, Raw(field, bytes)).value_or(0);
    default: {
      const auto value = ReadNumeric(field, bytes, storage);
      // Numeric text and doubles are rounded, so "2.5" gives 2 under round-half-even; blank gives
      // 0.
      return value ? RoundToInt(field, *value) : 0;
    }
  }
}

double ReadFloat(const FieldRef& field, const char* bytes) {
  const Storage storage = StorageOf(field);
  switch (storage) {
    case Storage::Unreadable:
      throw Unreadable(field);
    case Storage::Logical:
      throw WrongUse(field, "leer un valor lógico como número"_cp1252);
    case Storage::Text: {
      // Unlike numeric storage, a blank text field is not 0 here: ParseNumber rejects the empty
      // text and NotNumber is thrown.
      const std::string text = AllTrim(TrimmedText(Raw(field, bytes)));
      const auto value = ParseNumber(text);
      if (!value) throw NotNumber(field, text);
      return *value;
    }
    default:
      // Blank numeric fields read as 0.
      return ReadNumeric(field, bytes, storage).value_or(0);
  }
}

bool ReadBool(const FieldRef& field, const char* bytes) {
  switch (StorageOf(field)) {
    case Storage::Unreadable:
      throw Unreadable(field);
    case Storage::Logical:
    case Storage::Text:
      // Only the first byte decides: a blank text or logical field reads false.
      return IsTrueLetter(Raw(field, bytes)[0]);
    default:
      throw WrongUse(field, "leer un número como valor lógico"_cp1252);
  }
}

void WriteText(const FieldRef& field, char* bytes, std::string_view value) {
  const Storage storage = WrittenStorageOf(field);
  char* out = RawOut(field, bytes);
  switch (storage) {
    case Storage::Text:
      PutText(field, out, value);
      return;
    case Storage::Logical: {
      const std::string text = AllTrim(value);
      // Blank input writes a blank logical; only the first non-blank letter decides, so "Yes"
      // stores 'T'.
      if (text.empty())
        *out = ' ';
      else if (IsTrueLetter(text[0]))
        *out = 'T';
      else if (IsFalseLetter(text[0]))
        *out = 'F';
      else
        throw Error("El valor '" + text + "' " + OfWhere(field) +
                    " no es un valor lógico válido."_cp1252);
      return;
    }
    default: {
      const std::string text = AllTrim(value);
      // Blank input writes the field's blank bytes: zeros for binary integers, spaces for numeric
      // text.
      if (text.empty()) {
        WriteBlank(field, bytes);
      } else if (storage == Storage::BinaryLong) {
        long long number = 0;
        try {
          // Parsed as integer text, then stored through WriteInt so its range check applies.
          number = StrToInt(text);
        } catch (const Error& e) {
          throw Error(std::string(e.what()) + " (" + Where(field) + ").");
        }
        WriteInt(field, bytes, number);
      } else {
        const auto number = ParseNumber(text);
        if (!number) throw NotNumber(field, text);
        WriteFloat(field, bytes, *number);
      }
      return;
    }
  }
}

void WriteInt(const FieldRef& field, char* bytes, long long value) {
  char* out = RawOut(field, bytes);
  switch (WrittenStorageOf(field)) {
    case Storage::Logical:
      throw WrongUse(field, "guardar un número"_cp1252);
    case Storage::Text:
      PutText(field, out, IntToStr(value));
      return;
    case Storage::BinaryLong:
      EncodeLong(field, out, value);
      return;
    default: {
      std::string text = IntToStr(value);
      // Fields with decimals get zero decimals appended: 12 with 4 decimals becomes "12.0000".
      if (field.column.decimals > 0)
        text += "." + std::string(static_cast<std::size_t>(field.column.decimals), '0');
      WriteNumericText(field, out, text);
      return;
    }
  }
}

void WriteFloat(const FieldRef& field, char* bytes, double value) {
  char* out = RawOut(field, bytes);
  const Storage storage = WrittenStorageOf(field);
  // NaN and infinities are refused before dispatch, whatever the storage.
  if (!std::isfinite(value)) throw DoesNotFit(field, "no finito");
  switch (storage) {
    case Storage::Logical:
      throw WrongUse(field, "guardar un número"_cp1252);
    case Storage::Text:
      // Text fields get the shortest form, so 3.5 stores "3.5", cut to width by PutText.
      PutText(field, out, NumberText(value));
      return;
    case Storage::BinaryLong:
      // Binary integers take the rounded value, then the same range check as WriteInt.
      EncodeLong(field, out, RoundToInt(field, value));
      return;
    default:
      // Formatted with the field's own decimals, and refused when wider than the field.
      WriteNumericText(field, out, FixedText(value, field.column.decimals));
      return;
  }
}

void WriteBool(const FieldRef& field, char* bytes, bool value) {
  char* out = RawOut(field, bytes);
  switch (WrittenStorageOf(field)) {
    case Storage::Logical:
      *out = value ? 'T' : 'F';
      return;
    case Storage::Text:
      // A text field stores "T" or "F" followed by blank padding.
      PutText(field, out, value ? "T" : "F");
      return;
    default:
      throw WrongUse(field, "guardar un valor lógico"_cp1252);
  }
}

}  // namespace tz::dbf
