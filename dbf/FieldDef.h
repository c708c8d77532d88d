// FieldDef: a field as a table's creator names it; DbfLayout maps it to bytes.
#pragma once

#include <string>

namespace tz {

enum class FieldType { Character, Integer, Float, Logical };

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Character;
  int width = 0;  // Character only
};

}  // namespace tz
