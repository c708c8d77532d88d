/*
 * Builds a whole dBase III table in memory and then writes it in one go. WriteDbase3 first checks
 * every field definition and sums the widths into the record length. Header then lays out the
 * fixed part and one descriptor per field. Each row follows as a flag byte plus fixed-width
 * values, and a single end-of-file byte closes the data. The bytes go to a ".tmp" file beside the
 * target, which is renamed over it only after a clean write.
 */
#include "tools/lib/Dbase3Writer.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <system_error>

#include "dbf/DbfFormat.h"
#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "os/PathText.h"

namespace fs = std::filesystem;

namespace tz::tools {
namespace {

// Stores `value` least significant byte first. Bytes above `bytes` are dropped, so 0x00012345 with
// bytes=2 stores 45 23.
void PutLe(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool IsInteger(const std::string& text) {
  // A lone "-" is not taken as a sign, so it fails the digit test. "" returns false at once, "-07"
  // passes and "+7" fails.
  std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

std::string Header(const std::vector<Dbase3Field>& fields, std::size_t rowCount, int recordLength) {
  // One fixed descriptor per field plus a terminator byte. With two fields this is
  // kXbaseDescriptorStart + 2 * kXbaseDescriptorSize + 1.
  const std::size_t headerLength =
      dbf::kXbaseDescriptorStart + dbf::kXbaseDescriptorSize * fields.size() + 1;
  std::string header(headerLength, '\0');
  header[dbf::kVersionOffset] = static_cast<char>(dbf::kDbase3Version);
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts years since 1900 and tm_mon starts at 0, hence the +1 for the month.
  header[dbf::kDateOffset] = static_cast<char>(local.tm_year % 256);
  header[dbf::kDateOffset + 1] = static_cast<char>(local.tm_mon + 1);
  header[dbf::kDateOffset + 2] = static_cast<char>(local.tm_mday);
  PutLe(header, dbf::kCountOffset, static_cast<std::uint32_t>(rowCount), 4);
  PutLe(header, dbf::kHeaderLengthOffset, static_cast<std::uint32_t>(headerLength), 2);
  PutLe(header, dbf::kRecordLengthOffset, static_cast<std::uint32_t>(recordLength), 2);
  header[dbf::kLanguageDriverOffset] = static_cast<char>(dbf::kDbase3WindowsAnsiId);
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::size_t at = dbf::kXbaseDescriptorStart + dbf::kXbaseDescriptorSize * f;
    // The header starts as zeros, so a short name stays zero-padded. Names are kept below
    // kXbaseNameSize, so at least one zero follows each name.
    header.replace(at, fields[f].name.size(), fields[f].name);
    header[at + dbf::kXbaseTypeAt] = fields[f].type;
    header[at + dbf::kXbaseLengthAt] = static_cast<char>(fields[f].width);
  }
  header[headerLength - 1] = dbf::kTerminator;
  return header;
}

}  // namespace

void WriteDbase3(const fs::path& file, const std::vector<Dbase3Field>& fields,
                 const std::vector<std::vector<std::string>>& rows) {
  const std::string where = "la tabla " + PathText(file);
  // The 1 is the flag byte that starts every record, so fields C10 and N4 give a record length of
  // 15.
  int recordLength = 1;
  for (const Dbase3Field& field : fields) {
    if (field.name.empty() || field.name.size() >= dbf::kXbaseNameSize ||
        (field.type != 'C' && field.type != 'N') || field.width < 1 ||
        field.width > dbf::kMaxCharacterWidth)
      throw Error("Definición no válida del campo '"_cp1252 + field.name + "' de " + where + ".");
    recordLength += field.width;
  }

  std::string bytes = Header(fields, rows.size(), recordLength);
  bytes.reserve(bytes.size() + rows.size() * static_cast<std::size_t>(recordLength) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    if (row.size() != fields.size())
      throw Error("La fila " + IntToStr(static_cast<long long>(r + 1)) + " de " + where +
                  " tiene " + IntToStr(static_cast<long long>(row.size())) +
                  " valores y la tabla " + IntToStr(static_cast<long long>(fields.size())) +
                  " campos.");
    bytes += dbf::kLiveFlag;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const Dbase3Field& field = fields[f];
      const auto width = static_cast<std::size_t>(field.width);
      if (field.type == 'C') {
        // Character values are cut to the width and padded on the right: "Pla" in a C5 field
        // becomes "Pla  ".
        const std::string value = row[f].substr(0, width);
        bytes += value;
        bytes.append(width - value.size(), ' ');
      } else {
        if (!IsInteger(row[f]) || row[f].size() > width)
          throw Error("El valor '" + row[f] + "' no cabe en el campo numérico "_cp1252 +
                      field.name + " (" + IntToStr(field.width) + ") de " + where + ".");
        // Numbers are right-aligned: "42" in an N4 field becomes "  42".
        bytes.append(width - row[f].size(), ' ');
        bytes += row[f];
      }
    }
  }
  bytes += dbf::kEndOfFile;

  fs::path temporary = file;
  temporary += ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  std::error_code ec;
  // Renaming only after a clean close keeps a half-written file from replacing the target. On any
  // failure the temporary file is removed, ignoring errors, before throwing.
  if (out) fs::rename(temporary, file, ec);
  if (!out || ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw Error("No se puede escribir " + where + ".");
  }
}

}  // namespace tz::tools
