// The table engine's file format: the bytes it writes, the dialects it reads,
// and its answer to damaged files.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>

#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using test::TempDir;

// Returns the byte at i as 0 to 255; going through unsigned char keeps bytes above 0x7F from
// sign-extending where char is signed.
unsigned At(const std::string& bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}
// Reads a little-endian 16-bit value, low byte first: bytes 0xA5 0x00 give 165.
unsigned Le16(const std::string& b, std::size_t i) { return At(b, i) | At(b, i + 1) << 8; }

// Writes v low byte first; only its low 16 bits land in the two bytes, so 69 becomes 0x45 0x00.
void PutLe16(std::string& b, std::size_t i, unsigned v) {
  b[i] = static_cast<char>(v & 0xFF);
  b[i + 1] = static_cast<char>(v >> 8);
}
// Writes v as four bytes, low byte first; 0xFFFFFFFF gives four 0xFF bytes.
void PutLe32(std::string& b, std::size_t i, std::uint32_t v) {
  for (int k = 0; k < 4; ++k)
    b[i + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// Builds a byte string from the listed values, each cut to one char, for writing exact record
// bytes.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string s;
  for (unsigned v : values) s += static_cast<char>(v);
  return s;
}

// A table file in any dialect, written field by field from the published layouts.
struct RawField {
  std::string name;
  char type;
  // Width of the field in the record, in bytes.
  int length;
  int decimals = 0;
};

// Lays out a whole file image. Versions whose low three bits are 4, other than 0x34, get the
// 68-byte fixed header and 48-byte descriptors; the rest get 32 and 32. Versions 0x30 to 0x32 add
// 263 zero bytes after the terminator, and extraHeader adds more zero bytes at the end of the
// header. For 0x04 with two fields the header is 68 + 96 + 1 = 165 bytes.
std::string RawTable(unsigned version, const std::vector<RawField>& fields,
                     const std::vector<std::string>& records, std::size_t extraHeader = 0) {
  const bool level7 = (version & 7) == 4 && version != 0x34;
  const bool foxPro = version == 0x30 || version == 0x31 || version == 0x32;
  const std::size_t start = level7 ? 68 : 32;
  const std::size_t size = level7 ? 48 : 32;
  std::string header(start + size * fields.size() + 1 + (foxPro ? 263 : 0) + extraHeader, '\0');
  header[0] = static_cast<char>(version);
  // Bytes 1 to 3 hold a fixed date so fixtures stay byte-for-byte the same on every run.
  header[1] = 124;
  header[2] = 1;
  header[3] = 2;
  PutLe32(header, 4, static_cast<std::uint32_t>(records.size()));
  // The stored header length counts the terminator and any added bytes, so records start right
  // after them.
  PutLe16(header, 8, static_cast<unsigned>(header.size()));
  // Starts at 1 for the deletion flag byte that begins every record.
  std::size_t recordLength = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t at = start + size * i;
    // The header is zero-filled, so names shorter than their slot stay NUL-padded.
    header.replace(at, fields[i].name.size(), fields[i].name);
    // Type, length and decimals sit at descriptor offsets 32, 33 and 34 in the level-7 layout and
    // at 11, 16 and 17 in the older one.
    header[at + (level7 ? 32 : 11)] = fields[i].type;
    header[at + (level7 ? 33 : 16)] = static_cast<char>(fields[i].length);
    header[at + (level7 ? 34 : 17)] = static_cast<char>(fields[i].decimals);
    recordLength += static_cast<std::size_t>(fields[i].length);
  }
  PutLe16(header, 10, static_cast<unsigned>(recordLength));
  header[start + size * fields.size()] = 0x0D;
  std::string file = header;
  for (const std::string& r : records) {
    // A fixture record of the wrong size would shift every later row, so it is flagged here
    // instead of showing up as a confusing read failure.
    EXPECT_EQ(r.size(), recordLength) << "fixture record";
    file += r;
  }
  // Ends the file with the 0x1A end-of-file mark.
  return file + '\x1A';
}

// Left-justifies text in width, padding with spaces or cutting it short.
std::string Pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Right-justifies text with leading spaces; text must be no wider than width.
std::string Right(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

// Emits the raw bytes of a 4- or 8-byte value low byte first. bit_cast needs equal sizes, so any
// other size does not compile; the int32 value 3 gives 03 00 00 00.
template <typename T>
std::string LittleEndian(T value) {
  std::string out;
  auto bits =
      std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8) out += static_cast<char>(bits & 0xFF);
  return out;
}

// Returns the message of an Error thrown by call, or the empty string when call returns normally;
// other exception types pass through.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// --- what we write ---------------------------------------------------------

TEST(DbfFormat, CreateWritesALevel7Header) {
  TempDir dir;
  // Integer, Float and Logical fields are given length 0 here; the descriptors checked below show
  // that the engine picks their widths itself.
  DbfTable::Create(dir / "H.DBF", {{"ABREV_ITACA", FieldType::Character, 10},
                                   {"SESION_ORDEN", FieldType::Integer, 0},
                                   {"HORAS", FieldType::Float, 0},
                                   {"ESTAREA", FieldType::Logical, 0}});
  const std::string b = test::ReadFile(dir / "H.DBF");
  // 68 fixed bytes, four 48-byte descriptors and the terminator: 261 bytes.
  const std::size_t headerLength = 68 + 4 * 48 + 1;
  // A new table holds no records, only the header and the end-of-file mark.
  ASSERT_EQ(b.size(), headerLength + 1);
  EXPECT_EQ(At(b, 0), 0x04u);
  EXPECT_GE(At(b, 1), 124u);  // years since 1900
  EXPECT_EQ(b.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(Le16(b, 8), headerLength);
  // Deletion flag plus widths 10, 4, 20 and 1, which is 36.
  EXPECT_EQ(Le16(b, 10), 1u + 10 + 4 + 20 + 1);
  EXPECT_EQ(At(b, 28), 0u);     // no production index
  EXPECT_EQ(At(b, 29), 0x58u);  // Windows-1252
  // The 32 bytes after the fixed fields hold the driver name, NUL-padded.
  EXPECT_EQ(b.substr(32, 32), std::string("DBWINWE0") + std::string(24, '\0'));
  struct Descriptor {
    std::string name;
    char type;
    unsigned length, decimals;
  };
  const std::vector<Descriptor> expected = {{"ABREV_ITACA", 'C', 10, 0},
                                            {"SESION_ORDEN", 'I', 4, 0},
                                            {"HORAS", 'F', 20, 4},
                                            {"ESTAREA", 'L', 1, 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::size_t at = 68 + 48 * i;
    EXPECT_EQ(b.substr(at, 32), expected[i].name + std::string(32 - expected[i].name.size(), '\0'));
    EXPECT_EQ(b[at + 32], expected[i].type);
    EXPECT_EQ(At(b, at + 33), expected[i].length);
    EXPECT_EQ(At(b, at + 34), expected[i].decimals);
    EXPECT_EQ(b.substr(at + 35, 13), std::string(13, '\0'));
  }
  EXPECT_EQ(At(b, headerLength - 1), 0x0Du);
  EXPECT_EQ(At(b, headerLength), 0x1Au);
}

TEST(DbfFormat, RecordsHoldThePhysicalEncodings) {
  TempDir dir;
  const auto file = dir / "R.DBF";
  DbfTable::Create(file, {{"C", FieldType::Character, 4},
                          {"I", FieldType::Integer, 0},
                          {"F", FieldType::Float, 0},
                          {"L", FieldType::Logical, 0}});
  DbfTable t;
  t.Open(file, OpenMode::Shared);
  struct Row {
    long long i;
    double f;
    bool l;
    std::string bytes;
  };
  // Each record is the flag byte, "ab" padded to 4, the integer as big-endian bytes with the sign
  // bit flipped (1 gives 80 00 00 01, -1 gives 7F FF FF FF, 256 gives 80 00 01 00), the float
  // right-justified in 20 with 4 decimals (0.00004 rounds to 0.0000), then T or F.
  const std::vector<Row> rows = {
      {1, 3.5, true, " ab  " + Bytes({0x80, 0, 0, 1}) + Right("3.5000", 20) + "T"},
      {-1, -12, false, " ab  " + Bytes({0x7F, 0xFF, 0xFF, 0xFF}) + Right("-12.0000", 20) + "F"},
      {0, 0.00004, true, " ab  " + Bytes({0x80, 0, 0, 0}) + Right("0.0000", 20) + "T"},
      {256, 1234567.89, true, " ab  " + Bytes({0x80, 0, 1, 0}) + Right("1234567.8900", 20) + "T"},
  };
  for (const Row& r : rows) {
    t.Append();
    t.SetText("C", "ab");
    t.SetInt("I", r.i);
    t.SetFloat("F", r.f);
    t.SetBool("L", r.l);
    t.Post();
  }
  // A posted row with no values set: the text, float and logical bytes stay spaces and the integer
  // stays four NULs, as checked below.
  t.Append();
  t.Post();
  t.Close();
  const std::string b = test::ReadFile(file);
  // Record length is 1 + 4 + 4 + 20 + 1 = 30.
  const std::size_t header = 68 + 4 * 48 + 1, length = 30;
  ASSERT_EQ(b.size(), header + 5 * length + 1);
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(b.substr(header + k * length, length), rows[k].bytes) << k;
  EXPECT_EQ(b.substr(header + 4 * length, length),
            std::string(5, ' ') + std::string(4, '\0') + std::string(21, ' '));
  // The record count at byte 4 includes the blank fifth row.
  EXPECT_EQ(At(b, 4), 5u);
  EXPECT_EQ(b.back(), '\x1A');
}

TEST(DbfFormat, FloatTooWideForItsFieldFails) {
  TempDir dir;
  DbfTable::Create(dir / "W.DBF", {{"F", FieldType::Float, 0}});
  DbfTable t;
  t.Open(dir / "W.DBF", OpenMode::Shared);
  t.Append();
  // 15 digits plus ".0000" fill the 20-byte field exactly; one more digit needs 21 bytes and is
  // refused, and so is NaN.
  t.SetFloat("F", 999999999999999.0);  // 15 digits + ".0000" = 20
  EXPECT_THROW(t.SetFloat("F", 9999999999999999.0), Error);
  EXPECT_THROW(t.SetFloat("F", std::numeric_limits<double>::quiet_NaN()), Error);
}

// --- what we read ------------------------------------------------------------

TEST(DbfRead, DBaseIIITableWithDeletedRows) {
  const std::vector<RawField> fields = {
      {"NAME", 'C', 6}, {"N", 'N', 5}, {"R", 'N', 8, 2}, {"D", 'D', 8}, {"OK", 'L', 1}};
  // The second record carries the '*' deletion flag; the third has blank numeric and date fields
  // and '?' as its logical value.
  const std::string bytes =
      RawTable(0x03, fields,
               {" " + Pad("Peña"_cp1252, 6) + Right("12", 5) + Right("-3.50", 8) + "20240131" + "Y",
                "*" + Pad("gone", 6) + Right("99", 5) + Right("1.00", 8) + "20240101" + "T",
                " " + Pad("x", 6) + std::string(5 + 8 + 8, ' ') + "?"});
  DbfTable t;
  t.OpenBytes(bytes, "III.DBF");
  // The deleted record is not counted.
  EXPECT_EQ(t.RowCount(), 2);
  t.First();
  EXPECT_EQ(t.GetText("NAME"), "Peña"_cp1252);
  EXPECT_EQ(t.GetText("N"), "12");
  EXPECT_EQ(t.GetInt("N"), 12);
  // Numbers read back without trailing zeros, so the stored "-3.50" gives "-3.5".
  EXPECT_EQ(t.GetText("R"), "-3.5");
  EXPECT_EQ(t.GetText("D"), "20240131");
  EXPECT_TRUE(t.GetBool("OK"));
  // A stored 'Y' reads as true and as the text "T".
  EXPECT_EQ(t.GetText("OK"), "T");
  t.Next();
  // Next skips the deleted record 2.
  EXPECT_EQ(t.RecNo(), 3);
  // Blank numbers read as empty text and as 0, and '?' reads as empty text.
  EXPECT_EQ(t.GetText("N"), "");
  EXPECT_EQ(t.GetInt("N"), 0);
  EXPECT_EQ(t.GetText("OK"), "");
  t.Next();
  EXPECT_TRUE(t.Eof());
}

TEST(DbfRead, DBaseIVTableWithProductionIndexFlag) {
  // Version 0x8B uses the 32-byte layout; setting byte 28 marks a production index, which must not
  // stop the read.
  std::string bytes = RawTable(0x8B, {{"ASIG", 'C', 4}}, {" MAT "});
  bytes[28] = 1;
  DbfTable t;
  t.OpenBytes(bytes, "IV.DBF");
  t.First();
  EXPECT_EQ(t.GetText("ASIG"), "MAT");
}

TEST(DbfRead, VisualFoxProBinaryNumbersAreLittleEndian) {
  const std::vector<RawField> fields = {
      {"DIA", 'I', 4}, {"PESO", 'B', 8}, {"PRECIO", 'Y', 8}, {"AULA", 'C', 3}};
  // A record holds the flag byte, a 4-byte integer, an 8-byte double and an 8-byte currency value,
  // all little-endian, then 3 characters.
  const auto record = [](std::int32_t dia, double peso, std::int64_t precio,
                         const std::string& aula) {
    return " " + LittleEndian(dia) + LittleEndian(peso) + LittleEndian(precio) + Pad(aula, 3);
  };
  // Version 0x30 also gets the 263-byte block after the terminator; the third record swaps its
  // leading space for the '*' deletion flag.
  const std::string bytes = RawTable(0x30, fields,
                                     {record(3, 2.5, 125000, "A1"), record(-70000, -0.125, -5, ""),
                                      "*" + record(9, 0, 0, "X").substr(1)});
  DbfTable t;
  t.OpenBytes(bytes, "SOLUC.DBF");
  EXPECT_EQ(t.RowCount(), 2);
  t.First();
  EXPECT_EQ(t.GetInt("DIA"), 3);
  EXPECT_EQ(t.GetText("DIA"), "3");
  EXPECT_EQ(t.GetText("PESO"), "2.5");
  // Currency values are stored times 10000, so 125000 reads as "12.5" and -5 as "-0.0005".
  EXPECT_EQ(t.GetText("PRECIO"), "12.5");
  EXPECT_EQ(t.GetText("AULA"), "A1");
  t.Next();
  EXPECT_EQ(t.GetInt("DIA"), -70000);
  EXPECT_DOUBLE_EQ(t.GetFloat("PESO"), -0.125);
  EXPECT_EQ(t.GetText("PRECIO"), "-0.0005");
  t.Next();
  EXPECT_TRUE(t.Eof());
}

TEST(DbfRead, Level7DoublesAutoIncrementsAndAPropertiesBlock) {
  // Encodes a double so that bytes compare in numeric order: positives get the sign bit set,
  // negatives have every bit inverted, then the bytes go out big-endian. 2.75 has bits
  // 0x4006000000000000 and becomes C0 06 00 00 00 00 00 00.
  const auto o = [](double v) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    bits = (bits >> 63) ? ~bits : bits | (1ull << 63);
    std::string out;
    for (int i = 7; i >= 0; --i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
  };
  // The '+' field uses the same sign-flipped big-endian layout as the integer; the third row's
  // eight NUL bytes read as an empty double.
  std::string bytes =
      RawTable(0x04, {{"ID", '+', 4}, {"V", 'O', 8}},
               {" " + Bytes({0x80, 0, 0, 1}) + o(2.75), " " + Bytes({0x80, 0, 0, 2}) + o(-1e6),
                " " + Bytes({0x80, 0, 0, 3}) + std::string(8, '\0')},
               /*extraHeader=*/40);
  // Byte 68 + 40 is offset 40 inside the first descriptor, the one for ID.
  PutLe32(bytes, 68 + 40, 4);  // next autoincrement value
  TempDir dir;
  test::WriteFile(dir / "S.DBF", bytes);
  DbfTable t;
  // Written to disk and opened through Open, so the file-reading path sees the added header bytes
  // too.
  t.Open(dir / "S.DBF", OpenMode::Shared);
  std::vector<std::string> seen;
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.GetText("ID") + "=" + t.GetText("V"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1=2.75", "2=-1000000", "3="}));
  // Locate matches the decoded value text, so "2" finds the second row.
  ASSERT_TRUE(t.Locate("ID", {"2"}));
  EXPECT_DOUBLE_EQ(t.GetFloat("V"), -1e6);
}

TEST(DbfRead, MissingEndOfFileMarkIsTolerated) {
  std::string bytes = RawTable(0x04, {{"A", 'C', 2}}, {" ab", " cd"});
  // Drops the trailing 0x1A.
  bytes.pop_back();
  DbfTable t;
  t.OpenBytes(bytes, "NOEOF.DBF");
  EXPECT_EQ(t.RowCount(), 2);
}

TEST(DbfRead, UnreadableTypeFailsOnlyWhenThatFieldIsUsed) {
  // 'M' is a type the reader cannot decode; the other field in the same record must still read.
  const std::string bytes =
      RawTable(0x03, {{"NOTES", 'M', 10}, {"ASIG", 'C', 3}}, {" 0000000001MAT"});
  DbfTable t;
  t.OpenBytes(bytes, "MEMO.DBF");
  t.First();
  EXPECT_EQ(t.GetText("ASIG"), "MAT");
  EXPECT_TRUE(t.Locate("ASIG", {"MAT"}));
  // Reading the field and using it in a combined Locate must fail, naming both the field and the
  // file.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { (void)t.GetText("NOTES"); }, [&] { (void)t.GetInt("NOTES"); },
           [&] {
             (void)t.Locate("ASIG;NOTES", {"MAT", ""});
           }}) {
    const std::string text = ErrorOf(call);
    EXPECT_NE(text.find("NOTES"), std::string::npos) << text;
    EXPECT_NE(text.find("MEMO.DBF"), std::string::npos) << text;
  }
  EXPECT_TRUE(t.Locate("ASIG", {"MAT"}));  // the failed lookup left nothing half built
}

TEST(DbfRead, InMemoryTablesAreReadOnly) {
  DbfTable t;
  // Tables opened from bytes have no file behind them, so every change is refused while reads keep
  // working.
  t.OpenBytes(RawTable(0x04, {{"A", 'C', 2}}, {" ab"}), "MEM.DBF");
  t.First();
  EXPECT_THROW(t.Append(), Error);
  EXPECT_THROW(t.Edit(), Error);
  EXPECT_THROW(t.Delete(), Error);
  EXPECT_THROW(t.Pack(), Error);
  EXPECT_EQ(t.GetText("A"), "ab");
}

// Tables the engine did not create are another program's: it reads them and
// refuses every change before a byte moves, even when opened exclusively.
TEST(DbfRead, TablesOfOtherKindsAreReadOnly) {
  struct Case {
    const char* kind;
    std::string bytes;
  };
  // Dialect 0x03, dialect 0x30, and level-7 files holding '+' or 'O' fields must all be read yet
  // refused for changes.
  const Case cases[] = {
      {"dBase III", RawTable(0x03, {{"ASIG", 'C', 4}, {"HORA", 'N', 3}}, {" MAT   3"})},
      {"Visual FoxPro", RawTable(0x30, {{"ASIG", 'C', 4}, {"DIA", 'I', 4}},
                                 {" MAT " + LittleEndian(std::int32_t{2})})},
      {"level 7 with an autoincrement",
       RawTable(0x04, {{"ASIG", 'C', 4}, {"ID", '+', 4}}, {" MAT " + Bytes({0x80, 0, 0, 1})})},
      {"level 7 with a double",
       RawTable(0x04, {{"ASIG", 'C', 4}, {"V", 'O', 8}}, {" MAT " + std::string(8, '\0')})},
  };
  for (const Case& c : cases) {
    TempDir dir;
    test::WriteFile(dir / "T.DBF", c.bytes);
    DbfTable t;
    t.Open(dir / "T.DBF", OpenMode::Exclusive);
    t.First();
    EXPECT_EQ(t.GetText("ASIG"), "MAT") << c.kind;
    const std::string refused = ErrorOf([&] { t.Append(); });
    EXPECT_NE(refused.find("T.DBF"), std::string::npos) << c.kind << ": " << refused;
    // Besides the file name, the refusal carries this fixed wording.
    EXPECT_NE(refused.find("solo se lee"), std::string::npos) << c.kind << ": " << refused;
    EXPECT_THROW(t.Edit(), Error) << c.kind;
    EXPECT_THROW(t.SetText("ASIG", "LEN"), Error) << c.kind;
    EXPECT_THROW(t.Delete(), Error) << c.kind;
    EXPECT_THROW(t.Pack(), Error) << c.kind;
    t.Close();
    // Comparing the bytes after Close shows that nothing, not even closing, wrote to the file.
    EXPECT_EQ(test::ReadFile(dir / "T.DBF"), c.bytes) << c.kind;
  }
}

// --- damaged files -------------------------------------------------------------

TEST(DbfCorrupt, DamagedHeadersGiveAnErrorNamingTheFile) {
  // Level-7 table with record length 1 + 2 + 4 = 7; the file is 165 + 2 * 7 + 1 = 180 bytes.
  const std::string good = RawTable(0x04, {{"A", 'C', 2}, {"B", 'I', 4}},
                                    {" ab" + std::string(4, '\0'), " cd" + std::string(4, '\0')});
  const std::size_t headerLength = 68 + 2 * 48 + 1;
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // Each case breaks one rule. A record length of 8 or 3 no longer matches the fields' sum of 7;
  // three records need 165 + 21 bytes, past the file's 180; a header length of 136 cuts the second
  // descriptor; zero fields and a zero-width field are rejected even though their lengths add up.
  const std::vector<Case> cases = {
      {"empty file", [](std::string& b) { b.clear(); }},
      {"cut inside the header", [](std::string& b) { b.resize(40); }},
      {"cut inside the descriptors", [](std::string& b) { b.resize(100); }},
      {"unknown version", [](std::string& b) { b[0] = 0x01; }},
      {"header length too small", [](std::string& b) { PutLe16(b, 8, 20); }},
      {"header length past the end", [](std::string& b) { PutLe16(b, 8, 60000); }},
      {"record length too long", [](std::string& b) { PutLe16(b, 10, 8); }},
      {"record length too short", [](std::string& b) { PutLe16(b, 10, 3); }},
      {"record count past the end", [](std::string& b) { PutLe32(b, 4, 3); }},
      {"huge record count", [](std::string& b) { PutLe32(b, 4, 0xFFFFFFFF); }},
      {"last record cut", [&](std::string& b) { b.resize(headerLength + 7 + 3); }},
      {"no terminator", [&](std::string& b) { b[headerLength - 1] = 'X'; }},
      {"descriptor past the header", [&](std::string& b) { PutLe16(b, 8, 68 + 48 + 20); }},
      {"zero fields",
       [](std::string& b) {
         b[68] = 0x0D;
         PutLe16(b, 8, 69);
         PutLe16(b, 10, 1);
       }},
      {"zero-length field",
       [](std::string& b) {
         b[68 + 33] = 0;
         PutLe16(b, 10, 5);
       }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    DbfTable t;
    const std::string text = ErrorOf([&] { t.OpenBytes(bytes, "ROTA.DBF"); });
    EXPECT_NE(text.find("ROTA.DBF"), std::string::npos) << c.what << ": " << text;
    // A failed open must leave the table closed.
    EXPECT_FALSE(t.IsOpen()) << c.what;
  }
}

TEST(DbfCorrupt, DamagedFileOnDiskIsReportedAndReleased) {
  TempDir dir;
  // Ten bytes cannot hold even the fixed header.
  test::WriteFile(dir / "BAD.DBF", std::string(10, 'x'));
  DbfTable t;
  EXPECT_NE(ErrorOf([&] { t.Open(dir / "BAD.DBF", OpenMode::Exclusive); }).find("BAD.DBF"),
            std::string::npos);
  DbfTable other;  // the failed open holds no lock
  EXPECT_NE(ErrorOf([&] { other.Open(dir / "BAD.DBF", OpenMode::Exclusive); }), "");
  // A missing file is also reported by name.
  EXPECT_NE(ErrorOf([&] { other.Open(dir / "MISSING.DBF", OpenMode::Shared); }).find("MISSING.DBF"),
            std::string::npos);
}

// Random damage never crashes: either an Error, or a table whose every field reads or fails
// cleanly.
TEST(DbfCorrupt, RandomDamageNeverCrashes) {
  const std::string good = RawTable(
      0x04, {{"A", 'C', 3}, {"B", 'I', 4}, {"C", 'F', 20, 4}, {"D", 'L', 1}, {"E", 'O', 8}},
      {" abc" + std::string(4, '\0') + std::string(20, ' ') + "T" + std::string(8, '\0')});
  // Sources in three dialects so the damage reaches each reader.
  const std::vector<std::string> sources = {
      good, RawTable(0x30, {{"X", 'I', 4}, {"Y", 'B', 8}}, {" " + std::string(12, '\1')}),
      RawTable(0x03, {{"N", 'N', 5, 2}}, {" " + Right("1.25", 5)})};
  // The fixed seed makes every run apply the same damage.
  std::mt19937 random(12345);
  int opened = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = sources[static_cast<std::size_t>(round) % sources.size()];
    // One to four edits per round; one in five cuts the file to a random length, which may be
    // zero, and the rest overwrite a random byte.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      if (random() % 5 == 0)
        bytes.resize(random() % (bytes.size() + 1));
      else if (!bytes.empty())
        bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
    }
    DbfTable t;
    try {
      t.OpenBytes(bytes, "FUZZ.DBF");
    } catch (const Error&) {
      continue;
    }
    ++opened;
    for (t.First(); !t.Eof(); t.Next())
      for (const std::string& field : t.FieldNames()) {
        // Field errors are expected and swallowed; only a crash or a non-Error exception fails the
        // test.
        try {
          (void)t.GetText(field);
          (void)t.GetFloat(field);
        } catch (const Error&) {
        }
      }
  }
  // Some damaged files must still open, so the field reads above are actually exercised.
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace tz
