// Itaca: the vocabulary of the ITACA document in one place.
#pragma once

#include <filesystem>
#include <string>

namespace tz {
class XmlDocument;
}

namespace tz::itaca {

inline constexpr const char* kRoot = "/centro";
inline constexpr const char* kContents = "/centro/contenidos/contenido";
inline constexpr const char* kOccupations = "/centro/ocupaciones/ocupacion";
inline constexpr const char* kTeachers = "/centro/docentes/docente";
inline constexpr const char* kRooms = "/centro/aulas/aula";
inline constexpr const char* kCourses = "/centro/cursos/curso";
inline constexpr const char* kTeachings = "/centro/ensenanzas/ensenanza";
inline constexpr const char* kCourseGroups = "/centro/cursos_grupo/curso_grupo";
inline constexpr const char* kGroups = "/centro/grupos/grupo";
inline constexpr const char* kTemplates = "/centro/plantillas_horario/plantilla_horario";
inline constexpr const char* kTemplateSessions = "/centro/sesiones_horario/sesion_horario";
inline constexpr const char* kGroupSessions = "/centro/horarios_grupo/horario_grupo";
inline constexpr const char* kOccupationSessions = "/centro/horarios_ocupaciones/horario_ocupacion";

// Loads the ITACA document of `file`. A file that does not parse, or whose
// root is not `centro`, throws tz::Error saying which file and why: both jobs
// refuse it before they touch anything.
void LoadDocument(XmlDocument& doc, const std::filesystem::path& file);

// Refuses (tz::Error naming `file`) a document holding no element of any
// collection the ITACA to ZarboWin conversion reads: it is not a school's
// export (an answer written for ITACA, say), and would empty every work table.
void CheckSchoolExport(const XmlDocument& doc, const std::filesystem::path& file);

// Day letter of a day number 1 (Monday) to 7 (Sunday); empty for any other number.
std::string DayLetter(long long day);

}  // namespace tz::itaca
