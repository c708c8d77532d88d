// Reading the ITACA document: paths, attributes in Windows-1252 and the
// messages for documents that cannot be read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "xml/XmlDocument.h"
#include "os/PathText.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using test::Utf8;

// Attribute throws when codigo is missing, so every element passed must have one.
std::vector<std::string> Codes(const std::vector<XmlElement>& elements) {
  std::vector<std::string> codes;
  for (const XmlElement& e : elements) codes.push_back(e.Attribute("codigo"));
  return codes;
}

// Two aulas containers, a processing instruction that looks like an aula, an aula nested in
// another, and a comment, to show which nodes a path picks.
constexpr const char* kRooms =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<centro codigo=\"46000001\">"
    "<aulas><aula codigo=\"A1\"/><?aula codigo=\"PI\"?><aula codigo=\"A2\"><aula "
    "codigo=\"deep\"/></aula></aulas>"
    "<docentes><docente codigo=\"D1\"/></docentes>"
    "<aulas><!-- second container --><aula codigo=\"A3\"/></aulas>"
    "</centro>";

// Each path step matches child elements by exact name. Matches are gathered from every container
// in document order, so the nested aula and the processing instruction are not matched by
// /centro/aulas/aula, and SelectSingleNode returns the first match.
TEST(XmlDocumentPaths, SelectsElementsInDocumentOrder) {
  XmlDocument doc;
  ASSERT_NO_THROW(doc.LoadBytes(kRooms, "aulas.xml"));
  EXPECT_EQ(Codes(doc.SelectNodes("/centro/aulas/aula")),
            (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(doc.CountNodes("/centro/aulas/aula"), 3u);
  EXPECT_EQ(doc.SelectSingleNode("/centro/aulas/aula").Attribute("codigo"), "A1");
  EXPECT_EQ(Codes(doc.SelectNodes("/centro/aulas/aula/aula")), std::vector<std::string>{"deep"});
  EXPECT_EQ(doc.SelectSingleNode("/centro").Attribute("codigo"), "46000001");
  EXPECT_EQ(doc.DocumentElement().Name(), "centro");
}

// A missing container, a wrong root, a different case, an attribute name used as a step, and a
// name prefix all give an empty list, zero and a null element, not an error.
TEST(XmlDocumentPaths, PathsThatMatchNothingGiveNothing) {
  XmlDocument doc;
  ASSERT_NO_THROW(doc.LoadBytes(kRooms, "aulas.xml"));
  for (const char* path : {"/centro/grupos/grupo", "/aulas/aula", "/Centro/aulas/aula",
                           "/centro/aulas/aula/codigo", "/centro/aulas/aul"}) {
    EXPECT_TRUE(doc.SelectNodes(path).empty()) << path;
    EXPECT_EQ(doc.CountNodes(path), 0u) << path;
    EXPECT_TRUE(doc.SelectSingleNode(path).IsNull()) << path;
  }
}

// A path that is empty, only the root slash, relative, holds an empty step or ends with a slash
// throws instead of matching nothing.
TEST(XmlDocumentPaths, MalformedPathIsAnError) {
  XmlDocument doc;
  ASSERT_NO_THROW(doc.LoadBytes(kRooms, "aulas.xml"));
  for (const char* path : {"", "/", "centro/aulas", "/centro//aula", "/centro/"})
    EXPECT_THROW(doc.SelectNodes(path), Error) << path;
}

// A released list is gone for good: selecting it again is an error, not an
// empty list; everything else reads as before, and a new load starts afresh.
TEST(XmlDocumentPaths, ReleasedElementsCannotBeSelectedAgain) {
  XmlDocument doc;
  ASSERT_NO_THROW(doc.LoadBytes(kRooms, "aulas.xml"));
  // After the release, both the released path and any path below it throw from all three
  // selectors.
  doc.Release({"/centro/aulas/aula"});
  for (const char* path : {"/centro/aulas/aula", "/centro/aulas/aula/aula"}) {
    EXPECT_THROW(doc.SelectNodes(path), Error) << path;
    EXPECT_THROW(doc.CountNodes(path), Error) << path;
    EXPECT_THROW(doc.SelectSingleNode(path), Error) << path;
  }
  // The two containers that held the released elements are still there.
  EXPECT_EQ(doc.CountNodes("/centro/aulas"), 2u);
  EXPECT_EQ(doc.CountNodes("/centro/aulas/aulas"), 0u);  // a longer name is another path
  EXPECT_EQ(Codes(doc.SelectNodes("/centro/docentes/docente")), std::vector<std::string>{"D1"});
  // The saved text shows the released elements are gone from the tree, not just hidden from
  // selection.
  EXPECT_EQ(doc.SaveToString().find("<aula "), std::string::npos);
  // Loading again clears the release, and all three elements are selectable.
  ASSERT_NO_THROW(doc.LoadBytes(kRooms, "aulas.xml"));
  EXPECT_EQ(doc.CountNodes("/centro/aulas/aula"), 3u);
}

// Before any load the document has no root. Counting and selecting answer empty rather than
// throwing, unlike a released path.
TEST(XmlDocumentPaths, AnEmptyDocumentHasNothing) {
  XmlDocument doc;
  EXPECT_TRUE(doc.DocumentElement().IsNull());
  EXPECT_EQ(doc.CountNodes("/centro/aulas/aula"), 0u);
  EXPECT_TRUE(doc.SelectSingleNode("/centro").IsNull());
}

// Attribute values are decoded from the document's UTF-8 and converted to Windows-1252. Characters
// outside it become '?', surrounding blanks are kept, and entity and character references are
// resolved first.
TEST(XmlDocumentAttributes, ValuesComeAsWindows1252) {
  struct Case {
    std::u8string_view stored;
    const char* read;
  };
  const Case cases[] = {
      {u8"Matemáticas", "Matemáticas"_cp1252},
      {u8"Educació Física", "Educació Física"_cp1252},
      {u8"Niño €5 – “citas”", "Niño €5 – “citas”"_cp1252},
      {u8"Łódź 日本", "?ód? ??"_cp1252},
      {u8"  con blancos  ", "  con blancos  "},  // trimming is the caller's business
      {u8"a &amp; b &lt; c &#233; &#x20AC;", "a & b < c é €"_cp1252},
  };
  for (const Case& c : cases) {
    // The value is pasted into the markup unescaped, so the references in the last case are
    // resolved by the loader.
    const std::string xml =
        Utf8(u8"<centro><aulas><aula nombre=\"") + Utf8(c.stored) + "\"/></aulas></centro>";
    XmlDocument doc;
    ASSERT_NO_THROW(doc.LoadBytes(xml, "x.xml"));
    const XmlElement room = doc.SelectSingleNode("/centro/aulas/aula");
    EXPECT_EQ(room.Attribute("nombre"), c.read);
  }
}

// The third aula has no codigo. The <x/> between the aula elements does not count, because "nº 3"
// counts matches of the path from 1.
TEST(XmlDocumentAttributes, MissingAttributeNamesElementPositionAndAttribute) {
  XmlDocument doc;
  ASSERT_NO_THROW(
      doc.LoadBytes("<centro><aulas><aula codigo=\"1\"/><x/><aula codigo=\"2\"/><aula "
                    "nombre=\"sin\"/></aulas></centro>",
                    "x.xml"));
  const std::vector<XmlElement> rooms = doc.SelectNodes("/centro/aulas/aula");
  ASSERT_EQ(rooms.size(), 3u);
  EXPECT_TRUE(rooms[2].HasAttribute("nombre"));
  EXPECT_FALSE(rooms[2].HasAttribute("codigo"));
  EXPECT_FALSE(rooms[2].HasAttribute("Nombre"));  // names are case sensitive
  try {
    rooms[2].Attribute("codigo");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(
        e.what(),
        "Falta el atributo \"codigo\" en el elemento /centro/aulas/aula nº 3 del documento ITACA."_cp1252);
  }
  try {
    // The root is reported as match nº 1 of /centro.
    doc.DocumentElement().Attribute("version");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(
        e.what(),
        "Falta el atributo \"version\" en el elemento /centro nº 1 del documento ITACA."_cp1252);
  }
}

// The reader finds every attribute whatever the order it is asked in, and a
// missing one is the same error as from the element itself.
TEST(XmlDocumentAttributes, AReaderFindsAttributesInAnyOrder) {
  XmlDocument doc;
  ASSERT_NO_THROW(doc.LoadBytes("<s a=' 1 ' b='2' c='3' d='4'/>", "s.xml"));
  XmlAttributeReader read(doc.DocumentElement());
  std::string seen;
  // Asked in the order a, c, d, b, a, d, d, c, the reader returns 1, 3, 4, 2, 1, 4, 4, 3, with
  // blanks trimmed from " 1 ", which gives "13421443".
  for (const char* name : {"a", "c", "d", "b", "a", "d", "d", "c"}) seen += read.Trimmed(name);
  EXPECT_EQ(seen, "13421443");
  try {
    (void)read.Trimmed("e");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "Falta el atributo \"e\" en el elemento /s nº 1 del documento ITACA."_cp1252);
  }
  // A failed lookup does not spoil later reads from the same reader.
  EXPECT_EQ(read.Trimmed("b"), "2");
  // A reader over a null element is built without error but throws on its first read.
  XmlAttributeReader none{XmlElement()};
  EXPECT_THROW((void)none.Trimmed("a"), Error);
}

// On a null element HasAttribute answers false, while reading, setting and appending throw.
TEST(XmlDocumentAttributes, ReadingFromAMissingElementIsAnError) {
  XmlDocument doc;
  EXPECT_FALSE(XmlElement().HasAttribute("codigo"));
  EXPECT_THROW(doc.SelectSingleNode("/centro").Attribute("codigo"), Error);
  EXPECT_THROW(XmlElement().SetAttribute("codigo", "1"), Error);
  EXPECT_THROW(XmlElement().AppendElement("aula"), Error);
}

// What loading threw, or nothing when the document loaded.
std::optional<XmlLoadError> LoadFailure(const std::function<void()>& load) {
  try {
    load();
  } catch (const XmlLoadError& e) {
    return e;
  }
  return std::nullopt;
}

// "<centro a0="0" a1="1" ..." with `count` attributes, the tag left open.
std::string ManyAttributes(int count) {
  std::string tag = "<centro";
  for (int i = 0; i < count; ++i)
    tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return tag;
}

// Each case first loads a valid document, then loads the bad bytes as horario.xml. The error must
// quote that name, contain the expected fragment and carry the case's status, which defaults to
// NotWellFormed.
TEST(XmlDocumentLoad, BadDocumentsThrowAndSayWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
    XmlLoadError::Status status = XmlLoadError::Status::NotWellFormed;
  };
  using namespace std::string_literals;
  // BadEncoding covers bytes that cannot be decoded as text: unsupported or contradicted
  // declarations, invalid UTF-8, NUL bytes, odd UTF-16 lengths and UTF-32.
  constexpr auto kEncoding = XmlLoadError::Status::BadEncoding;
  const Case cases[] = {
      {"empty", "", "no tiene elemento raíz"_cp1252},
      {"blank", "  \r\n\t", "no tiene elemento raíz"_cp1252},
      {"only a declaration", "<?xml version=\"1.0\"?>\n<!-- nada -->",
       "no tiene elemento raíz"_cp1252},
      {"plain text", "esto no es XML", "texto fuera del elemento raíz"_cp1252},
      {"truncated", "<centro><aulas><aula codigo=\"1\"/>",
       "incompleto (línea 1, columna 33)"_cp1252},
      {"truncated in a tag", "<centro>\n<aulas><aula codigo=\"1", "(línea 2"_cp1252},
      {"mismatched tags", "<centro>\n  <aulas></grupos>\n</centro>",
       "(línea 2, columna 12)"_cp1252},
      {"two roots", "<centro/><centro/>", "más de un elemento raíz"_cp1252},
      {"text after the root", "<centro/>basura", "texto fuera del elemento raíz"_cp1252},
      {"text before the root", "basura<centro/>", "texto fuera del elemento raíz"_cp1252},
      {"late declaration", "<!-- c --><?xml version=\"1.0\"?><centro/>",
       "declaración XML no está al principio"_cp1252},
      {"bad attribute", "<centro codigo=1/>", "atributo mal formado"},
      {"repeated attribute",
       "<centro>\n <aulas><aula codigo=\"1\" nombre=\"A\" codigo=\"2\"/></aulas></centro>",
       "el elemento aula tiene dos veces el atributo \"codigo\" (línea 2, columna 9)"_cp1252},
      {"repeated attribute on the root", "<centro a=\"1\" a=\"1\"/>",
       "el elemento centro tiene dos veces el atributo \"a\""},
      {"repeated attribute after forty others", ManyAttributes(40) + " a3=\"x\"/>",
       "el elemento centro tiene dos veces el atributo \"a3\""},
      {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?><centro/>",
       "codificación \"EBCDIC-US\" no está admitida"_cp1252, kEncoding},
      {"invalid UTF-8", "<centro>\n<a n=\"\xC3\x28\"/></centro>",
       "secuencia UTF-8 no válida en la línea 2"_cp1252, kEncoding},
      {"latin-1 bytes without declaration",
       "<centro n=\"Mar\xED"
       "a\"/>",
       "secuencia UTF-8 no válida"_cp1252, kEncoding},
      {"NUL byte", "<centro/>\0"s, "carácter nulo"_cp1252, kEncoding},
      {"UTF-16 declared, 8-bit written", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><centro/>",
       "no está escrito en UTF-16"_cp1252, kEncoding},
      {"UTF-16 written, UTF-8 declared",
       "\xFF\xFE<\0?\0x\0m\0l\0 \0e\0n\0c\0o\0d\0i\0n\0g\0=\0'\0U\0T\0F\0-\0\x38\0'\0?\0>\0<\0a\0/\0>\0"s,
       "declara la codificación \"UTF-8\""_cp1252, kEncoding},
      {"UTF-16 odd length", "\xFF\xFE<\0a\0/\0>"s, "a mitad de un carácter"_cp1252, kEncoding},
      {"UTF-32", "\xFF\xFE\0\0<\0\0\0"s, "UTF-32", kEncoding},
      {"UTF-8 mark, latin-1 declared",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "marca de UTF-8",
       kEncoding},
      {"binary", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "carácter nulo"_cp1252, kEncoding},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    // A valid document is loaded first, so the case can show that a failed load clears it.
    ASSERT_NO_THROW(doc.LoadBytes(
        "<centro><aulas><aula codigo=\"1\"/><aula codigo=\"2\"/></aulas></centro>", "previo.xml"));
    const auto failure = LoadFailure([&] { doc.LoadBytes(c.bytes, "horario.xml"); });
    ASSERT_TRUE(failure) << c.name;
    const std::string error = failure->what();
    EXPECT_NE(error.find("\"horario.xml\""), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(failure->status(), c.status) << c.name;
    // The description is the fault alone: neither the name nor the place.
    EXPECT_NE(error.find(failure->description()), std::string::npos) << c.name;
    EXPECT_EQ(failure->description().find("horario.xml"), std::string::npos) << c.name;
    EXPECT_EQ(failure->description().find("(línea"_cp1252), std::string::npos) << c.name;
    // A failed load leaves nothing of the previous document.
    EXPECT_TRUE(doc.DocumentElement().IsNull()) << c.name;
    EXPECT_EQ(doc.CountNodes("/centro/aulas/aula"), 0u) << c.name;
  }
}

// The place of a fault is the byte where the parser stopped, the line and
// column in the message counted from it.
TEST(XmlDocumentLoad, AFaultInTheTextGivesItsOffset) {
  // offset() is the zero-based byte where the parser stopped, and the message's column is that
  // offset plus one on the first line: 32 gives column 33.
  XmlDocument doc;
  const auto truncated =
      LoadFailure([&] { doc.LoadBytes("<centro><aulas><aula codigo=\"1\"/>", "t.xml"); });
  ASSERT_TRUE(truncated);
  EXPECT_EQ(truncated->offset(), 32);
  EXPECT_EQ(truncated->description(),
            "una etiqueta de cierre no corresponde a la de apertura o el documento está "
            "incompleto"_cp1252);
  const auto repeated =
      LoadFailure([&] { doc.LoadBytes("<centro>\n <aula a=\"1\" a=\"2\"/></centro>", "r.xml"); });
  ASSERT_TRUE(repeated);
  EXPECT_EQ(repeated->offset(), 10);  // the "<" of the element
  // Bytes that are not text have no place in it.
  const auto undecoded = LoadFailure([&] { doc.LoadBytes("<a n=\"\xC3\x28\"/>", "u.xml"); });
  ASSERT_TRUE(undecoded);
  // -1 means the fault has no place in the text.
  EXPECT_EQ(undecoded->offset(), -1);
}

// A missing file and a path that passes through a regular file both give NotFound, while a folder
// gives Folder. Each gives its full message, offset -1 and no root.
TEST(XmlDocumentLoad, ReadsFilesAndNamesTheMissingOnes) {
  test::TempDir dir;
  test::WriteFile(dir / "ok.xml", "<centro codigo=\"1\"/>");
  XmlDocument doc;
  ASSERT_NO_THROW(doc.Load(dir / "ok.xml"));
  EXPECT_EQ(doc.DocumentElement().Attribute("codigo"), "1");

  struct Case {
    std::filesystem::path file;
    XmlLoadError::Status status;
    std::string message;
  };
  const Case cases[] = {
      {dir / "no.xml", XmlLoadError::Status::NotFound,
       "No se encuentra el documento \"" + PathText(dir / "no.xml") + "\"."},
      {dir / "ok.xml" / "x.xml", XmlLoadError::Status::NotFound,
       "No se encuentra el documento \"" + PathText(dir / "ok.xml" / "x.xml") + "\"."},
      {dir.path(), XmlLoadError::Status::Folder,
       "\"" + PathText(dir.path()) + "\" es una carpeta, no un documento."},
  };
  for (const Case& c : cases) {
    const auto failure = LoadFailure([&] { doc.Load(c.file); });
    ASSERT_TRUE(failure) << c.message;
    EXPECT_EQ(failure->status(), c.status) << c.message;
    EXPECT_EQ(failure->what(), c.message);
    EXPECT_EQ(failure->offset(), -1) << c.message;
    EXPECT_TRUE(doc.DocumentElement().IsNull()) << c.message;
  }
}

// Nothing declared in a DOCTYPE is fetched or expanded: references stay as
// the text they are.
// A DOCTYPE is never followed; one that declares entities is refused, since
// its entities would be neither expanded nor kept as the author meant.
TEST(XmlDocumentLoad, DoctypeIsNeverFollowedAndEntitiesAreRefused) {
  // Refused cases must fail with DeclaresEntities and this exact message. The case with only an
  // external DTD loads, and the &e; reference is kept as literal text in both the attribute and
  // the element text.
  struct Case {
    const char* name;
    const char* doctype;
    bool refused;
  };
  const Case cases[] = {
      {"external file entity", "<!DOCTYPE centro [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>",
       true},
      {"network entity", "<!DOCTYPE centro [<!ENTITY e SYSTEM \"http://198.51.100.1/x\">]>", true},
      {"external DTD", "<!DOCTYPE centro SYSTEM \"http://198.51.100.1/centro.dtd\">", false},
      {"parameter entity",
       "<!DOCTYPE centro [<!ENTITY % p SYSTEM \"http://198.51.100.1/p.dtd\"> %p; <!ENTITY e "
       "\"x\">]>",
       true},
      {"billion laughs",
       "<!DOCTYPE centro [<!ENTITY e0 \"lol\"><!ENTITY e1 "
       "\"&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;\">"
       "<!ENTITY e2 \"&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;\"><!ENTITY e3 "
       "\"&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;\">"
       "<!ENTITY e4 \"&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;\"><!ENTITY e5 "
       "\"&e4;&e4;&e4;&e4;&e4;&e4;&e4;&e4;&e4;&e4;\">"
       "<!ENTITY e6 \"&e5;&e5;&e5;&e5;&e5;&e5;&e5;&e5;&e5;&e5;\"><!ENTITY e7 "
       "\"&e6;&e6;&e6;&e6;&e6;&e6;&e6;&e6;&e6;&e6;\">"
       "<!ENTITY e8 \"&e7;&e7;&e7;&e7;&e7;&e7;&e7;&e7;&e7;&e7;\"><!ENTITY e9 "
       "\"&e8;&e8;&e8;&e8;&e8;&e8;&e8;&e8;&e8;&e8;\">"
       "<!ENTITY e \"&e9;&e9;&e9;&e9;&e9;&e9;&e9;&e9;&e9;&e9;\">]>",
       true},
  };
  for (const Case& c : cases) {
    const std::string xml =
        std::string("<?xml version=\"1.0\"?>") + c.doctype +
        "<centro><aulas><aula codigo=\"&e;\">&e;</aula><aula codigo=\"2\"/></aulas></centro>";
    // The load must finish within one second, so a case that expanded nested entities or fetched a
    // resource would fail here.
    const auto start = std::chrono::steady_clock::now();
    XmlDocument doc;
    const auto failure = LoadFailure([&] { doc.LoadBytes(xml, "dtd.xml"); });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(1)) << c.name;
    if (c.refused) {
      ASSERT_TRUE(failure) << c.name;
      EXPECT_EQ(failure->status(), XmlLoadError::Status::DeclaresEntities) << c.name;
      EXPECT_EQ(
          std::string(failure->what()),
          "El documento \"dtd.xml\" declara entidades en su DOCTYPE (<!ENTITY ...>), que este "
          "programa no admite: no las expande ni las toma como texto. Quite la declaración "
          "DOCTYPE del documento o pida a ITACA uno nuevo."_cp1252)
          << c.name;
      EXPECT_TRUE(doc.DocumentElement().IsNull()) << c.name;
      continue;
    }
    ASSERT_FALSE(failure) << c.name << ": " << failure->what();
    EXPECT_EQ(doc.SelectSingleNode("/centro/aulas/aula").Attribute("codigo"), "&e;") << c.name;
    EXPECT_EQ(doc.CountNodes("/centro/aulas/aula"), 2u) << c.name;
    // Reading the element's text through the underlying node shows the reference kept as the three
    // characters &e;.
    std::string text = doc.SelectSingleNode("/centro/aulas/aula").Node().text().get();
    EXPECT_EQ(text, "&e;") << c.name;
  }
}

}  // namespace
}  // namespace tz
