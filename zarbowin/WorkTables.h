// WorkTables: the layouts of ZarboWin's work tables, one definition each.
//
// Every creating step builds its table from these definitions; field order and
// widths are what ZarboWin reads. SOLUC is ZarboWin's own: only the fields the
// program reads are listed, to check them by name.
#pragma once

#include <string>
#include <vector>

#include "dbf/DbfTable.h"

namespace tz {

enum class WorkTable { AsigNomT, ProfT, AulaT, CursosT, GruposT, AsigT, DiasHorasT, Soluc };

struct TableLayout {
  WorkTable table;
  std::string name;              // "ASIGNOMT"; the file is name + ".DBF"
  std::vector<FieldDef> fields;  // empty for SOLUC (not created by us)
};

const TableLayout& LayoutOf(WorkTable table);
const std::string& TableName(WorkTable table);

// The seven tables that the ITACA to ZarboWin job rebuilds, in creation order.
const std::vector<WorkTable>& RebuiltTables();

// Fields of SOLUC that the ZarboWin to ITACA job reads by name.
const std::vector<std::string>& SolucFieldsRead();

}  // namespace tz
