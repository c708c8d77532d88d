// XmlDocument: the ITACA document's object model, over pugixml.
//
// Text crosses this interface as Windows-1252; the document keeps Unicode.
// Paths are absolute element paths such as "/centro/aulas/aula", evaluated
// from the document's root; the matches come in document order.
//
// Loading never fetches or expands anything external: a DOCTYPE is kept as
// text, entities other than the five predefined ones and character references
// stay unexpanded. Saving keeps everything outside the root element (the
// declaration and so the encoding, comments, processing instructions) as
// loaded, and replaces the target atomically.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "text/Error.h"

namespace tz {

// Why a document did not load, after pugixml's xml_parse_result: one error
// with what went wrong, where in the text and the words for it. what() is the
// whole message for the user, naming the document.
class XmlLoadError : public Error {
 public:
  enum class Status {
    NotFound,          // no file of that name
    Folder,            // the name is a folder's
    Unreadable,        // the system refused to read it
    BadEncoding,       // its bytes are not text in the encoding it declares
    NotWellFormed,     // not XML, or more than one root, text outside the root...
    DeclaresEntities,  // a DOCTYPE with <!ENTITY>, which this program does not take
  };

  XmlLoadError(Status status, std::ptrdiff_t offset, std::string description,
               const std::string& message)
      : Error(message), status_(status), offset_(offset), description_(std::move(description)) {}

  Status status() const { return status_; }
  // Byte offset in the decoded (UTF-8) text where the fault was found; -1
  // when the fault is not at one place of the text.
  std::ptrdiff_t offset() const { return offset_; }
  // The fault alone, without the document's name or the place.
  const std::string& description() const { return description_; }

 private:
  Status status_;
  std::ptrdiff_t offset_;
  std::string description_;
};

class XmlElement {
 public:
  XmlElement() = default;
  explicit XmlElement(pugi::xml_node node) : node_(node) {}

  bool IsNull() const { return !node_; }
  std::string Name() const;

  // The attribute's value as Windows-1252 text. A missing attribute throws
  // tz::Error naming the element's path, its position and the attribute.
  std::string Attribute(std::string_view name) const;
  // The same without the blanks at either end.
  std::string TrimmedAttribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;
  // The attribute's value into `value` when the element has it; false otherwise.
  bool TryAttribute(std::string_view name, std::string& value) const;

  // Sets (or replaces) an attribute; new attributes keep the order in which they were set.
  void SetAttribute(std::string_view name, std::string_view value);
  // A new element without namespace, appended as the last child.
  XmlElement AppendElement(std::string_view name);
  // The same with its attributes, in this order (as SetAttribute one by one).
  using NamedValue = std::pair<std::string_view, std::string_view>;
  XmlElement AppendElement(std::string_view name, std::initializer_list<NamedValue> attributes);

  pugi::xml_node Node() const { return node_; }

 private:
  pugi::xml_node node_;
};

// Reads several attributes of one element in turn, as XmlElement's
// TrimmedAttribute does. Each search starts after the attribute found last, so
// attributes read in the document's order cost a comparison or two each
// instead of a walk from the first. Valid while the element is not changed.
class XmlAttributeReader {
 public:
  explicit XmlAttributeReader(const XmlElement& element);
  std::string Trimmed(std::string_view name);

 private:
  pugi::xml_node node_;
  pugi::xml_attribute hint_;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Parses the whole file. Throws XmlLoadError when it cannot be read or
  // parsed, saying why and where (line); the document is then empty.
  void Load(const std::filesystem::path& file);
  void LoadBytes(std::string_view bytes, const std::string& name);

  std::vector<XmlElement> SelectNodes(std::string_view absolutePath) const;
  std::size_t CountNodes(std::string_view absolutePath) const;
  XmlElement SelectSingleNode(std::string_view absolutePath) const;  // null when none
  XmlElement DocumentElement() const;                                // null when none

  // Drops the elements at each path and gives their memory back: a large
  // document's lists are let go once read for the last time. Handles to them
  // become invalid, and selecting such a path again throws tz::Error, so that
  // nothing takes a released list for an empty one.
  void Release(std::initializer_list<std::string_view> absolutePaths);

  void RemoveDocumentElement();                             // the root and everything below it
  XmlElement AppendDocumentElement(std::string_view name);  // new root, after the prolog

  // Writes the document in the encoding its declaration names (UTF-8 when it has
  // none), characters that encoding cannot carry as character references.
  // Written to a temporary file in the same folder, then renamed over `file`.
  void Save(const std::filesystem::path& file) const;
  std::string SaveToString() const;  // the bytes Save would write

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tz
