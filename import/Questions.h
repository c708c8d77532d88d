// The questions the import asks while it runs, byte for byte as the users of
// ZarboWin know them. Lines are joined by "\r\n", with none after the last.
#pragma once

#include <string>

#include "text/Cp1252Literal.h"

namespace tz {

inline const std::string kImportantHeading =
    std::string(23, ' ') + "!!! I M P O R T A N T E !!!" + std::string(25, ' ');

// Asked by ConvertGroupTimetables: "Sí" takes the data of every template.
inline const std::string kTemplateScopeQuestion =
    kImportantHeading + "\r\n" +
    "Se han encontrado Datos que pueden pertenecer a varias Plantillas Horarias.\r\n"
    "RECOMENDAMOS IMPORTAR SOLAMENTE LOS DATOS PERTENECIENTES A UNA SOLA PLANTILLA.\r\n"
    "Si quiere Importar los Datos de todas las Plantillas Pulse el Botón \"Sí\".\r\n"
    "Para Importar solo los Datos de la Plantilla seleccionada,Pulse el Botón \"No\".\r\n"
    "(Recomendamos Pulsar \"No\", y trabajar solo con datos de una Plantilla.)"_cp1252;

// Asked by RemoveIdleGroupsAndTeachers: "No" keeps every group and teacher.
inline const std::string kIdleRemovalQuestion =
    kImportantHeading + "\r\n" +
    "Existen Grupos de Clase y Profesores que NO tienen Clases en esta Plantilla.\r\n"
    "Tanto, QUITAR como DEJAR estos Grupos y Profesores, No afectará al Horario.\r\n"
    "¿Quieren quitar dichos Grupos y Profesores, del Horario que se va a Importar?."_cp1252;

}  // namespace tz
