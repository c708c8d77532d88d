/*
 * Reads and writes the fixed header of dBase table files. ParseLayout decodes the 32-byte prefix
 * and picks the dialect from the version byte. It then walks that dialect's field descriptors up
 * to the terminator, gives each column its offset in a record and checks the lengths against the
 * file's size. BuildLevel7File goes the other way for new tables: it produces a header and
 * end-of-file mark with no records, in the form IsWritable accepts.
 */
#include "dbf/DbfLayout.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"

namespace tz::dbf {
namespace {

unsigned Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// Little-endian: the bytes 0x41 0x01 give 0x0141, which is 321. ParseLayout reads these only after
// checking that the file holds 32 bytes.
unsigned Le16(std::string_view bytes, std::size_t at) {
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}

std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Le16(bytes, at)) |
         static_cast<std::uint32_t>(Le16(bytes, at + 2)) << 16;
}

void PutLe16(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Visual FoxPro's 0x30 to 0x32 are tested first. Low three bits of 4 mean level 7 (0x04, 0x8C),
// and low bits of 3 mean dBase (0x03, 0x83), as does 0xF5. Any other byte throws with its hex
// value, e.g. "0x02".
Dialect DialectOf(unsigned version, const std::string& table) {
  if (version >= kVisualFoxProFirst && version <= kVisualFoxProLast) return Dialect::FoxPro;
  if ((version & kDbaseVersionMask) == kDbaseLevel7) return Dialect::Level7;
  if ((version & kDbaseVersionMask) == kDbaseLevel3 || version == kFoxProBaseVersion)
    return Dialect::DBase;
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", version);
  throw Error("La tabla " + table +
              " no es una tabla dBase válida: versión de formato desconocida ("_cp1252 + hex +
              ").");
}

std::string NameAt(std::string_view bytes, std::size_t at, std::size_t size) {
  std::string_view name = bytes.substr(at, size);
  // Cuts at the first zero byte and then trims trailing spaces, so "NAME\0\0" and "NAME   " both
  // give "NAME".
  name = name.substr(0, name.find('\0'));
  return RTrim(name);
}

}  // namespace

Layout ParseLayout(std::string_view file, const std::string& table) {
  const auto fail = [&](const std::string& why) {
    return Error("La tabla " + table + " no es una tabla dBase válida: "_cp1252 + why + ".");
  };
  if (file.size() < kXbaseDescriptorStart) throw fail("el archivo es demasiado corto");

  Layout layout;
  layout.dialect = DialectOf(Byte(file, kVersionOffset), table);
  layout.recordCount = Le32(file, kCountOffset);
  layout.headerLength = Le16(file, kHeaderLengthOffset);
  layout.recordLength = Le16(file, kRecordLengthOffset);

  const bool level7 = layout.dialect == Dialect::Level7;
  const std::size_t start = level7 ? kLevel7DescriptorStart : kXbaseDescriptorStart;
  const std::size_t size = level7 ? kLevel7DescriptorSize : kXbaseDescriptorSize;
  // The header must extend past where descriptors start (32, or 68 at level 7), leaving room for
  // at least the terminator.
  if (layout.headerLength <= start)
    throw fail("la longitud de la cabecera (" + IntToStr(layout.headerLength) +
               ") es demasiado pequeña"_cp1252);
  if (layout.headerLength > file.size())
    throw fail("la cabecera (" + IntToStr(layout.headerLength) +
               " bytes) pasa del final del archivo");

  std::size_t offset = 1;  // the deletion flag comes first
  for (std::size_t at = start;; at += size) {
    // Reaching headerLength without a terminator means the list is cut short. The terminator is
    // tested before the size, so a terminator in the header's last byte is accepted.
    if (at >= layout.headerLength) throw fail("falta el final de la lista de campos");
    if (file[at] == kTerminator) break;
    if (at + size > layout.headerLength)
      throw fail("la descripción de un campo pasa del final de la cabecera"_cp1252);
    Column column;
    column.name = NameAt(file, at, level7 ? kLevel7NameSize : kXbaseNameSize);
    column.type = file[at + (level7 ? kLevel7TypeAt : kXbaseTypeAt)];
    column.length = Byte(file, at + (level7 ? kLevel7LengthAt : kXbaseLengthAt));
    column.decimals =
        static_cast<int>(Byte(file, at + (level7 ? kLevel7DecimalsAt : kXbaseDecimalsAt)));
    // Clipper and FoxPro keep the high byte of a wide text field's width in the decimals.
    if (!level7 && column.type == 'C') {
      column.length += static_cast<std::size_t>(column.decimals) * 256;
      column.decimals = 0;
    }
    column.offset = offset;
    if (column.length == 0) throw fail("el campo " + column.name + " tiene longitud 0");
    offset += column.length;
    layout.columns.push_back(std::move(column));
  }
  if (layout.columns.empty()) throw fail("no tiene campos");
  // offset began at 1 for the deletion flag, so fields of 10 and 4 bytes need a record length of
  // 15.
  if (offset != layout.recordLength)
    throw fail("la longitud de registro (" + IntToStr(layout.recordLength) +
               ") no coincide con la suma de los campos (" + IntToStr(offset) + ")");
  // At least one column of at least 1 byte makes recordLength 2 or more, so the division is
  // defined. Integer division drops the trailing end-of-file byte. Example: header 97, record 15,
  // file 128 gives 31 / 15 = 2.
  const std::size_t present = (file.size() - layout.headerLength) / layout.recordLength;
  if (layout.recordCount > present)
    throw fail("anuncia " + IntToStr(layout.recordCount) +
               " registros pero el archivo solo contiene " + IntToStr(present));
  return layout;
}

bool IsWritable(const Layout& layout) {
  if (layout.dialect != Dialect::Level7) return false;
  for (const Column& column : layout.columns)
    if (std::string_view("CIFL").find(column.type) == std::string_view::npos) return false;
  return true;
}

std::string BuildLevel7File(const std::vector<FieldDef>& fields, const std::string& table) {
  const auto fail = [&](const std::string& why) {
    return Error("No se puede crear la tabla " + table + ": " + why + ".");
  };
  if (fields.empty()) throw fail("no tiene campos");
  // One 48-byte descriptor per field follows the 68 fixed bytes, plus the terminator: 3 fields
  // give 68 + 144 + 1 = 213 bytes. More than 1363 fields exceed 0xFFFF.
  const std::size_t headerLength =
      kLevel7DescriptorStart + kLevel7DescriptorSize * fields.size() + 1;
  if (headerLength > kMaxHeaderLength) throw fail("tiene demasiados campos");

  // The header starts zeroed, so the record count, name padding and unused bytes are all 0.
  std::string file(headerLength, '\0');
  file[0] = static_cast<char>(kLevel7Version);
  StampToday(&file[kDateOffset]);
  file[kLanguageDriverOffset] = static_cast<char>(kWesternEuropeAnsiId);
  std::memcpy(&file[kLevel7LanguageNameOffset], kWesternEuropeAnsiName,
              std::strlen(kWesternEuropeAnsiName));

  std::set<std::string> names;
  std::size_t recordLength = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& field = fields[i];
    // A name must leave at least one zero byte in its 32-byte slot, so it has 1 to 31 characters.
    if (field.name.empty() || field.name.size() >= kLevel7NameSize)
      throw fail("el nombre de campo '" + field.name + "' debe tener de 1 a 31 caracteres");
    // Control characters, space and bytes 0x7F and above are refused.
    for (unsigned char c : field.name)
      if (c <= ' ' || c >= 0x7F)
        throw fail("el nombre de campo '" + field.name + "' tiene caracteres no válidos"_cp1252);
    // Duplicates are checked on the upper-cased name, so "Name" and "NAME" clash.
    if (!names.insert(UpperAscii(field.name)).second)
      throw fail("el campo " + field.name + " está repetido"_cp1252);

    // Only Character uses the caller's width; the other types ignore field.width and take fixed
    // sizes.
    char type = 'C';
    int length = field.width;
    int decimals = 0;
    switch (field.type) {
      case FieldType::Character:
        if (length < 1 || length > kMaxCharacterWidth)
          throw fail("el campo " + field.name + " tiene una anchura no válida ("_cp1252 +
                     IntToStr(length) + ")");
        break;
      case FieldType::Integer:
        type = 'I';
        length = kIntegerWidth;
        break;
      case FieldType::Float:
        type = 'F';
        length = kFloatWidth;
        decimals = kFloatDecimals;
        break;
      case FieldType::Logical:
        type = 'L';
        length = kLogicalWidth;
        break;
    }
    const std::size_t at = kLevel7DescriptorStart + kLevel7DescriptorSize * i;
    std::memcpy(&file[at], field.name.data(), field.name.size());
    file[at + kLevel7TypeAt] = type;
    file[at + kLevel7LengthAt] = static_cast<char>(length);
    file[at + kLevel7DecimalsAt] = static_cast<char>(decimals);
    // Example: C 30, I, F and L give 1 + 30 + 4 + 20 + 1 = 56 bytes.
    recordLength += static_cast<std::size_t>(length);
  }
  if (recordLength > kMaxRecordLength) throw fail("los registros serían demasiado largos"_cp1252);
  PutLe16(file, kHeaderLengthOffset, static_cast<unsigned>(headerLength));
  PutLe16(file, kRecordLengthOffset, static_cast<unsigned>(recordLength));
  file[headerLength - 1] = kTerminator;
  // No records follow, so the end-of-file mark comes right after the header.
  file += kEndOfFile;
  return file;
}

void StampToday(char* date3) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year already counts years from 1900, as the header does, and is clamped to one byte, 0 to
  // 255.
  const int years = local.tm_year < 0 ? 0 : (local.tm_year > 255 ? 255 : local.tm_year);
  date3[0] = static_cast<char>(years);
  // tm_mon counts from 0, while the header's month counts from 1.
  date3[1] = static_cast<char>(local.tm_mon + 1);
  date3[2] = static_cast<char>(local.tm_mday);
}

}  // namespace tz::dbf
