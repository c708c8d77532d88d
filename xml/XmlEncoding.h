// XmlEncoding: the character encodings of ITACA documents, at the byte boundary.
//
// A document is read as bytes in UTF-8, UTF-16 (either byte order), ISO-8859-1,
// windows-1252 or US-ASCII, as its byte order mark and its declaration say, and
// is handed to the parser as UTF-8. On writing, the UTF-8 text goes back to the
// document's encoding; a character that encoding cannot carry is written as a
// character reference (&#NNNN;), which is valid wherever such a character can
// stand in text or in an attribute value.
#pragma once

#include <string>
#include <string_view>

#include "text/ByteBuffer.h"

namespace tz {

enum class XmlEncoding { Utf8, Utf16Le, Utf16Be, Latin1, Cp1252, Ascii };

struct DecodedXml {
  ByteBuffer utf8;  // the whole document, without byte order mark
  XmlEncoding encoding = XmlEncoding::Utf8;
  bool utf8Bom = false;  // a UTF-8 document that began with a byte order mark
};

// Decodes a whole document. On failure returns false and sets `error` to the
// reason in Spanish, without the file name (e.g. "la codificación "EBCDIC" no
// está admitida", "secuencia UTF-8 no válida en la línea 3").
// Takes the bytes by value: a UTF-8 document becomes the result as it is, and an
// eight-bit one is widened to UTF-8 within the same buffer, so neither is copied.
bool DecodeXml(ByteBuffer bytes, DecodedXml& out, std::string& error);

// UTF-8 text in `encoding`; UTF-16 always gets its byte order mark.
std::string EncodeXml(std::string_view utf8, XmlEncoding encoding, bool utf8Bom);

}  // namespace tz
