// DbfValue: reading and writing one field's bytes inside a record.
//
// Each physical type is mapped to one storage (text, numeric text, binary
// integer, binary double, currency, logical); a type none of them covers is
// "unreadable" and every access to it throws. Writes go only to what the
// engine creates: level 7 text, numeric text, binary integer and logical. Conversions follow the
// table engine's rules: numbers read from text fields use StrToInt / plain decimal notation, blank
// numbers read as 0, text is cut to the field's width. Text is read in the table's code page and
// handed out as Windows-1252. Every failure throws tz::Error naming the table and the field.
#pragma once

#include <string>
#include <string_view>

#include "text/CodePage.h"
#include "dbf/DbfLayout.h"

namespace tz::dbf {

struct FieldRef {
  const Column& column;
  Dialect dialect;
  const std::string& table;                             // as it appears in messages
  TableCodePage codePage = TableCodePage::Windows1252;  // of text read; writes are Windows-1252
};

// The bytes a field holds in a row that was appended and never written.
void WriteBlank(const FieldRef& field, char* bytes);
bool IsBlank(const FieldRef& field, const char* bytes);

std::string ReadText(const FieldRef& field, const char* bytes);
// The text of a text field as a view into `bytes` (trailing blanks dropped),
// without copying. False for any other storage: read those with ReadText.
bool TextView(const FieldRef& field, const char* bytes, std::string_view& text);
long long ReadInt(const FieldRef& field, const char* bytes);
double ReadFloat(const FieldRef& field, const char* bytes);
bool ReadBool(const FieldRef& field, const char* bytes);

void WriteText(const FieldRef& field, char* bytes, std::string_view value);
void WriteInt(const FieldRef& field, char* bytes, long long value);
void WriteFloat(const FieldRef& field, char* bytes, double value);
void WriteBool(const FieldRef& field, char* bytes, bool value);

// Shortest plain decimal form of a number: "4", "3.5", "-12".
std::string NumberText(double value);

}  // namespace tz::dbf
