// SchoolModel: one generated school in ITACA's terms, before it is written.
// Text is Windows-1252. References between collections are ITACA codes, as in
// the document (teachers by their identity document).
#pragma once

#include <string>
#include <vector>

namespace tz::tools {

struct Teaching {
  std::string code, abbreviation, nameVal, nameCas;
};

struct Course {
  std::string code, abbreviation, teaching, parent, nameVal, nameCas;
};

struct Group {
  std::string code, name, shift, teaching, course, tutorMain, tutorSecond;
};

struct Teacher {
  std::string surname1, surname2, name, joined, document, teaching;
};

struct Room {
  std::string code, name;
};

struct Content {
  std::string code, course, nameVal, nameCas;
};

struct Occupation {
  std::string code, nameVal, nameCas;
};

struct Slot {
  int order = 0;
  std::string from, to;  // "08:00"
};

struct TimetableTemplate {
  std::string code, descriptionVal, descriptionCas, shift;
  std::vector<Slot> slots;  // the sessions of one day; every weekday has them
};

struct GroupSession {
  std::string templateCode, day, group, teaching, course, content, teacher, room;
  Slot slot;
};

struct OccupationSession {
  std::string templateCode, day, teacher, teaching, occupation;
  Slot slot;
};

struct School {
  std::string code, name, year, version;
  std::vector<Teaching> teachings;
  std::vector<Course> courses;
  std::vector<Group> groups;
  std::vector<Teacher> teachers;
  std::vector<Room> rooms;
  std::vector<Content> contents;
  std::vector<Occupation> occupations;
  std::vector<TimetableTemplate> templates;
  std::vector<GroupSession> groupSessions;
  std::vector<OccupationSession> occupationSessions;
};

// The weekdays of the generated timetables, Monday to Friday.
inline const std::vector<std::string>& WeekdayLetters() {
  static const std::vector<std::string> letters = {"L", "M", "X", "J", "V"};
  return letters;
}

}  // namespace tz::tools
