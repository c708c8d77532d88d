#include "xml/XmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "text/ByteBuffer.h"
#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "xml/XmlEncoding.h"
#include "os/FileReplacement.h"
#include "text/TextHelpers.h"
#include "os/Os.h"
#include "os/ReadFile.h"
#include "os/PathText.h"

// Choices of this engine beyond its header:
// - The text before and after the root is kept as loaded and written back as
//   it was, byte for byte; only the root goes through the parser's writer.
// - A document without declaration is written as UTF-8 and gets none, which
//   every XML reader takes as UTF-8.
// - A declared encoding other than UTF-8, UTF-16, ISO-8859-1, windows-1252 and
//   US-ASCII makes the load fail with a message: guessing would corrupt text.
// - Text outside the root, a second root or a late declaration, which the
//   parser lets through, make the load fail as well.
// - SetAttribute refuses the control characters that XML 1.0 cannot write.
// - An attribute given twice on one element, which the parser lets through,
//   makes the load fail as malformed XML.
// - A DOCTYPE that declares entities makes the load fail: its entities are
//   neither expanded nor kept as text, so the document would read otherwise
//   than its author meant.

namespace tz {
namespace {

// Parser options: comments, processing instructions, the declaration and the
// DOCTYPE become nodes (the DOCTYPE as plain text: nothing in it is fetched or
// expanded); text outside the root is kept so that it can be rejected.
constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_fragment;

const char* Reason(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_out_of_memory:
      return "no hay memoria suficiente";
    case pugi::status_unrecognized_tag:
      return "etiqueta no reconocida";
    case pugi::status_bad_pi:
      return "instrucción de proceso o declaración mal formada"_cp1252;
    case pugi::status_bad_comment:
      return "comentario mal formado";
    case pugi::status_bad_cdata:
      return "sección CDATA mal formada"_cp1252;
    case pugi::status_bad_doctype:
      return "declaración DOCTYPE mal formada"_cp1252;
    case pugi::status_bad_pcdata:
      return "texto mal formado";
    case pugi::status_bad_start_element:
      return "etiqueta de apertura mal formada";
    case pugi::status_bad_attribute:
      return "atributo mal formado";
    case pugi::status_bad_end_element:
      return "etiqueta de cierre mal formada";
    case pugi::status_end_element_mismatch:
      return "una etiqueta de cierre no corresponde a la de apertura o el documento está "
             "incompleto"_cp1252;
    case pugi::status_no_document_element:
    case pugi::status_append_invalid_root:
      return "no tiene elemento raíz"_cp1252;
    default:
      return "error interno del analizador";
  }
}

std::string Where(std::string_view text, std::ptrdiff_t offset) {
  if (offset < 0) offset = 0;
  const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(offset), text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return " (línea "_cp1252 + std::to_string(line) + ", columna " + std::to_string(column) + ")";
}

bool StartsAt(std::string_view text, std::size_t i, std::string_view token) {
  return text.compare(i, token.size(), token) == 0;
}

// Offset just past the end of the element that starts at `start` ('<'), or npos.
// The document has already parsed, so markup is well formed here.
std::size_t EndOfElement(std::string_view text, std::size_t start) {
  std::size_t i = start;
  long depth = 0;
  auto skipPast = [&](std::string_view close, std::size_t from) {
    const std::size_t j = text.find(close, from);
    return j == std::string_view::npos ? j : j + close.size();
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      i = text.find('<', i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    if (StartsAt(text, i, "<!--")) {
      i = skipPast("-->", i + 4);
    } else if (StartsAt(text, i, "<![CDATA[")) {
      i = skipPast("]]>", i + 9);
    } else if (StartsAt(text, i, "<?")) {
      i = skipPast("?>", i + 2);
    } else if (StartsAt(text, i, "</")) {
      i = skipPast(">", i + 2);
      if (i != std::string_view::npos && --depth == 0) return i;
    } else {
      std::size_t j = i + 1;
      char quote = 0;
      for (; j < text.size(); ++j) {
        const char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      if (j >= text.size()) return std::string_view::npos;
      const bool empty = text[j - 1] == '/';
      i = j + 1;
      if (!empty)
        ++depth;
      else if (depth == 0)
        return i;
    }
    if (i == std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

std::vector<std::string> PathSteps(std::string_view absolutePath) {
  std::vector<std::string> steps;
  bool valid = absolutePath.size() > 1 && absolutePath[0] == '/';
  std::size_t pos = 1;
  while (valid && pos <= absolutePath.size()) {
    std::size_t slash = absolutePath.find('/', pos);
    if (slash == std::string_view::npos) slash = absolutePath.size();
    if (slash == pos)
      valid = false;
    else
      steps.push_back(Cp1252ToUtf8(absolutePath.substr(pos, slash - pos)));
    pos = slash + 1;
  }
  if (!valid)
    throw Error("La ruta \"" + std::string(absolutePath) +
                "\" no es una ruta absoluta de elementos del documento ITACA.");
  return steps;
}

// Visits, in document order, the elements under `parent` that match steps[k..];
// stops when `visit` returns false.
template <typename Visit>
bool Walk(pugi::xml_node parent, const std::vector<std::string>& steps, std::size_t k,
          Visit& visit) {
  const char* name = steps[k].c_str();
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || std::strcmp(child.name(), name) != 0) continue;
    if (k + 1 == steps.size()) {
      if (!visit(child)) return false;
    } else if (!Walk(child, steps, k + 1, visit)) {
      return false;
    }
  }
  return true;
}

// "/centro/aulas/aula nº 3": the element's path and its place among the
// elements of its name under the same parent.
std::string ElementPath(pugi::xml_node node) {
  std::size_t position = 1;
  for (pugi::xml_node s = node.previous_sibling(); s; s = s.previous_sibling())
    if (s.type() == pugi::node_element && std::strcmp(s.name(), node.name()) == 0) ++position;
  std::string path;
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
    path.insert(0, "/" + Utf8ToCp1252(n.name()));
  return path + " nº "_cp1252 + std::to_string(position);
}

// `what` and `name` make the message ("el atributo", "nombre"); built only on failure.
void RequireNode(pugi::xml_node node, std::string_view what, std::string_view name) {
  if (!node)
    throw Error("Se ha pedido " + std::string(what) + " \"" + std::string(name) +
                "\" de un elemento que no existe en el documento ITACA.");
}

// An element or attribute name as the parser keeps it. Names are ASCII in
// every caller, so the common case needs neither conversion nor allocation.
class Utf8Name {
 public:
  explicit Utf8Name(std::string_view name) {
    if (name.size() < sizeof(small_) && IsAscii(name)) {
      std::memcpy(small_, name.data(), name.size());
      small_[name.size()] = '\0';
      text_ = small_;
    } else {
      converted_ = Cp1252ToUtf8(name);
      text_ = converted_.c_str();
    }
  }
  const char* c_str() const { return text_; }

 private:
  char small_[64];
  std::string converted_;
  const char* text_;
};

// Finds the first element, in document order, with an attribute given twice.
// The walk is iterative, so deep documents cost no stack, and direct, since it
// visits every attribute of the document and the parser's walker costs a
// virtual call per node.
struct RepeatedAttributeFinder {
  pugi::xml_node element;
  std::string name;

  bool Check(pugi::xml_node n) {
    // The names are gathered first: each step through the parser's attribute
    // list is a call into the library, and a pairwise walk would repeat them.
    constexpr std::size_t kGathered = 32;
    const char* names[kGathered];
    std::size_t count = 0;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      if (count == kGathered) return CheckSlowly(n);
      names[count++] = a.name();
    }
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t j = i + 1; j < count; ++j)
        // Names are never empty, so the second character is always there to compare.
        if (names[i][0] == names[j][0] && names[i][1] == names[j][1] &&
            std::strcmp(names[i], names[j]) == 0)
          return Found(n, names[i]);
    return true;
  }

  bool CheckSlowly(pugi::xml_node n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
        if (std::strcmp(a.name(), b.name()) == 0) return Found(n, a.name());
    return true;
  }

  bool Found(pugi::xml_node n, const char* repeated) {
    element = n;
    name = repeated;
    return false;
  }

  // Checks `root` and every element below it; false at the first repeat.
  bool Walk(pugi::xml_node root) {
    pugi::xml_node n = root;
    while (true) {
      if (n.type() == pugi::node_element && !Check(n)) return false;
      if (pugi::xml_node child = n.first_child()) {
        n = child;
        continue;
      }
      while (n != root && !n.next_sibling()) n = n.parent();
      if (n == root) return true;
      n = n.next_sibling();
    }
  }
};

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

// ---- XmlElement ----------------------------------------------------------

std::string XmlElement::Name() const { return node_ ? Utf8ToCp1252(node_.name()) : std::string(); }

namespace {

// The attribute, or an error naming the element's path, its position and the
// attribute. With a hint, the search starts after the attribute found last.
pugi::xml_attribute RequiredAttribute(pugi::xml_node node, std::string_view name,
                                      pugi::xml_attribute* hint = nullptr) {
  RequireNode(node, "el atributo", name);
  const Utf8Name utf8(name);
  const pugi::xml_attribute attribute =
      hint ? node.attribute(utf8.c_str(), *hint) : node.attribute(utf8.c_str());
  if (!attribute)
    throw Error("Falta el atributo \"" + std::string(name) + "\" en el elemento " +
                ElementPath(node) + " del documento ITACA.");
  return attribute;
}

}  // namespace

XmlAttributeReader::XmlAttributeReader(const XmlElement& element)
    : node_(element.Node()), hint_(node_.first_attribute()) {}

std::string XmlAttributeReader::Trimmed(std::string_view name) {
  return Utf8ToCp1252(AllTrimView(RequiredAttribute(node_, name, &hint_).value()));
}

std::string XmlElement::Attribute(std::string_view name) const {
  return Utf8ToCp1252(RequiredAttribute(node_, name).value());
}

std::string XmlElement::TrimmedAttribute(std::string_view name) const {
  // Blanks are the same byte in both encodings, so trimming first converts less.
  return Utf8ToCp1252(AllTrimView(RequiredAttribute(node_, name).value()));
}

bool XmlElement::TryAttribute(std::string_view name, std::string& value) const {
  if (!node_) return false;
  const pugi::xml_attribute attribute = node_.attribute(Utf8Name(name).c_str());
  if (!attribute) return false;
  value = Utf8ToCp1252(attribute.value());
  return true;
}

bool XmlElement::HasAttribute(std::string_view name) const {
  return node_ && node_.attribute(Utf8Name(name).c_str());
}

namespace {

// XML 1.0 has no way to write these control characters, not even as references.
void CheckAttributeValue(pugi::xml_node node, std::string_view name, std::string_view value) {
  for (const char ch : value) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
      throw Error("El valor del atributo \"" + std::string(name) + "\" del elemento " +
                  ElementPath(node) + " contiene el carácter de control de código "_cp1252 +
                  std::to_string(c) + ", que un documento XML no admite.");
  }
}

void SetValue(pugi::xml_attribute attribute, std::string_view value) {
  if (IsAscii(value)) {
    attribute.set_value(value.data(), value.size());
  } else {
    const std::string utf8 = Cp1252ToUtf8(value);
    attribute.set_value(utf8.data(), utf8.size());
  }
}

}  // namespace

void XmlElement::SetAttribute(std::string_view name, std::string_view value) {
  RequireNode(node_, "escribir el atributo", name);
  CheckAttributeValue(node_, name, value);
  const Utf8Name utf8Name(name);
  pugi::xml_attribute attribute = node_.attribute(utf8Name.c_str());
  if (!attribute) attribute = node_.append_attribute(utf8Name.c_str());
  SetValue(attribute, value);
}

XmlElement XmlElement::AppendElement(std::string_view name,
                                     std::initializer_list<NamedValue> attributes) {
  XmlElement element = AppendElement(name);
  for (auto it = attributes.begin(); it != attributes.end(); ++it) {
    // A name given twice takes its later value, as SetAttribute would give it.
    if (std::any_of(attributes.begin(), it,
                    [&](const NamedValue& a) { return a.first == it->first; })) {
      element.SetAttribute(it->first, it->second);
      continue;
    }
    // The element is new: no attribute of this name can be there yet.
    CheckAttributeValue(element.node_, it->first, it->second);
    SetValue(element.node_.append_attribute(Utf8Name(it->first).c_str()), it->second);
  }
  return element;
}

XmlElement XmlElement::AppendElement(std::string_view name) {
  RequireNode(node_, "añadir el elemento"_cp1252, name);
  return XmlElement(node_.append_child(Utf8Name(name).c_str()));
}

// ---- XmlDocument ---------------------------------------------------------

struct XmlDocument::Impl {
  pugi::xml_document doc;
  ByteBuffer inPlaceText;  // the text `doc` was parsed in, when parsed in place
  // The text before and after the root element as loaded (UTF-8), written back unchanged.
  std::string prolog;
  std::string epilog;
  XmlEncoding encoding = XmlEncoding::Utf8;
  bool utf8Bom = false;
  bool declaresEntities = false;      // set by SplitAroundRoot
  std::vector<std::string> released;  // paths given to Release

  // The steps of a path, refused when it lies at or under a released one.
  std::vector<std::string> StepsOf(std::string_view absolutePath) const {
    for (const std::string& gone : released)
      if (absolutePath.substr(0, gone.size()) == gone &&
          (absolutePath.size() == gone.size() || absolutePath[gone.size()] == '/'))
        throw Error("Los elementos " + gone +
                    " del documento ITACA ya se soltaron y no se pueden volver a leer.");
    return PathSteps(absolutePath);
  }

  void Clear() {
    released.clear();
    doc.reset();
    inPlaceText = ByteBuffer();
    prolog.clear();
    epilog.clear();
    encoding = XmlEncoding::Utf8;
    utf8Bom = false;
    declaresEntities = false;
  }

  // `reread` gives the bytes again when the careful path needs them.
  // Throws XmlLoadError, leaving the document empty, when it does not load.
  void Parse(ByteBuffer bytes, const std::string& name, const std::function<ByteBuffer()>& reread);

  // The usual path: the parser works in the decoded text itself, which the
  // document then keeps, so the text is neither copied nor held twice. Parsing
  // in place overwrites the markup, so the text around the root is taken from
  // copies of the first and last bytes. Returns false for anything that needs
  // the careful path: a document that is not XML (its message needs the intact
  // text) or a very long prolog or epilog.
  bool ParseInPlace(ByteBuffer text);

  // Markup before and after the root is short; more than this takes the careful path.
  static constexpr std::size_t kEdgeBytes = 64 * 1024;

  // Checks what lies outside the root, which the parser lets through, and
  // takes the text before and after it. Returns the reason when it is not XML,
  // with its place in `offset` (-1 when it has none) and as words in `where`.
  std::string SplitAroundRoot(std::string_view text, std::string& where, std::ptrdiff_t& offset) {
    pugi::xml_node root;
    bool first = true;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling(), first = false) {
      offset = n.offset_debug();
      where = Where(text, offset);
      switch (n.type()) {
        case pugi::node_element:
          if (root) return "tiene más de un elemento raíz"_cp1252;
          root = n;
          break;
        case pugi::node_declaration:
          if (!first || !StartsAt(text, 0, "<?xml"))
            return "la declaración XML no está al principio"_cp1252;
          break;
        case pugi::node_doctype:
          if (root) return "la declaración DOCTYPE está después del elemento raíz"_cp1252;
          if (std::strstr(n.value(), "<!ENTITY")) declaresEntities = true;
          break;
        case pugi::node_comment:
        case pugi::node_pi:
          break;
        default:
          return "hay texto fuera del elemento raíz"_cp1252;
      }
    }
    where.clear();
    offset = -1;
    if (!root) return "no tiene elemento raíz"_cp1252;
    RepeatedAttributeFinder repeated;
    if (!repeated.Walk(root)) {
      offset = repeated.element.offset_debug() - 1;  // at its "<"
      where = Where(text, offset);
      return "el elemento " + Utf8ToCp1252(repeated.element.name()) +
             " tiene dos veces el atributo \"" + Utf8ToCp1252(repeated.name) + "\"";
    }
    const std::ptrdiff_t nameAt = root.offset_debug();
    if (nameAt < 1 || text[static_cast<std::size_t>(nameAt - 1)] != '<')
      return "no se encuentra el principio del elemento raíz"_cp1252;
    const std::size_t start = static_cast<std::size_t>(nameAt - 1);
    const std::size_t end = EndOfElement(text, start);
    if (end == std::string_view::npos) return "no se encuentra el final del elemento raíz"_cp1252;
    prolog.assign(text.substr(0, start));
    epilog.assign(text.substr(end));
    return {};
  }
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

void XmlDocument::Load(const std::filesystem::path& file) {
  impl_->Clear();
  const std::string name = PathText(file);
  ByteBuffer bytes;
  if (const std::error_code error = os::ReadWholeFile(file, bytes)) {
    using Status = XmlLoadError::Status;
    const int cause = os::PortableErrno(error);
    const auto fail = [&](Status status, const std::string& message) {
      return XmlLoadError(status, -1, message, message);
    };
    if (cause == ENOENT || cause == ENOTDIR)
      throw fail(Status::NotFound, "No se encuentra el documento \"" + name + "\".");
    if (cause == EISDIR)
      throw fail(Status::Folder, "\"" + name + "\" es una carpeta, no un documento.");
    throw fail(Status::Unreadable, "No se puede leer el documento \"" + name + "\".");
  }
  impl_->Parse(std::move(bytes), name, [&] {
    ByteBuffer again;
    (void)os::ReadWholeFile(file, again);  // read a moment ago; empty fails as not XML
    return again;
  });
}

void XmlDocument::LoadBytes(std::string_view bytes, const std::string& name) {
  impl_->Parse(ByteBuffer::CopyOf(bytes), name, [&] { return ByteBuffer::CopyOf(bytes); });
}

// Start of the markup of a comment or processing instruction after the root,
// or -1: the parser records where their text and target begin.
std::ptrdiff_t MarkupStart(pugi::xml_node node) {
  const std::ptrdiff_t at = node.offset_debug();
  if (at < 0) return -1;
  if (node.type() == pugi::node_comment) return at - 4;  // "<!--"
  if (node.type() == pugi::node_pi) return at - 2;       // "<?"
  return -1;
}

bool XmlDocument::Impl::ParseInPlace(ByteBuffer text) {
  const std::string head(text.view().substr(0, kEdgeBytes));
  const std::string tail(text.view().substr(text.size() - std::min(text.size(), kEdgeBytes)));
  inPlaceText = std::move(text);
  const pugi::xml_parse_result result = doc.load_buffer_inplace(
      inPlaceText.data(), inPlaceText.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) return false;
  pugi::xml_node root;
  bool first = true;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling(), first = false) {
    switch (n.type()) {
      case pugi::node_element:
        if (root) return false;
        root = n;
        break;
      case pugi::node_declaration:
        if (!first || !StartsAt(head, 0, "<?xml")) return false;
        break;
      case pugi::node_doctype:
        if (root || std::strstr(n.value(), "<!ENTITY")) return false;
        break;
      case pugi::node_comment:
      case pugi::node_pi:
        break;
      default:
        return false;
    }
  }
  if (!root) return false;
  if (!RepeatedAttributeFinder().Walk(root)) return false;

  const std::ptrdiff_t nameAt = root.offset_debug();
  if (nameAt < 1 || static_cast<std::size_t>(nameAt) > head.size() || head[nameAt - 1] != '<')
    return false;
  // After the root come only blanks, comments and processing instructions. The
  // parser overwrote the last byte, so the copy of the end is read instead.
  std::ptrdiff_t end = static_cast<std::ptrdiff_t>(inPlaceText.size());
  if (const pugi::xml_node after = root.next_sibling()) end = MarkupStart(after);
  const std::ptrdiff_t tailStart = static_cast<std::ptrdiff_t>(inPlaceText.size() - tail.size());
  if (end <= tailStart || end <= nameAt) return false;
  std::size_t epilogAt = static_cast<std::size_t>(end - tailStart);
  while (epilogAt > 0 && std::strchr(" \t\r\n", tail[epilogAt - 1]) && tail[epilogAt - 1])
    --epilogAt;
  if (epilogAt == 0 || tail[epilogAt - 1] != '>') return false;
  prolog.assign(head, 0, static_cast<std::size_t>(nameAt - 1));
  epilog.assign(tail, epilogAt);
  return true;
}

void XmlDocument::Impl::Parse(ByteBuffer bytes, const std::string& name,
                              const std::function<ByteBuffer()>& reread) {
  using Status = XmlLoadError::Status;
  Clear();
  DecodedXml decoded;
  std::string reason;
  const auto decode = [&](ByteBuffer text) {
    if (!DecodeXml(std::move(text), decoded, reason))
      throw XmlLoadError(Status::BadEncoding, -1, reason,
                         "No se puede leer el documento \"" + name + "\": " + reason + ".");
  };
  decode(std::move(bytes));
  encoding = decoded.encoding;
  utf8Bom = decoded.utf8Bom;
  if (ParseInPlace(std::move(decoded.utf8))) return;
  Clear();

  // The careful path: the parser works on its own copy, so that the text stays
  // intact for the message's line and column.
  decode(reread());
  const pugi::xml_parse_result result =
      doc.load_buffer(decoded.utf8.data(), decoded.utf8.size(), kParseOptions, pugi::encoding_utf8);
  std::string where;
  std::ptrdiff_t offset = -1;
  if (!result) {
    reason = Reason(result.status);
    offset = result.offset;
    where = Where(decoded.utf8.view(), offset);
  } else {
    reason = SplitAroundRoot(decoded.utf8.view(), where, offset);
  }
  if (!reason.empty()) {
    Clear();
    throw XmlLoadError(
        Status::NotWellFormed, offset, reason,
        "El documento \"" + name + "\" no es un XML válido: "_cp1252 + reason + where + ".");
  }
  if (declaresEntities) {
    Clear();
    throw XmlLoadError(Status::DeclaresEntities, -1, "declara entidades en su DOCTYPE"_cp1252,
                       "El documento \"" + name +
                           "\" declara entidades en su DOCTYPE (<!ENTITY ...>), que este "
                           "programa no admite: no las expande ni las toma como texto. Quite la "
                           "declaración DOCTYPE del documento o pida a ITACA uno nuevo."_cp1252);
  }
  encoding = decoded.encoding;
  utf8Bom = decoded.utf8Bom;
}

std::vector<XmlElement> XmlDocument::SelectNodes(std::string_view absolutePath) const {
  const std::vector<std::string> steps = impl_->StepsOf(absolutePath);
  std::vector<XmlElement> found;
  auto collect = [&](pugi::xml_node n) {
    found.emplace_back(n);
    return true;
  };
  Walk(impl_->doc, steps, 0, collect);
  return found;
}

std::size_t XmlDocument::CountNodes(std::string_view absolutePath) const {
  const std::vector<std::string> steps = impl_->StepsOf(absolutePath);
  std::size_t count = 0;
  auto tally = [&](pugi::xml_node) {
    ++count;
    return true;
  };
  Walk(impl_->doc, steps, 0, tally);
  return count;
}

XmlElement XmlDocument::SelectSingleNode(std::string_view absolutePath) const {
  const std::vector<std::string> steps = impl_->StepsOf(absolutePath);
  pugi::xml_node first;
  auto take = [&](pugi::xml_node n) {
    first = n;
    return false;
  };
  Walk(impl_->doc, steps, 0, take);
  return XmlElement(first);
}

XmlElement XmlDocument::DocumentElement() const {
  return XmlElement(impl_->doc.document_element());
}

void XmlDocument::Release(std::initializer_list<std::string_view> absolutePaths) {
  for (std::string_view path : absolutePaths) {
    for (const XmlElement& element : SelectNodes(path))
      element.Node().parent().remove_child(element.Node());
    impl_->released.emplace_back(path);
  }
  os::ReturnFreedMemory();
}

void XmlDocument::RemoveDocumentElement() {
  pugi::xml_document& doc = impl_->doc;
  if (pugi::xml_node root = doc.document_element()) doc.remove_child(root);
  // The markup around the root is kept as text (prolog, epilog): once its
  // nodes go too, nothing points into the parsed text any more, and a
  // document rebuilt from scratch does not hold the old one's text as well.
  if (impl_->inPlaceText.size() > 0) {
    while (const pugi::xml_node node = doc.first_child()) doc.remove_child(node);
    impl_->inPlaceText = ByteBuffer();
  }
}

XmlElement XmlDocument::AppendDocumentElement(std::string_view name) {
  if (impl_->doc.document_element())
    throw Error("No se puede añadir el elemento raíz \""_cp1252 + std::string(name) +
                "\": el documento ITACA ya tiene uno.");
  return XmlElement(impl_->doc.append_child(Cp1252ToUtf8(name).c_str()));
}

std::string XmlDocument::SaveToString() const {
  const pugi::xml_node root = impl_->doc.document_element();
  if (!root) throw Error("El documento ITACA no tiene elemento raíz que guardar."_cp1252);
  StringWriter writer;
  writer.text = impl_->prolog;
  root.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  writer.text += impl_->epilog;
  return EncodeXml(writer.text, impl_->encoding, impl_->utf8Bom);
}

void XmlDocument::Save(const std::filesystem::path& file) const {
  if (!impl_->doc.document_element())
    throw Error("No se puede guardar el documento \"" + PathText(file) +
                "\": no tiene elemento raíz."_cp1252);
  ReplaceFileContent(file, SaveToString(),
                     "No se puede guardar el documento \"" + PathText(file) + "\"");
}

}  // namespace tz
