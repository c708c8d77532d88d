// Fixtures of the window tests: a small school document, ZarboWin's solution
// table as ZarboWin writes it (dBase III), and a recorded template.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace guitest {

// A school with two templates ("P1" morning, "P2" afternoon), two of
// everything else and P1's Monday sessions in the order 3, 1, 2. Windows-1252.
std::string SchoolXml();

// One SOLUC row: ASIG, TAREA, DIA, HORA, CODGRUPO, PROF, AULA.
struct SolucRow {
  std::string asig, tarea;
  int dia = 0, hora = 0;
  std::string grupo, prof, aula;
};
// Writes SOLUC.DBF as a dBase III table (numeric DIA and HORA).
void WriteSoluc(const std::filesystem::path& file, const std::vector<SolucRow>& rows);

// DIASHORAST.DBF with one row recording `templateCode` (Windows-1252).
void WriteDiasHoras(const std::filesystem::path& workDir, const std::string& templateCode);

// Every row of a table, each field's text joined by "|" (Windows-1252).
std::vector<std::string> TableRows(const std::filesystem::path& dbf);

// The value of `field` in the first row whose `keyField` equals `key`; empty when none.
std::string Lookup(const std::filesystem::path& dbf, const std::string& keyField,
                   const std::string& key, const std::string& field);

}  // namespace guitest
