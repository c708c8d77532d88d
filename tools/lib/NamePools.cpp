/*
 * Holds fixed lists of invented given names and surnames, school subjects, vocational families
 * with their modules, and non-teaching duties. Each function builds its vector on the first call
 * as a function-local static and returns a reference to that one const object, which lives until
 * the program ends. Subject, module and family entries pair a Valencian name with a Castilian one.
 * The lists share no state, so they can be asked for in any order.
 */
#include "tools/lib/NamePools.h"

namespace tz::tools {

// Some given names hold a blank, such as "Maria José" and "Joan Baptista". Many hold letters
// outside a–z, such as à, ñ and the middle dot of "l·l". UpperAscii leaves those letters as they
// are, while FoldCase folds the accented ones.
const std::vector<std::string>& GivenNames() {
  // C++ guarantees that concurrent first calls construct this vector only once. Later calls return
  // the same object without copying.
  static const std::vector<std::string> names = {
      "Vicent",   "Josep",     "Joan",      "Pau",       "Jordi",     "Xavier",   "Salvador",
      "Andreu",   "Ferran",    "Enric",     "Lluís",     "Miquel",    "Rafel",    "Tomàs",
      "Àlex",     "Nicolau",   "Marcel·lí", "Bernat",    "Joaquim",   "Ramon",    "Agustí",
      "Sergi",    "Òscar",     "Iñaki",     "Maria",     "Anna",      "Laura",    "Carme",
      "Núria",    "Montserrat", "Mercè",    "Roser",     "Neus",      "Empar",    "Pilar",
      "Rosa",     "Marta",     "Teresa",    "Immaculada", "Sílvia",   "Mireia",   "Aitana",
      "Gal·la",   "Estefania", "Júlia",     "Begoña",    "Iolanda",   "Elena",    "Àngels",
      "Vicenta",  "Isabel",    "Maria José", "Maria del Carme", "Joan Baptista", "Noèlia",
      "Consol",   "Inés",      "Ximo",      "Toni",      "Cristina",  "Sara",     "Eugènia"};
  return names;
}

// Single-word surnames only; names with blanks or hyphens sit in CompoundSurnames. "Garcia" here
// has no accent, while "García-Ochoa" there has one, so even FoldCase keeps the two apart.
const std::vector<std::string>& Surnames() {
  static const std::vector<std::string> names = {
      "Garcia",   "Martínez",  "Ferrer",    "Soler",     "Peris",     "Sanchis",  "Bellver",
      "Ribes",    "Pla",       "Giner",     "Tortosa",   "Boix",      "Llorens",  "Castelló",
      "Sendra",   "Alemany",   "Roig",      "Puig",      "Vidal",     "Mompó",    "Albiñana",
      "Peñarrocha", "Muñoz",   "Ibáñez",    "Cañizares", "Fuster",    "Estellés", "Navarro",
      "Gil",      "Marí",      "Climent",   "Carbonell", "Ortells",   "Ballester", "Pons",
      "Colomer",  "Camarasa",  "Ortolà",    "Vilaplana", "Beneyto",   "Sellés",   "Moltó",
      "Serra",    "Bonet",     "Gisbert",   "Miralles",  "Belda",     "Todolí",   "Esteve",
      "Guillem",  "Cervera",   "Bataller",  "Llopis",    "Císcar",    "Penyarroja", "Gal·lart",
      "Sabater",  "Aguilar",   "Noguera",   "Vil·la",    "Escrivà",   "Martí",    "Pérez",
      "López",    "Sánchez",   "Gómez",     "Añó",       "Mollà",     "Bernabeu", "Domènech"};
  return names;
}

// Surnames of more than one word, joined by blanks, hyphens or "i". "de la Peña" begins with a
// lower-case particle, so it is the one entry whose first letter is not a capital.
const std::vector<std::string>& CompoundSurnames() {
  static const std::vector<std::string> names = {
      "Martínez de la Torre", "Ruiz-Castell", "Sanz de Bremond", "Puig i Ferrater",
      "García-Ochoa",         "Díaz de Mendívil", "Ferrer-Sellés", "de la Peña"};
  return names;
}

// Under WordInitials, "Física i Química" (16 characters, blanks at 7 and 9) gives only "Q". The
// blank at 7 is followed by "i Qu", which holds a blank. The blank at 9 is followed by "Quím",
// which holds none.
const std::vector<SubjectName>& SecondarySubjects() {
  // "Música" and "Francés" read the same in both languages. "Tutoria", "Religió", "Filosofia",
  // "Educació Física" and "Física i Química" come back in UpperSecondarySubjects, and "Tutoria"
  // again among the common vocational modules.
  static const std::vector<SubjectName> subjects = {
      {"Valencià: Llengua i Literatura", "Valenciano: Lengua y Literatura", 3, RoomKind::Home},
      {"Llengua Castellana i Literatura", "Lengua Castellana y Literatura", 3, RoomKind::Home},
      {"Matemàtiques", "Matemáticas", 4, RoomKind::Home},
      {"Anglés", "Inglés", 3, RoomKind::Home},
      {"Geografia i Història", "Geografía e Historia", 3, RoomKind::Home},
      {"Biologia i Geologia", "Biología y Geología", 3, RoomKind::Lab},
      {"Física i Química", "Física y Química", 3, RoomKind::Lab},
      {"Educació Física", "Educación Física", 2, RoomKind::Gym},
      {"Música", "Música", 2, RoomKind::Music},
      {"Educació Plàstica, Visual i Audiovisual", "Educación Plástica, Visual y Audiovisual", 2,
       RoomKind::Art},
      {"Tecnologia i Digitalització", "Tecnología y Digitalización", 2, RoomKind::Workshop},
      {"Tutoria", "Tutoría", 1, RoomKind::Home},
      {"Religió", "Religión", 1, RoomKind::Home},
      {"Atenció Educativa", "Atención Educativa", 1, RoomKind::Home},
      {"Francés", "Francés", 2, RoomKind::Home},
      {"Cultura Clàssica", "Cultura Clásica", 2, RoomKind::Home},
      {"Programació i Robòtica", "Programación y Robótica", 2, RoomKind::Computers},
      {"Projecte interdisciplinari de recerca sobre el patrimoni natural i cultural de la "
       "comarca de l'Horta Sud",
       "Proyecto interdisciplinar de investigación sobre el patrimonio natural y cultural de "
       "la comarca de l'Horta Sud",
       2, RoomKind::Home},
      {"Llatí", "Latín", 3, RoomKind::Home},
      {"Economia i Emprenedoria", "Economía y Emprendimiento", 2, RoomKind::Home},
      {"Digitalització", "Digitalización", 2, RoomKind::Computers},
      {"Expressió Artística", "Expresión Artística", 2, RoomKind::Art},
      {"Formació i Orientació Personal i Professional",
       "Formación y Orientación Personal y Profesional", 2, RoomKind::Home},
      {"Oratòria", "Oratoria", 1, RoomKind::Home},
      {"Escacs a l'aula", "Ajedrez en el aula", 1, RoomKind::Home},
      {"Taller de lectura i escriptura creativa en valencià i en castellà",
       "Taller de lectura y escritura creativa en valenciano y en castellano", 1, RoomKind::Home},
      {"Filosofia", "Filosofía", 2, RoomKind::Home},
      {"Ciències Aplicades a l'Activitat Professional",
       "Ciencias Aplicadas a la Actividad Profesional", 2, RoomKind::Lab}};
  // The interdisciplinary project's Valencian name runs to 104 characters and its Castilian one is
  // longer still. A narrower character field in WriteDbase3 cuts such names to its width.
  return subjects;
}

const std::vector<SubjectName>& UpperSecondarySubjects() {
  // The text "{n}" is kept as written inside these names, and nothing in this function replaces
  // it.
  static const std::vector<SubjectName> subjects = {
      {"Valencià: Llengua i Literatura {n}", "Valenciano: Lengua y Literatura {n}", 3,
       RoomKind::Home},
      {"Llengua Castellana i Literatura {n}", "Lengua Castellana y Literatura {n}", 3,
       RoomKind::Home},
      {"Anglés {n}", "Inglés {n}", 3, RoomKind::Home},
      {"Matemàtiques {n}", "Matemáticas {n}", 4, RoomKind::Home},
      {"Filosofia", "Filosofía", 3, RoomKind::Home},
      {"Educació Física", "Educación Física", 2, RoomKind::Gym},
      {"Física i Química", "Física y Química", 4, RoomKind::Lab},
      {"Biologia, Geologia i Ciències Ambientals", "Biología, Geología y Ciencias Ambientales", 4,
       RoomKind::Lab},
      {"Història del Món Contemporani", "Historia del Mundo Contemporáneo", 4, RoomKind::Home},
      {"Dibuix Tècnic {n}", "Dibujo Técnico {n}", 4, RoomKind::Art},
      {"Llatí {n}", "Latín {n}", 4, RoomKind::Home},
      {"Grec {n}", "Griego {n}", 4, RoomKind::Home},
      {"Economia", "Economía", 4, RoomKind::Home},
      {"Tecnologia i Enginyeria {n}", "Tecnología e Ingeniería {n}", 4, RoomKind::Workshop},
      {"Tutoria", "Tutoría", 1, RoomKind::Home},
      {"Anatomia Aplicada", "Anatomía Aplicada", 2, RoomKind::Lab},
      {"Cultura Científica", "Cultura Científica", 2, RoomKind::Home},
      {"Tecnologies de la Informació i la Comunicació {n}",
       "Tecnologías de la Información y la Comunicación {n}", 2, RoomKind::Computers},
      {"Història de l'Art", "Historia del Arte", 4, RoomKind::Home},
      {"Psicologia", "Psicología", 2, RoomKind::Home},
      {"Religió", "Religión", 1, RoomKind::Home}};
  // The same name can carry a different number here than in SecondarySubjects, for instance
  // "Filosofia" with 3 against 2, and "Física i Química" with 4 against 3.
  return subjects;
}

const std::vector<SubjectName>& CommonVocationalModules() {
  // Listed apart from the module lists inside VocationalFamilies. Its "Tutoria" entry repeats the
  // name used in both subject lists.
  static const std::vector<SubjectName> modules = {
      {"Itinerari Personal per a l'Ocupabilitat", "Itinerario Personal para la Empleabilidad", 3,
       RoomKind::Home},
      {"Anglés Professional", "Inglés Profesional", 2, RoomKind::Home},
      {"Digitalització Aplicada als Sectors Productius",
       "Digitalización Aplicada a los Sectores Productivos", 2, RoomKind::Computers},
      {"Sostenibilitat Aplicada al Sistema Productiu",
       "Sostenibilidad Aplicada al Sistema Productivo", 1, RoomKind::Home},
      {"Projecte Intermodular", "Proyecto Intermodular", 2, RoomKind::Workshop},
      {"Tutoria", "Tutoría", 1, RoomKind::Home}};
  return modules;
}

const std::vector<VocationalFamily>& VocationalFamilies() {
  // Each family has a short code, a Valencian and a Castilian name, a true/false flag and its own
  // module list. The flag is true only for DAM, AFI and EIN. Names such as "Instal·lacions" and
  // "Tècniques Bàsiques d'Infermeria" carry the middle dot, accents and apostrophes.
  // Writer::Escaped passes those characters unchanged, and in Windows-1252 they lie above 0x9F, so
  // ISO-8859-1 output keeps them as bytes.
  static const std::vector<VocationalFamily> families = {
      {"SMR", "Sistemes Microinformàtics i Xarxes", "Sistemas Microinformáticos y Redes", false,
       {{"Muntatge i Manteniment d'Equips", "Montaje y Mantenimiento de Equipos", 6,
         RoomKind::Computers},
        {"Sistemes Operatius Monolloc", "Sistemas Operativos Monopuesto", 5, RoomKind::Computers},
        {"Aplicacions Ofimàtiques", "Aplicaciones Ofimáticas", 6, RoomKind::Computers},
        {"Xarxes Locals", "Redes Locales", 6, RoomKind::Computers},
        {"Seguretat Informàtica", "Seguridad Informática", 4, RoomKind::Computers},
        {"Serveis en Xarxa", "Servicios en Red", 6, RoomKind::Computers},
        {"Aplicacions Web", "Aplicaciones Web", 4, RoomKind::Computers}}},
      {"GA", "Gestió Administrativa", "Gestión Administrativa", false,
       {{"Comunicació Empresarial i Atenció al Client", "Comunicación Empresarial y Atención al Cliente",
         4, RoomKind::Home},
        {"Operacions Administratives de Compravenda", "Operaciones Administrativas de Compraventa",
         4, RoomKind::Computers},
        {"Tècnica Comptable", "Técnica Contable", 4, RoomKind::Computers},
        {"Tractament Informàtic de la Informació", "Tratamiento Informático de la Información", 7,
         RoomKind::Computers},
        {"Operacions Auxiliars de Gestió de Tresoreria",
         "Operaciones Auxiliares de Gestión de Tesorería", 5, RoomKind::Home}}},
      {"IEA", "Instal·lacions Elèctriques i Automàtiques", "Instalaciones Eléctricas y Automáticas", false,
       {{"Electrotècnia", "Electrotecnia", 6, RoomKind::Workshop},
        {"Instal·lacions Elèctriques Interiors", "Instalaciones Eléctricas Interiores", 8,
         RoomKind::Workshop},
        {"Automatismes Industrials", "Automatismos Industriales", 7, RoomKind::Workshop},
        {"Instal·lacions Solars Fotovoltaiques", "Instalaciones Solares Fotovoltaicas", 3,
         RoomKind::Workshop},
        {"Infraestructures Comunes de Telecomunicació en Habitatges i Edificis",
         "Infraestructuras Comunes de Telecomunicación en Viviendas y Edificios", 4,
         RoomKind::Workshop}}},
      {"CAI", "Cures Auxiliars d'Infermeria", "Cuidados Auxiliares de Enfermería", false,
       {{"Operacions Administratives i Documentació Sanitària",
         "Operaciones Administrativas y Documentación Sanitaria", 2, RoomKind::Home},
        {"Tècniques Bàsiques d'Infermeria", "Técnicas Básicas de Enfermería", 10, RoomKind::Lab},
        {"Higiene del Medi Hospitalari i Neteja del Material",
         "Higiene del Medio Hospitalario y Limpieza del Material", 5, RoomKind::Lab},
        {"Promoció de la Salut i Suport Psicològic al Pacient",
         "Promoción de la Salud y Apoyo Psicológico al Paciente", 4, RoomKind::Home}}},
      {"DAM", "Desenvolupament d'Aplicacions Multiplataforma",
       "Desarrollo de Aplicaciones Multiplataforma", true,
       {{"Programació", "Programación", 8, RoomKind::Computers},
        {"Bases de Dades", "Bases de Datos", 6, RoomKind::Computers},
        {"Entorns de Desenvolupament", "Entornos de Desarrollo", 3, RoomKind::Computers},
        {"Llenguatges de Marques i Sistemes de Gestió d'Informació",
         "Lenguajes de Marcas y Sistemas de Gestión de Información", 4, RoomKind::Computers},
        {"Accés a Dades", "Acceso a Datos", 6, RoomKind::Computers},
        {"Programació Multimèdia i Dispositius Mòbils",
         "Programación Multimedia y Dispositivos Móviles", 5, RoomKind::Computers}}},
      {"AFI", "Administració i Finances", "Administración y Finanzas", true,
       {{"Gestió de la Documentació Jurídica i Empresarial",
         "Gestión de la Documentación Jurídica y Empresarial", 3, RoomKind::Home},
        {"Recursos Humans i Responsabilitat Social Corporativa",
         "Recursos Humanos y Responsabilidad Social Corporativa", 3, RoomKind::Home},
        {"Ofimàtica i Procés de la Informació", "Ofimática y Proceso de la Información", 6,
         RoomKind::Computers},
        {"Gestió Financera", "Gestión Financiera", 5, RoomKind::Computers},
        {"Comptabilitat i Fiscalitat", "Contabilidad y Fiscalidad", 6, RoomKind::Computers}}},
      {"EIN", "Educació Infantil", "Educación Infantil", true,
       {{"Didàctica de l'Educació Infantil", "Didáctica de la Educación Infantil", 6,
         RoomKind::Home},
        {"Autonomia Personal i Salut Infantil", "Autonomía Personal y Salud Infantil", 6,
         RoomKind::Home},
        {"El Joc Infantil i la seua Metodologia", "El Juego Infantil y su Metodología", 6,
         RoomKind::Art},
        {"Expressió i Comunicació", "Expresión y Comunicación", 6, RoomKind::Music},
        {"Desenvolupament Cognitiu i Motor", "Desarrollo Cognitivo y Motor", 5, RoomKind::Home}}},
      {"COC", "Cuina i Gastronomia", "Cocina y Gastronomía", false,
       {{"Preelaboració i Conservació d'Aliments", "Preelaboración y Conservación de Alimentos", 9,
         RoomKind::Workshop},
        {"Tècniques Culinàries", "Técnicas Culinarias", 9, RoomKind::Workshop},
        {"Processos Bàsics de Pastisseria i Rebosteria",
         "Procesos Básicos de Pastelería y Repostería", 4, RoomKind::Workshop},
        {"Seguretat i Higiene en la Manipulació d'Aliments",
         "Seguridad e Higiene en la Manipulación de Alimentos", 2, RoomKind::Home}}}};
  return families;
}

// None of these names is a subject's name: an occupation named like a subject
// would be left out of the work tables.
const std::vector<OccupationName>& Occupations() {
  // "Guàrdia" is the start of two other entries, "Guàrdia de pati" and "Guàrdia de biblioteca", so
  // the three differ only after their first word. Apostrophes, "+" and the capital "TIC" need no
  // escaping in XML attributes.
  static const std::vector<OccupationName> occupations = {
      {"Guàrdia", "Guardia"},
      {"Guàrdia de pati", "Guardia de patio"},
      {"Guàrdia de biblioteca", "Guardia de biblioteca"},
      {"Reunió de departament", "Reunión de departamento"},
      {"Reunió d'equip educatiu", "Reunión de equipo educativo"},
      {"Atenció a famílies", "Atención a familias"},
      {"Coordinació de tutories", "Coordinación de tutorías"},
      {"Cap de departament", "Jefatura de departamento"},
      {"Coordinació TIC", "Coordinación TIC"},
      {"Coordinació d'igualtat i convivència", "Coordinación de igualdad y convivencia"},
      {"Coordinació de formació en centres", "Coordinación de formación en centros"},
      {"Direcció", "Dirección"},
      {"Vicedirecció", "Vicedirección"},
      {"Prefectura d'estudis", "Jefatura de estudios"},
      {"Secretaria", "Secretaría"},
      {"Programa de reutilització de llibres", "Programa de reutilización de libros"},
      {"Projectes europeus Erasmus+", "Proyectos europeos Erasmus+"},
      {"Manteniment d'aules d'informàtica", "Mantenimiento de aulas de informática"},
      {"Preparació de pràctiques de laboratori", "Preparación de prácticas de laboratorio"},
      {"Seguiment de la formació en empreses", "Seguimiento de la formación en empresas"},
      {"Biblioteca i foment de la lectura", "Biblioteca y fomento de la lectura"},
      {"Activitats extraescolars", "Actividades extraescolares"},
      {"Coordinació de l'alumnat amb necessitats educatives",
       "Coordinación del alumnado con necesidades educativas"},
      {"Reunió de la comissió de coordinació pedagògica",
       "Reunión de la comisión de coordinación pedagógica"}};
  // The same const vector is returned on every call, as in the other lists here.
  return occupations;
}

}  // namespace tz::tools
