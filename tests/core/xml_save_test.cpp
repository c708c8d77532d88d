// Writing the ITACA document back: the encoding it was loaded in, everything
// outside the root unchanged, and the file replaced atomically.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "xml/XmlDocument.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::Utf8;
using test::WriteFile;

// Writes each 16-bit unit as two bytes, the high byte first when bigEndian, and adds no byte order
// mark. For example, u'é' (0x00E9) becomes E9 00 in little endian.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string out;
  for (const char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// Runs a command and returns its exit status and standard output.
int RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t n;
  std::string text;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = ::pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The header and records that the export writes, with text that not every
// encoding can carry (en dash, euro sign, í).
void ReplaceRoot(XmlDocument& doc) {
  // Only the root is replaced, so the prolog and epilog of a loaded document stay as they were.
  // Attributes are set in the order they are expected back, and an empty value must still be
  // written as aula="".
  doc.RemoveDocumentElement();
  XmlElement root = doc.AppendDocumentElement("centro");
  root.SetAttribute("codigo", "46");
  root.SetAttribute("denominacion", "Institut – Algemesí €"_cp1252);
  XmlElement sessions = root.AppendElement("horarios_grupo");
  XmlElement session = sessions.AppendElement("horario_grupo");
  session.SetAttribute("plantilla", "P1");
  session.SetAttribute("dia_semana", "L");
  session.SetAttribute("aula", "");
  root.AppendElement("horarios_ocupaciones");
}

struct EncodingCase {
  const char* name;
  std::string prolog;   // bytes before the root, expected back unchanged
  std::string root;     // the loaded root, whose "nombre" reads "Aula Música"
  std::string epilog;   // bytes after the root, expected back unchanged
  std::string newRoot;  // the root that ReplaceRoot writes, in this encoding
};

// For each encoding, the prolog and epilog must come back byte for byte, and newRoot is the new
// root in that encoding. Characters the encoding cannot carry become numeric references:
// ISO-8859-1 escapes the dash and the euro sign but keeps í, and US-ASCII escapes í as well.
std::vector<EncodingCase> EncodingCases() {
  // A DOCTYPE that declares no entities, so the loader accepts it.
  const std::string doctype = "<!DOCTYPE centro [ <!ELEMENT centro ANY> ]>\r\n";
  const std::string loadedRoot =
      "<centro codigo=\"46\" version=\"1.0\">\n  <aulas><aula nombre=\"Aula "
      "Música\"/></aulas>\n</centro>"_cp1252;
  const std::u16string loadedRoot16 =
      u"<centro codigo=\"46\" version=\"1.0\">\n  <aulas><aula nombre=\"Aula "
      u"Música\"/></aulas>\n</centro>";
  const std::u16string newRoot16 =
      u"<centro codigo=\"46\" denominacion=\"Institut – Algemesí €\"><horarios_grupo>"
      u"<horario_grupo plantilla=\"P1\" dia_semana=\"L\" "
      u"aula=\"\"/></horarios_grupo><horarios_ocupaciones/></centro>";
  // Builds the expected new root around the denomination bytes already encoded for the case.
  auto newRoot = [](const std::string& denomination) {
    return "<centro codigo=\"46\" denominacion=\"" + denomination +
           "\"><horarios_grupo><horario_grupo plantilla=\"P1\" dia_semana=\"L\" aula=\"\"/>"
           "</horarios_grupo><horarios_ocupaciones/></centro>";
  };
  // The declaration text without a byte order mark; each UTF-16 case prepends its own mark.
  const std::u16string prolog16 =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<!-- Exportación ITACA -->\r\n";
  return {
      {"UTF-8",
       Utf8(u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- Exportación ITACA -->\r\n<?itaca "
            u8"v='2'?>\r\n") +
           doctype,
       Utf8(u8"<centro codigo=\"46\" version=\"1.0\">\n  <aulas><aula nombre=\"Aula "
            u8"Música\"/></aulas>\n</centro>"),
       "\r\n<!-- fin -->\r\n", newRoot(Utf8(u8"Institut – Algemesí €"))},
      {"UTF-8 with byte order mark",
       Utf8(u8"\uFEFF<?xml version=\"1.0\"?>\n<!-- Exportación -->\n"),
       Utf8(u8"<centro><aulas><aula nombre=\"Aula Música\"/></aulas></centro>"), "",
       newRoot(Utf8(u8"Institut – Algemesí €"))},
      {"no declaration", Utf8(u8"<!-- Exportación -->\n"),
       Utf8(u8"<centro><aulas><aula nombre=\"Aula Música\"/></aulas></centro>"), "\n",
       newRoot(Utf8(u8"Institut – Algemesí €"))},
      {"ISO-8859-1",
       "<?xml  version='1.0'   encoding='ISO-8859-1' ?>\r\n<!-- Exportación ITACA -->\r\n<?itaca "
       "v='2'?>\r\n"_cp1252 +
           doctype,
       loadedRoot, "\r\n<!-- fin -->", newRoot("Institut &#8211; Algemesí &#8364;"_cp1252)},
      {"windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<!-- Exportación € ITACA -->\n"_cp1252,
       loadedRoot, "<?fin?>", newRoot("Institut – Algemesí €"_cp1252)},
      // Runs of letters that widen to two and three bytes, and letters among the last bytes.
      {"windows-1252 letters to the end",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<!--‘’“”€…–—™šœžŸƒ¡¿ÀÿÑñ-->\n"_cp1252,
       loadedRoot, "\n<?fin ñ€?>"_cp1252, newRoot("Institut – Algemesí €"_cp1252)},
      // Markup around the root longer than the parser's in-place path keeps.
      {"long prolog and epilog",
       "<?xml version=\"1.0\"?>\n<!--" + std::string(70000, 'x') + "-->\n",
       Utf8(u8"<centro><aulas><aula nombre=\"Aula Música\"/></aulas></centro>"),
       "\n<!--" + std::string(70000, 'y') + "-->\n<?fin?>",
       newRoot(Utf8(u8"Institut – Algemesí €"))},
      {"only blanks after the root", "",
       Utf8(u8"<centro><aulas><aula nombre=\"Aula Música\"/></aulas></centro>"), "\r\n \t\n",
       newRoot(Utf8(u8"Institut – Algemesí €"))},
      {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n",
       "<centro><aulas><aula nombre=\"Aula M&#250;sica\"/></aulas></centro>", "",
       newRoot("Institut &#8211; Algemes&#237; &#8364;")},
      {"UTF-16 little endian", "\xFF\xFE" + Utf16(prolog16, false), Utf16(loadedRoot16, false),
       Utf16(u"\r\n<!-- fin -->", false), Utf16(newRoot16, false)},
      {"UTF-16 big endian", "\xFE\xFF" + Utf16(prolog16, true), Utf16(loadedRoot16, true), "",
       Utf16(newRoot16, true)},
  };
}

// Each case loads the document, checks the attribute reads as Windows-1252, replaces the root, and
// compares both the saved string and the saved file. It then checks the file with xmllint, loads
// it again and saves it again.
TEST(XmlSaveEncodings, RootIsReplacedAndEverythingElseKept) {
  test::TempDir dir;
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    ASSERT_NO_THROW(doc.LoadBytes(c.prolog + c.root + c.epilog, c.name));
    EXPECT_EQ(doc.SelectSingleNode("/centro/aulas/aula").Attribute("nombre"), "Aula Música"_cp1252);

    ReplaceRoot(doc);
    const std::string expected = c.prolog + c.newRoot + c.epilog;
    EXPECT_EQ(doc.SaveToString(), expected);

    const fs::path file = dir / "salida.xml";
    doc.Save(file);
    EXPECT_EQ(ReadFile(file), expected);

    // An independent reader agrees on well-formedness and on the text.
    std::string value;
    // xmllint must be on PATH. The path is wrapped in single quotes, so it must not contain one.
    EXPECT_EQ(RunCommand("xmllint --noout '" + file.string() + "' 2>&1", &value), 0) << value;
    EXPECT_EQ(RunCommand("xmllint --xpath 'string(/centro/@denominacion)' '" + file.string() + "'",
                         &value),
              0);
    // The trailing newline in xmllint's output is stripped before comparing.
    if (!value.empty() && value.back() == '\n') value.pop_back();
    // xmllint prints the value in UTF-8 whatever the file's encoding, so the expected value is the
    // UTF-8 text.
    EXPECT_EQ(value, Utf8(u8"Institut – Algemesí €"));

    XmlDocument again;
    ASSERT_NO_THROW(again.Load(file));
    EXPECT_EQ(again.DocumentElement().Attribute("denominacion"), "Institut – Algemesí €"_cp1252);
    EXPECT_EQ(again.CountNodes("/centro/horarios_grupo/horario_grupo"), 1u);
    EXPECT_EQ(again.CountNodes("/centro/aulas/aula"), 0u);
    // Saving the reloaded file gives the same bytes, so a load followed by a save leaves the
    // document unchanged.
    EXPECT_EQ(again.SaveToString(), expected);
  }
}

// With nothing loaded, the output has no declaration and is written in UTF-8.
TEST(XmlSaveEncodings, AFreshDocumentIsUtf8WithoutDeclaration) {
  XmlDocument doc;
  ReplaceRoot(doc);
  EXPECT_EQ(doc.SaveToString(),
            Utf8(u8"<centro codigo=\"46\" denominacion=\"Institut – Algemesí €\"><horarios_grupo>"
                 u8"<horario_grupo plantilla=\"P1\" dia_semana=\"L\" aula=\"\"/></horarios_grupo>"
                 u8"<horarios_ocupaciones/></centro>"));
}

// Setting an existing name keeps its first position and takes the new value. A second root is
// refused because one already exists.
TEST(XmlSaveAttributes, KeepTheOrderInWhichTheyWereSet) {
  XmlDocument doc;
  XmlElement root = doc.AppendDocumentElement("centro");
  root.SetAttribute("version", "1");
  root.SetAttribute("codigo", "46");
  root.SetAttribute("curso", "2024");
  root.SetAttribute("version", "2");  // replaced in place
  EXPECT_EQ(doc.SaveToString(), "<centro version=\"2\" codigo=\"46\" curso=\"2024\"/>");
  EXPECT_THROW(doc.AppendDocumentElement("centro"), Error);
}

// An element appended with its attributes is the one SetAttribute would build.
TEST(XmlSaveAttributes, AnElementAppendedWithItsAttributesMatchesOneSetByOne) {
  // A repeated name in the list keeps its first position and takes its last value, the same as
  // calling SetAttribute one by one. A control character in the list throws here as it does in
  // SetAttribute.
  XmlDocument doc;
  XmlElement root = doc.AppendDocumentElement("centro");
  root.AppendElement("aula", {{"version", "1"}, {"nombre", "Música"_cp1252}, {"version", "2"}});
  XmlElement bySetting = root.AppendElement("aula");
  bySetting.SetAttribute("version", "1");
  bySetting.SetAttribute("nombre", "Música"_cp1252);
  bySetting.SetAttribute("version", "2");
  EXPECT_EQ(doc.SaveToString(), Utf8(u8"<centro><aula version=\"2\" nombre=\"Música\"/>"
                                     u8"<aula version=\"2\" nombre=\"Música\"/></centro>"));
  EXPECT_THROW(root.AppendElement("aula", {{"nombre", "A\x01"}}), Error);
}

// Markup characters, both quote kinds, tab, newline, CR LF, a literal entity text, blanks, an
// empty value, high single bytes and the CDATA end must all survive a save and a load unchanged,
// and xmllint must accept the file.
TEST(XmlSaveAttributes, AwkwardValuesComeBackUnchanged) {
  const std::string values[] = {
      "a & b < c > d",
      "comillas \" y ' simples",
      "tab\there",
      "línea\nnueva"_cp1252,
      "retorno\r\nfin",
      "&amp; literal",
      "  blancos  ",
      "",
      "\x81\x8D\x8F\x90\x9D",
      "]]> fin",
  };
  test::TempDir dir;
  XmlDocument doc;
  XmlElement root = doc.AppendDocumentElement("centro");
  for (std::size_t i = 0; i < std::size(values); ++i)
    root.AppendElement("v").SetAttribute("valor", values[i]);
  doc.Save(dir / "v.xml");
  std::string lint;
  EXPECT_EQ(RunCommand("xmllint --noout '" + (dir / "v.xml").string() + "' 2>&1", &lint), 0)
      << lint;
  XmlDocument again;
  ASSERT_NO_THROW(again.Load(dir / "v.xml"));
  const std::vector<XmlElement> read = again.SelectNodes("/centro/v");
  ASSERT_EQ(read.size(), std::size(values));
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].Attribute("valor"), values[i]);
}

// Both \x01 and NUL are refused. The message quotes the attribute name and gives the element's
// path. The NUL string is built with an explicit length so that its third byte is kept.
TEST(XmlSaveAttributes, ControlCharactersXmlCannotCarryAreRefused) {
  XmlDocument doc;
  XmlElement root = doc.AppendDocumentElement("centro");
  XmlElement group = root.AppendElement("horario_grupo");
  try {
    group.SetAttribute("docente", std::string("12\x01"
                                              "34"));
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"docente\""), std::string::npos) << message;
    EXPECT_NE(message.find("/centro/horario_grupo"), std::string::npos) << message;
  }
  EXPECT_THROW(group.SetAttribute("aula", std::string("a\0b", 3)), Error);
}

// ---- atomic replacement --------------------------------------------------

std::vector<std::string> Names(const fs::path& folder) {
  // Sorted, so the comparisons do not depend on the order in which directory entries are listed.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// One static document, built on first use and shared by every test that calls this. ReplaceRoot
// runs only while the document has no root.
XmlDocument& SmallDocument() {
  static XmlDocument doc;
  if (doc.DocumentElement().IsNull()) ReplaceRoot(doc);
  return doc;
}

// The message must name the target as "No se puede guardar el documento" followed by its path in
// quotes.
void ExpectSaveFails(const fs::path& target, const char* name) {
  try {
    SmallDocument().Save(target);
    ADD_FAILURE() << name << ": no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("No se puede guardar el documento \"" + target.string() + "\""),
              std::string::npos)
        << name << ": " << message;
  }
}

// Save replaces the existing file, keeps its 0640 mode, and leaves no other file in the folder.
TEST(XmlSaveFile, ReplacesTheTargetAndKeepsItsPermissions) {
  test::TempDir dir;
  const fs::path target = dir / "ResultadoDivavahorario.xml";
  WriteFile(target, "viejo");
  ::chmod(target.c_str(), 0640);
  SmallDocument().Save(target);
  EXPECT_EQ(ReadFile(target), SmallDocument().SaveToString());
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"ResultadoDivavahorario.xml"});
}

// After each of the three failed saves, the folder's contents and names must be unchanged, so the
// old target survives and no partial file is left behind.
TEST(XmlSaveFile, FailureLeavesTargetAndFolderAsTheyWere) {
  test::TempDir dir;
  const fs::path target = dir / "salida.xml";
  WriteFile(target, "viejo");
  fs::create_directory(dir / "carpeta");
  WriteFile(dir / "carpeta" / "dentro.txt", "x");
  const auto before = test::Snapshot(dir.path());
  const auto names = Names(dir.path());

  ExpectSaveFails(dir / "carpeta", "target is a folder");
  ExpectSaveFails(dir / "no" / "existe.xml", "missing folder");

  // A disk that fills up while writing: the file size limit makes write() fail.
  ::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored on the line above, so going over the size limit makes write() return an
  // error instead of ending the process. The old limit is saved here so it can be restored.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // 16 bytes is smaller than the document, so the write fails partway through.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectSaveFails(target, "disk full");
  ::setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(test::Snapshot(dir.path()), before);
  EXPECT_EQ(Names(dir.path()), names);
}

TEST(XmlSaveFile, ReadOnlyFolderLeavesTargetUntouched) {
  // The superuser ignores the folder's permission bits, so the test would not fail to write.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  test::TempDir dir;
  const fs::path target = dir / "salida.xml";
  WriteFile(target, "viejo");
  ::chmod(dir.path().c_str(), 0555);
  // With the folder at 0555, no file can be created in it, so the save fails and the old target
  // keeps "viejo".
  ExpectSaveFails(target, "read-only folder");
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(ReadFile(target), "viejo");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"salida.xml"});
}

TEST(XmlSaveFile, ADocumentWithoutRootIsNotWritten) {
  test::TempDir dir;
  XmlDocument doc;
  ASSERT_NO_THROW(doc.LoadBytes("<?xml version=\"1.0\"?><centro/>", "x.xml"));
  // Without a root, both SaveToString and Save throw, and no file is created.
  doc.RemoveDocumentElement();
  EXPECT_THROW(doc.SaveToString(), Error);
  EXPECT_THROW(doc.Save(dir / "salida.xml"), Error);
  EXPECT_TRUE(Names(dir.path()).empty());
}

}  // namespace
}  // namespace tz
