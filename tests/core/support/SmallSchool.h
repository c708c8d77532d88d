// The small school several suites start from: an ITACA document with every
// collection twice, so that every step reads and writes rows, and one template
// of two sessions. Each value that a test changes occurs once.
//
// Its literal is Windows-1252, as the declaration says, like every core test's text.
#pragma once

#include "text/Cp1252Literal.h"

namespace tz::test {

inline const char* const kSmallSchool = R"(<?xml version="1.0" encoding="windows-1252"?>
<centro codigo="46000001" denominacion="IES Prova" curso="2024" version="1">
 <ensenanzas>
  <ensenanza ensenanza="3" abreviatura="ESO"/>
  <ensenanza ensenanza="5" abreviatura="BAT"/>
 </ensenanzas>
 <cursos>
  <curso codigo="C1" abreviatura="1ESO" padre="" ensenanza="3"/>
  <curso codigo="C2" abreviatura="1BAT" padre="" ensenanza="5"/>
 </cursos>
 <cursos_grupo>
  <curso_grupo grupo="1ESOA" curso="C1"/>
  <curso_grupo grupo="1BATA" curso="C2"/>
 </cursos_grupo>
 <grupos>
  <grupo codigo="1ESOA" nombre="1r ESO A" turno="M" ensenanza="3" tutor_ppal="111A" tutor_sec=""/>
  <grupo codigo="1BATA" nombre="1r BAT A" turno="M" ensenanza="5" tutor_ppal="" tutor_sec="222B"/>
 </grupos>
 <contenidos>
  <contenido codigo="MAT1" curso="C1" nombre_val="Matemàtiques" nombre_cas="Matemáticas"/>
  <contenido codigo="EF" curso="C2" nombre_val="Educació Física" nombre_cas="Educación Física"/>
 </contenidos>
 <ocupaciones>
  <ocupacion codigo="12345" nombre_val="Guàrdia" nombre_cas="Guardia"/>
  <ocupacion codigo="999" nombre_val="Reunió" nombre_cas="Reunión"/>
 </ocupaciones>
 <docentes>
  <docente apellido1="García" apellido2="López" nombre="Ana" fecha_ingreso="01/09/2010" documento="111A" ensenanza="3"/>
  <docente apellido1="Pérez" apellido2="Soler" nombre="Joan" fecha_ingreso="01/09/2015" documento="222B" ensenanza="5"/>
 </docentes>
 <aulas>
  <aula codigo="A101" nombre="Aula 101"/>
  <aula codigo="LAB" nombre="Laboratori"/>
 </aulas>
 <plantillas_horario>
  <plantilla_horario codigo="P1" descripcion_val="Matí" descripcion_cas="Mañana" turno="Matí"/>
 </plantillas_horario>
 <sesiones_horario>
  <sesion_horario plantilla="P1" dia_semana="L" sesion_orden="1" hora_desde="08:00" hora_hasta="08:55"/>
  <sesion_horario plantilla="P1" dia_semana="L" sesion_orden="2" hora_desde="08:55" hora_hasta="09:50"/>
 </sesiones_horario>
 <horarios_grupo>
  <horario_grupo plantilla="P1" grupo="1ESOA" curso="C1" contenido="MAT1" docente="111A" aula="A101"/>
  <horario_grupo plantilla="P1" grupo="1BATA" curso="C2" contenido="EF" docente="222B" aula="LAB"/>
 </horarios_grupo>
 <horarios_ocupaciones>
  <horario_ocupacion plantilla="P1" ocupacion="12345" docente="111A"/>
  <horario_ocupacion plantilla="P1" ocupacion="999" docente="222B"/>
 </horarios_ocupaciones>
</centro>
)"_cp1252;

}  // namespace tz::test
