// NamePools: the invented vocabulary of generated schools: people's names,
// subjects per kind of teaching, vocational families and occupations.
// Text is Windows-1252 (these sources are compiled to that code page) and
// stays within ISO-8859-1, so a school can be written in either encoding.
#pragma once

#include <string>
#include <vector>

namespace tz::tools {

enum class RoomKind { Home, Lab, Computers, Gym, Music, Art, Workshop };

struct SubjectName {
  std::string val;
  std::string cas;
  int hours = 2;  // usual weekly hours for one group
  RoomKind room = RoomKind::Home;
};

struct VocationalFamily {
  std::string abbreviation;  // "SMR"
  std::string val;
  std::string cas;
  bool higher = false;               // higher grade (CFGS) rather than middle grade (CFGM)
  std::vector<SubjectName> modules;  // its own modules; the common ones are added
};

struct OccupationName {
  std::string val;
  std::string cas;
};

const std::vector<std::string>& GivenNames();
const std::vector<std::string>& Surnames();
// Surnames of several words ("Martínez de la Torre", "Ruiz-Castell").
const std::vector<std::string>& CompoundSurnames();

const std::vector<SubjectName>& SecondarySubjects();  // ESO, in order of importance
// Bachillerato; "{n}" stands for the course's roman numeral.
const std::vector<SubjectName>& UpperSecondarySubjects();
const std::vector<SubjectName>& CommonVocationalModules();
const std::vector<VocationalFamily>& VocationalFamilies();
const std::vector<OccupationName>& Occupations();

}  // namespace tz::tools
