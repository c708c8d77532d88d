#include "xml/XmlEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"

namespace tz {
namespace {

std::size_t LineAt(std::string_view text, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of the declaration's encoding pseudo-attribute; empty without one.
// `text` starts where the declaration would, and is ASCII there in every
// encoding that reaches this point.
std::string DeclaredEncoding(std::string_view text) {
  if (text.substr(0, 5) != "<?xml" || text.size() < 6 ||
      !std::isspace(static_cast<unsigned char>(text[5])))
    return {};
  const std::size_t end = text.find("?>");
  const std::string_view decl = text.substr(0, end);
  std::size_t pos = decl.find("encoding");
  if (pos == std::string_view::npos) return {};
  pos += 8;
  auto skipSpace = [&] {
    while (pos < decl.size() && std::isspace(static_cast<unsigned char>(decl[pos]))) ++pos;
  };
  skipSpace();
  if (pos >= decl.size() || decl[pos] != '=') return {};
  ++pos;
  skipSpace();
  if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\'')) return {};
  const char quote = decl[pos++];
  const std::size_t close = decl.find(quote, pos);
  if (close == std::string_view::npos) return {};
  return std::string(decl.substr(pos, close - pos));
}

enum class Declared { None, Utf8, Utf16, Latin1, Cp1252, Ascii, Unknown };

Declared Classify(const std::string& name) {
  if (name.empty()) return Declared::None;
  const std::string n = Lower(name);
  if (n == "utf-8" || n == "utf8") return Declared::Utf8;
  if (n == "utf-16" || n == "utf-16le" || n == "utf-16be" || n == "ucs-2") return Declared::Utf16;
  if (n == "iso-8859-1" || n == "iso8859-1" || n == "iso_8859-1" || n == "latin1" ||
      n == "latin-1" || n == "l1" || n == "iso-ir-100" || n == "cp819" || n == "ibm819")
    return Declared::Latin1;
  if (n == "windows-1252" || n == "cp1252" || n == "x-cp1252") return Declared::Cp1252;
  if (n == "us-ascii" || n == "ascii") return Declared::Ascii;
  return Declared::Unknown;
}

std::string Unsupported(const std::string& name) {
  return "la codificación \""_cp1252 + Utf8ToCp1252(name) +
         "\" no está admitida (se admiten UTF-8, UTF-16, ISO-8859-1 y windows-1252)"_cp1252;
}

std::string NulAt(std::string_view text, std::size_t at) {
  return "el documento contiene el carácter nulo en la línea "_cp1252 +
         std::to_string(LineAt(text, at));
}

bool DecodeUtf16(std::string_view bytes, bool bigEndian, std::string& out, std::string& error) {
  if (bytes.size() % 2 != 0) {
    error = "el documento UTF-16 termina a mitad de un carácter"_cp1252;
    return false;
  }
  out.reserve(bytes.size() / 2 + bytes.size() / 8);
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t k) -> char32_t {
    const unsigned char a = static_cast<unsigned char>(bytes[2 * k]);
    const unsigned char b = static_cast<unsigned char>(bytes[2 * k + 1]);
    return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
  };
  for (std::size_t k = 0; k < units; ++k) {
    char32_t cp = unit(k);
    if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
        unit(k + 1) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
      ++k;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      error = "el documento contiene un carácter UTF-16 incompleto en la línea "_cp1252 +
              std::to_string(LineAt(out, out.size()));
      return false;
    }
    if (cp == 0) {
      error = NulAt(out, out.size());
      return false;
    }
    AppendUtf8(out, cp);
  }
  return true;
}

// Markup is ASCII: eight bytes at a time are checked for bytes above 0x7F,
// and for NUL, which no encoding here lets a document hold.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

constexpr bool HasNul(std::uint64_t word) { return ((word - kLowBits) & ~word & kHighBits) != 0; }

// Checks UTF-8 text, or ASCII with `asciiOnly`. A NUL anywhere is the error
// named, even after a bad sequence: it makes the document binary, not
// wrongly encoded.
bool CheckUtf8(std::string_view text, bool asciiOnly, std::string& error) {
  const char* const p = text.data();
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    if (size - i >= 8) {
      const std::uint64_t word = Word(p + i);
      if ((word & kHighBits) == 0 && !HasNul(word)) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == 0) {
      error = NulAt(text, i);
      return false;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    const std::size_t len = DecodeUtf8(text, i, cp);
    if (len == 0 || (asciiOnly && cp >= 0x80)) {
      const std::size_t nul = text.find('\0', i);
      error = nul != std::string_view::npos
                  ? NulAt(text, nul)
                  : std::string(asciiOnly ? "carácter no ASCII"_cp1252
                                          : "secuencia UTF-8 no válida"_cp1252) +
                        " en la línea "_cp1252 + std::to_string(LineAt(text, i));
      return false;
    }
    i += len;
  }
  return true;
}

// A windows-1252 byte whose character takes three bytes in UTF-8 (€, ‘, “, ...),
// one more than the two that every other byte above 0x7F takes.
constexpr bool TakesThree(unsigned char c) { return Cp1252ToUnicode(c) >= 0x800; }

// The bytes the eight-bit text gains in UTF-8, or npos when it holds a NUL.
std::size_t Growth(std::string_view text, bool cp1252) {
  const char* q = text.data();
  const char* const end = q + text.size();
  std::size_t growth = 0;
  auto one = [&](unsigned char c) {
    growth += c >> 7;
    if (cp1252 && c >= 0x80 && c <= 0x9F) growth += TakesThree(c);
  };
  for (; end - q >= 8; q += 8) {
    const std::uint64_t word = Word(q);
    if (HasNul(word)) return std::string_view::npos;
    const std::uint64_t high = word & kHighBits;
    if (high == 0) continue;
    if (!cp1252) {
      // One bit a byte, summed by a multiply: std::popcount is a library call
      // on processors the build does not assume to count bits themselves.
      growth += static_cast<std::size_t>(((high >> 7) * kLowBits) >> 56);
      continue;
    }
    for (int k = 0; k < 8; ++k) one(static_cast<unsigned char>(q[k]));
  }
  for (; q < end; ++q) {
    if (*q == '\0') return std::string_view::npos;
    one(static_cast<unsigned char>(*q));
  }
  return growth;
}

// Rewrites the first `size` bytes of `text` as UTF-8 in place, from the end
// backwards: `text` holds `size + growth` bytes, and each character is written
// at or after the place it was read from, so no byte is overwritten unread.
void WidenBackwards(char* text, std::size_t size, std::size_t growth, bool cp1252) {
  const char* in = text + size;
  char* out = text + size + growth;
  auto widen = [&] {
    const unsigned char c = static_cast<unsigned char>(*--in);
    if (c < 0x80) {
      *--out = static_cast<char>(c);
      return;
    }
    const char32_t cp = cp1252 ? Cp1252ToUnicode(c) : char32_t(c);
    *--out = static_cast<char>(0x80 | (cp & 0x3F));
    if (cp < 0x800) {
      *--out = static_cast<char>(0xC0 | (cp >> 6));
    } else {
      *--out = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *--out = static_cast<char>(0xE0 | (cp >> 12));
    }
  };
  // Once `out` meets `in`, what is left before them is ASCII and already in place.
  while (out != in && in - text >= 8) {
    const std::uint64_t word = Word(in - 8);
    if ((word & kHighBits) == 0) {
      in -= 8;
      out -= 8;
      std::memcpy(out, &word, 8);
    } else {
      for (int k = 0; k < 8; ++k) widen();
    }
  }
  while (out != in) widen();
}

// `source` holds the document from `skip` on (after a byte order mark); on
// success it has become the UTF-8 text, moved into `out`.
bool DecodeEightBit(ByteBuffer& source, std::size_t skip, Declared declared, ByteBuffer& out,
                    std::string& error) {
  const std::string_view bytes = source.view().substr(skip);
  if (declared == Declared::None || declared == Declared::Utf8 || declared == Declared::Ascii) {
    if (!CheckUtf8(bytes, declared == Declared::Ascii, error)) return false;
    source.RemovePrefix(skip);
    out = std::move(source);
    return true;
  }
  // The buffer grows by what the text gains, and only then: pages of it that
  // are never written take no memory.
  const bool cp1252 = declared == Declared::Cp1252;
  const std::size_t growth = Growth(bytes, cp1252);
  if (growth == std::string_view::npos) {
    error = NulAt(bytes, bytes.find('\0'));
    return false;
  }
  source.RemovePrefix(skip);
  const std::size_t size = source.size();
  source.Resize(size + growth);
  WidenBackwards(source.data(), size, growth, cp1252);
  out = std::move(source);
  return true;
}

void AppendReference(std::string& out, char32_t cp) {
  out += "&#";
  out += std::to_string(static_cast<unsigned long>(cp));
  out += ';';
}

void AppendUtf16(std::string& out, char32_t cp, bool bigEndian) {
  auto put = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (bigEndian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  };
  if (cp >= 0x10000) {
    put(0xD800 + ((cp - 0x10000) >> 10));
    put(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    put(cp);
  }
}

}  // namespace

bool DecodeXml(ByteBuffer source, DecodedXml& out, std::string& error) {
  out = DecodedXml{};
  std::string_view bytes = source.view();
  auto startsWith = [&](std::string_view p) { return bytes.substr(0, p.size()) == p; };
  using namespace std::string_view_literals;
  if (startsWith("\xFF\xFE\0\0"sv) || startsWith("\0\0\xFE\xFF"sv) || startsWith("\0\0\0<"sv) ||
      startsWith("<\0\0\0"sv)) {
    error = "la codificación UTF-32 no está admitida"_cp1252;
    return false;
  }
  bool utf16 = false, bigEndian = false;
  if (startsWith("\xFF\xFE"sv)) {
    utf16 = true;
    bytes.remove_prefix(2);
  } else if (startsWith("\xFE\xFF"sv)) {
    utf16 = bigEndian = true;
    bytes.remove_prefix(2);
  } else if (startsWith("<\0?\0"sv)) {
    utf16 = true;
  } else if (startsWith("\0<\0?"sv)) {
    utf16 = bigEndian = true;
  }

  if (utf16) {
    std::string utf8;
    if (!DecodeUtf16(bytes, bigEndian, utf8, error)) return false;
    const std::string name = DeclaredEncoding(utf8);
    const Declared declared = Classify(name);
    if (declared != Declared::None && declared != Declared::Utf16) {
      error = "el documento está escrito en UTF-16 pero declara la codificación \""_cp1252 +
              Utf8ToCp1252(name) + "\"";
      return false;
    }
    out.utf8 = ByteBuffer::CopyOf(utf8);
    out.encoding = bigEndian ? XmlEncoding::Utf16Be : XmlEncoding::Utf16Le;
    return true;
  }

  if (startsWith("\xEF\xBB\xBF"sv)) {
    out.utf8Bom = true;
    bytes.remove_prefix(3);
  }
  const std::string name = DeclaredEncoding(bytes);
  const Declared declared = Classify(name);
  if (declared == Declared::Unknown) {
    error = Unsupported(name);
    return false;
  }
  if (declared == Declared::Utf16) {
    error = "el documento declara la codificación \""_cp1252 + Utf8ToCp1252(name) +
            "\" pero no está escrito en UTF-16"_cp1252;
    return false;
  }
  if (out.utf8Bom && declared != Declared::None && declared != Declared::Utf8) {
    error = "el documento empieza con la marca de UTF-8 pero declara la codificación \""_cp1252 +
            Utf8ToCp1252(name) + "\"";
    return false;
  }
  if (!DecodeEightBit(source, source.size() - bytes.size(), declared, out.utf8, error))
    return false;
  switch (declared) {
    case Declared::Latin1:
      out.encoding = XmlEncoding::Latin1;
      break;
    case Declared::Cp1252:
      out.encoding = XmlEncoding::Cp1252;
      break;
    case Declared::Ascii:
      out.encoding = XmlEncoding::Ascii;
      break;
    default:
      out.encoding = XmlEncoding::Utf8;
      break;
  }
  return true;
}

std::string EncodeXml(std::string_view utf8, XmlEncoding encoding, bool utf8Bom) {
  std::string out;
  if (encoding == XmlEncoding::Utf8) {
    if (utf8Bom) out = "\xEF\xBB\xBF";
    out.append(utf8);
    return out;
  }
  const bool utf16 = encoding == XmlEncoding::Utf16Le || encoding == XmlEncoding::Utf16Be;
  const bool bigEndian = encoding == XmlEncoding::Utf16Be;
  out.reserve(utf16 ? utf8.size() * 2 + 2 : utf8.size());
  if (utf16) AppendUtf16(out, 0xFEFF, bigEndian);
  for (std::size_t i = 0; i < utf8.size();) {
    if (!utf16) {  // the same bytes in every single-byte encoding
      const std::size_t run = AsciiRun(utf8, i);
      out.append(utf8, i, run);
      i += run;
      if (i == utf8.size()) break;
    }
    char32_t cp;
    std::size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {
      cp = '?';
      len = 1;
    }  // never produced by the parser or by Cp1252ToUtf8
    i += len;
    if (utf16) {
      AppendUtf16(out, cp, bigEndian);
      continue;
    }
    unsigned char byte = 0;
    if (cp < 0x80)
      byte = static_cast<unsigned char>(cp);
    else if (encoding == XmlEncoding::Latin1 && cp <= 0xFF)
      byte = static_cast<unsigned char>(cp);
    else if (encoding == XmlEncoding::Cp1252)
      byte = UnicodeToCp1252(cp);
    if (byte != 0)
      out += static_cast<char>(byte);
    else
      AppendReference(out, cp);
  }
  return out;
}

}  // namespace tz
