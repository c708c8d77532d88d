/*
 * Generates a whole invented school from a size factor and a seed: teachings, courses, groups,
 * contents, teachers, rooms, occupations, two timetable templates and the week's sessions. Builder
 * fills one School step by step, and each step reads what earlier steps stored, so Build's call
 * order is required. Every random draw comes from rng_, so the order of the steps also decides
 * which draw each choice gets. Classes are planned first, with weekly hours per group and the
 * least-loaded teacher per class. They are then laid on per-template Grid busy marks, and each
 * teacher's remaining hours become occupation sessions on the same teacher grids.
 */
#include "tools/lib/SchoolBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "tools/lib/NamePools.h"
#include "tools/lib/Random.h"

namespace tz::tools {
namespace {

// Weekdays, used zero-based here (0 to 4) as Grid and WeekdayLetters indexes.
constexpr int kDays = 5;
// Shift codes. They key teachersOfShift_ and pick the template: kMorning gives template 0,
// anything else gives 1.
const char* const kMorning = "M";
const char* const kAfternoon = "V";

int Scaled(double factor, double atOne, int minimum) {
  return std::max(minimum, static_cast<int>(std::lround(factor * atOne)));
}

// Minutes since midnight as HH:MM with two digits each: 535 gives 08:55.
std::string Clock(int minutes) {
  const int h = minutes / 60;
  const int m = minutes % 60;
  return std::string(1, char('0' + h / 10)) + char('0' + h % 10) + ":" + char('0' + m / 10) +
         char('0' + m % 10);
}

// "A".."Z", then "AA".."ZZ".
std::string GroupLetters(int n) {
  if (n < 26) return std::string(1, char('A' + n));
  // From 26 on, the first letter counts blocks of 26 and the second the remainder: 26 gives AA, 27
  // gives AB and 52 gives BA.
  return std::string(1, char('A' + (n / 26 - 1) % 26)) + char('A' + n % 26);
}

// Ordinal used in the val names: 1r, 2n, 3r, 4t, and the é suffix for any other number. OrdinalCas
// appends º to the number.
std::string OrdinalVal(int n) {
  static const char* const suffix[] = {"r", "n", "r", "t"};
  return IntToStr(n) + (n >= 1 && n <= 4 ? suffix[n - 1] : "é"_cp1252);
}
std::string OrdinalCas(int n) { return IntToStr(n) + "º"_cp1252; }

// Called only with the two Bachillerato years; any other number would stay in digits.
std::string Roman(int n) { return n == 1 ? "I" : n == 2 ? "II" : IntToStr(n); }

// The search resumes after the inserted text, so a replacement that contains what is never matched
// again and cannot loop.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// A course that has groups and contents.
struct TaughtCourse {
  int course = 0;  // index in School::courses
  // Shift code that every group of this course takes.
  std::string shift;
  // Subject names that the course's contents cycle through, with {n} already resolved.
  std::vector<SubjectName> pool;
  std::vector<int> contents;  // indexes in School::contents
  std::vector<int> groups;    // indexes in School::groups
};

// Per-content weekly hours and room kind, kept parallel to School::contents by index.
struct ContentInfo {
  int hours = 2;
  RoomKind room = RoomKind::Home;
};

// One class to schedule: a group takes a content with one teacher for a number of weekly sessions
// in one room. A split class becomes two plans.
struct ClassPlan {
  int group = 0;
  int content = 0;
  int teacher = 0;
  int hours = 0;
  std::string room;
};

// Busy marks of a timetable grid: day-major, one cell per session of the day.
class Grid {
 public:
  // One flat vector holds 5*slotsPerDay cells for each owner, all starting free.
  Grid(std::size_t owners, int slotsPerDay)
      : slots_(slotsPerDay), cells_(owners * static_cast<std::size_t>(kDays * slotsPerDay), 0) {}
  bool Busy(int owner, int day, int slot) const { return cells_[Index(owner, day, slot)] != 0; }
  void Mark(int owner, int day, int slot) { cells_[Index(owner, day, slot)] = 1; }

 private:
  // Day and slot are zero-based and unchecked. For owner 2 with 7 slots, day 1, slot 3 sits at
  // (2*5+1)*7+3 = 80.
  std::size_t Index(int owner, int day, int slot) const {
    return (static_cast<std::size_t>(owner) * kDays + day) * slots_ + slot;
  }
  int slots_;
  std::vector<char> cells_;
};

struct Placement {
  int day = 0;
  int slot = 0;
};

class Builder {
 public:
  Builder(double factor, std::uint64_t seed) : factor_(factor), rng_(seed) {}

  // Each step reads what earlier ones stored. Groups need the courses, and contents need the
  // courses' pools. Rooms need the groups, class planning needs teachers, rooms and content hours,
  // and tutors need the planned classes. Occupation sessions need the teacher grids and loads left
  // by group placement.
  School Build() {
    AddHeader();
    AddTeachings();
    AddCourses();
    AddGroups();
    AddContents();
    AddTeachers();
    AddRooms();
    AddOccupations();
    AddTemplates();
    PlanClasses();
    AssignTutorsAndTeachings();
    PlaceGroupSessions();
    PlaceOccupationSessions();
    return std::move(school_);
  }

 private:
  void AddHeader() {
    // The prefix 46 followed by six random digits from 100000 to 999999.
    school_.code = "46" + IntToStr(100000 + rng_.Below(900000));
    static const std::vector<std::string> names = {
        "IES l'Alqueria Nova", "IES Riu Magre", "IES Serra de les Agulles",
        "IES Camí de la Mar"_cp1252, "IES la Marjal Vella"};
    school_.name = rng_.Pick(names);
    school_.year = "2024";
    school_.version = "3.1";
  }

  void AddTeachings() {
    school_.teachings = {{"ESO", "ESO", "Educació Secundària Obligatòria"_cp1252,
                          "Educación Secundaria Obligatoria"_cp1252},
                         {"BAT", "BAT", "Batxillerat", "Bachillerato"},
                         {"CFGM", "CFGM", "Cicles Formatius de Grau Mitjà"_cp1252,
                          "Ciclos Formativos de Grado Medio"},
                         {"CFGS", "CFGS", "Cicles Formatius de Grau Superior",
                          "Ciclos Formativos de Grado Superior"}};
  }

  // Adds a course that gets groups. It goes into School::courses and, with its shift and subject
  // pool, into taught_, whose indexes AddGroups and AddContents deal over.
  void AddTaught(const Course& course, const std::string& shift, std::vector<SubjectName> pool) {
    school_.courses.push_back(course);
    TaughtCourse taught;
    taught.course = static_cast<int>(school_.courses.size()) - 1;
    taught.shift = shift;
    taught.pool = std::move(pool);
    taught_.push_back(std::move(taught));
  }

  void AddCourses() {
    for (int n = 1; n <= 4; ++n)
      AddTaught({IntToStr(n) + "ESO", IntToStr(n) + "ESO", "ESO", "", OrdinalVal(n) + " d'ESO",
                 OrdinalCas(n) + " de ESO"},
                kMorning, SecondarySubjects());
    for (int n = 1; n <= 2; ++n) {
      std::vector<SubjectName> pool = UpperSecondarySubjects();
      for (SubjectName& s : pool) {
        s.val = Replace(s.val, "{n}", Roman(n));
        s.cas = Replace(s.cas, "{n}", Roman(n));
      }
      AddTaught({IntToStr(n) + "BAT", IntToStr(n) + "BAT", "BAT", "",
                 OrdinalVal(n) + " de Batxillerat", OrdinalCas(n) + " de Bachillerato"},
                kMorning, pool);
    }
    // The rest of the size comes from vocational cycles: a parent course without
    // groups (its abbreviation has no leading digit) and two yearly courses.
    const int cycles = std::max(1, static_cast<int>(std::lround((10.0 * factor_ - 6.0) / 2.0)));
    // The number of cycles makes taught courses about 10*factor: six ESO and Bachillerato courses
    // plus two per cycle. Factor 1 gives 2 cycles (10 courses) and factor 2 gives 7 (20); small
    // factors still get one cycle.
    const std::vector<VocationalFamily>& families = VocationalFamilies();
    for (int k = 0; k < cycles; ++k) {
      // Families are reused in turn once all have been used, and a repeat gets a numbered
      // abbreviation: the second use of the first family takes its abbreviation plus 2.
      const VocationalFamily& family = families[static_cast<std::size_t>(k) % families.size()];
      const int variant = k / static_cast<int>(families.size());
      const std::string abbreviation =
          family.abbreviation + (variant > 0 ? IntToStr(variant + 1) : std::string());
      const std::string teaching = family.higher ? "CFGS" : "CFGM";
      // Cycles alternate shifts with the first in the afternoon, and there is always at least one
      // cycle, so the afternoon template always has groups.
      const std::string shift = k % 2 == 0 ? kAfternoon : kMorning;
      // The parent course goes only into School::courses, not taught_, so it never gets groups or
      // contents; its two yearly courses name it as their parent.
      school_.courses.push_back({abbreviation, abbreviation, teaching, "", family.val, family.cas});
      std::vector<SubjectName> pool = family.modules;
      for (const SubjectName& common : CommonVocationalModules()) pool.push_back(common);
      for (int year = 1; year <= 2; ++year)
        AddTaught({IntToStr(year) + abbreviation, IntToStr(year) + abbreviation, teaching,
                   abbreviation, OrdinalVal(year) + " curs de " + family.val,
                   OrdinalCas(year) + " curso de " + family.cas},
                  shift, pool);
    }
  }

  void AddGroups() {
    // About 60*factor groups and at least one per taught course, dealt round-robin: factor 1 gives
    // 60 groups over 10 courses, six each, lettered A to F.
    const int count = Scaled(factor_, 60, static_cast<int>(taught_.size()));
    std::vector<int> perCourse(taught_.size(), 0);
    for (int i = 0; i < count; ++i) {
      const std::size_t t = static_cast<std::size_t>(i) % taught_.size();
      const Course& course = school_.courses[static_cast<std::size_t>(taught_[t].course)];
      const std::string letters = GroupLetters(perCourse[t]++);
      Group group;
      group.code = course.code + letters;
      // The name reads the year from the abbreviation's leading digit, which every taught course
      // has: 1ESO with letter B gives 1r ESO B.
      group.name = OrdinalVal(course.abbreviation[0] - '0') + " " + course.abbreviation.substr(1) +
                   " " + letters;
      group.shift = taught_[t].shift;
      group.teaching = course.teaching;
      group.course = course.code;
      taught_[t].groups.push_back(static_cast<int>(school_.groups.size()));
      groupCourse_.push_back(static_cast<int>(t));
      school_.groups.push_back(std::move(group));
    }
  }

  void AddContents() {
    // About 400*factor contents, at least eight per taught course, dealt round-robin with codes
    // from 300001. A course's n-th content takes pool entry n mod pool size, and each further
    // round through the pool yields reinforcement, extension, then numbered option variants. Only
    // the first round keeps the pool's hours; variants get 1 hour.
    const int count = Scaled(factor_, 400, 8 * static_cast<int>(taught_.size()));
    for (int j = 0; j < count; ++j) {
      const std::size_t t = static_cast<std::size_t>(j) % taught_.size();
      TaughtCourse& taught = taught_[t];
      const int local = static_cast<int>(taught.contents.size());
      const SubjectName& base = taught.pool[static_cast<std::size_t>(local) % taught.pool.size()];
      const int variant = local / static_cast<int>(taught.pool.size());
      Content content;
      content.code = IntToStr(300001 + j);
      content.course = school_.courses[static_cast<std::size_t>(taught.course)].code;
      if (variant == 0) {
        content.nameVal = base.val;
        content.nameCas = base.cas;
      } else if (variant == 1) {
        content.nameVal = "Reforç de "_cp1252 + base.val;
        content.nameCas = "Refuerzo de " + base.cas;
      } else if (variant == 2) {
        content.nameVal = "Ampliació de "_cp1252 + base.val;
        content.nameCas = "Ampliación de "_cp1252 + base.cas;
      } else {
        content.nameVal = base.val + " (opció "_cp1252 + IntToStr(variant - 2) + ")";
        content.nameCas = base.cas + " (opción "_cp1252 + IntToStr(variant - 2) + ")";
      }
      contentInfo_.push_back({variant == 0 ? base.hours : 1, base.room});
      taught.contents.push_back(static_cast<int>(school_.contents.size()));
      school_.contents.push_back(std::move(content));
    }
  }

  std::string NewDocument() {
    // Draws numbers from 20000000 to 79999999 with a control letter chosen by the number modulo
    // 23. Five times in a hundred it makes an X form from the last seven digits, zero-padded,
    // instead: 1234 gives X0001234 plus its letter. It redraws until the document is new to
    // documents_, so teacher documents are unique.
    static const char* const letters = "TRWAGMYFPDXBNJZSQVHLCKE";
    for (;;) {
      const int number = 20000000 + rng_.Below(60000000);
      std::string document;
      if (rng_.Percent(5)) {  // a foreigner's NIE
        const int nie = number % 10000000;
        document = "X" + IntToStr(10000000 + nie).substr(1) + letters[nie % 23];
      } else {
        document = IntToStr(number) + letters[number % 23];
      }
      if (documents_.insert(document).second) return document;
    }
  }

  void AddTeachers() {
    // About 150*factor teachers and at least six, so the shift split below can give each shift at
    // least one.
    const int count = Scaled(factor_, 150, 6);
    for (int i = 0; i < count; ++i) {
      Teacher teacher;
      teacher.surname1 = rng_.Percent(6) ? rng_.Pick(CompoundSurnames()) : rng_.Pick(Surnames());
      // The second surname is blank 6% of the time, compound 4% of the time and simple otherwise.
      const int second = rng_.Below(100);
      teacher.surname2 = second < 6    ? std::string()
                         : second < 10 ? rng_.Pick(CompoundSurnames())
                                       : rng_.Pick(Surnames());
      teacher.name = rng_.Pick(GivenNames());
      // Days stop at 28 so that every month gives a valid date, written dd/mm/yyyy.
      const int day = rng_.Between(1, 28);
      const int month = rng_.Between(1, 12);
      teacher.joined = (day < 10 ? "0" : "") + IntToStr(day) + "/" + (month < 10 ? "0" : "") +
                       IntToStr(month) + "/" + IntToStr(rng_.Between(1986, 2023));
      teacher.document = NewDocument();
      school_.teachers.push_back(std::move(teacher));
    }
  }

  // Rooms PREFIX1 to PREFIXn, numbered in the name only when there is more than one, and listed
  // under their kind for RoomFor.
  void AddRoomsOf(RoomKind kind, const std::string& prefix, const std::string& name, int count) {
    for (int i = 1; i <= count; ++i) {
      school_.rooms.push_back({prefix + IntToStr(i), name + (count > 1 ? " " + IntToStr(i) : "")});
      roomsByKind_[kind].push_back(school_.rooms.back().code);
    }
  }

  void AddRooms() {
    // Home room A100+g belongs to group g, so homeRoom_ stays parallel to School::groups.
    for (std::size_t g = 0; g < school_.groups.size(); ++g) {
      const int number = 100 + static_cast<int>(g);
      school_.rooms.push_back({"A" + IntToStr(number), "Aula " + IntToStr(number)});
      homeRoom_.push_back(school_.rooms.back().code);
    }
    // Each special kind gets at least one room, so RoomFor always has one to pick. The assembly
    // hall belongs to no kind and is never assigned.
    AddRoomsOf(RoomKind::Lab, "LAB", "Laboratori de Ciències"_cp1252, Scaled(factor_, 3, 1));
    AddRoomsOf(RoomKind::Computers, "INF", "Aula d'Informàtica"_cp1252, Scaled(factor_, 4, 1));
    AddRoomsOf(RoomKind::Gym, "GIM", "Gimnàs"_cp1252, Scaled(factor_, 1, 1));
    AddRoomsOf(RoomKind::Music, "MUS", "Aula de Música"_cp1252, Scaled(factor_, 1, 1));
    AddRoomsOf(RoomKind::Art, "DIB", "Aula de Dibuix", Scaled(factor_, 1, 1));
    AddRoomsOf(RoomKind::Workshop, "TALL", "Taller", Scaled(factor_, 2, 1));
    school_.rooms.push_back({"SALO", "Saló d'actes"_cp1252});
    // ITACA leaves some rooms without a code; classes held there name no room.
    school_.rooms.push_back({"", "Pati cobert"});
  }

  // A home-room class uses its group's room. A gym class goes to the codeless yard, an empty room
  // code, 30% of the time, and other kinds pick a random room of that kind.
  std::string RoomFor(int group, RoomKind kind) {
    if (kind == RoomKind::Home) return homeRoom_[static_cast<std::size_t>(group)];
    if (kind == RoomKind::Gym && rng_.Percent(30)) return "";  // the covered yard
    return rng_.Pick(roomsByKind_[kind]);
  }

  void AddOccupations() {
    const std::vector<OccupationName>& names = Occupations();
    for (std::size_t i = 0; i < names.size(); ++i)
      // Codes 250 apart: several end in the same three digits, as task codes come from those.
      school_.occupations.push_back(
          {IntToStr(900000 + 250 * static_cast<int>(i)), names[i].val, names[i].cas});
  }

  // Morning: seven 55-minute slots from 08:00, with a 30-minute break before the fourth, so 08:00,
  // 08:55, 09:50, then 11:15 up to 14:00-14:55. Afternoon: ten 45-minute slots from 14:00, with 15
  // minutes before the sixth, so 17:45 becomes 18:00 and the day ends at 21:45. Morning must stay
  // first, because TemplateOf and the grids take index 0 for it.
  void AddTemplates() {
    TimetableTemplate morning{
        "MATI", "Horari de matí"_cp1252, "Horario de mañana"_cp1252, kMorning, {}};
    int start = 8 * 60;
    for (int order = 1; order <= 7; ++order) {
      if (order == 4) start += 30;  // the break
      morning.slots.push_back({order, Clock(start), Clock(start + 55)});
      start += 55;
    }
    TimetableTemplate afternoon{
        "VESPRADA", "Horari de vesprada", "Horario de tarde", kAfternoon, {}};
    start = 14 * 60;
    for (int order = 1; order <= 10; ++order) {
      if (order == 6) start += 15;
      afternoon.slots.push_back({order, Clock(start), Clock(start + 45)});
      start += 45;
    }
    school_.templates = {std::move(morning), std::move(afternoon)};
  }

  int TemplateOf(const std::string& shift) const { return shift == kMorning ? 0 : 1; }

  // The least busy teacher of a shift; `except` is never chosen.
  int LeastLoaded(const std::string& shift, int except) {
    std::vector<int>& candidates = teachersOfShift_[shift];
    int best = -1;
    // The strict less-than keeps the first of equally loaded teachers. When except is the only
    // teacher of the shift, it is returned all the same.
    for (int t : candidates)
      if (t != except &&
          (best < 0 || load_[static_cast<std::size_t>(t)] < load_[static_cast<std::size_t>(best)]))
        best = t;
    return best < 0 ? candidates.front() : best;
  }

  void PlanClasses() {
    // Weekly hours of every group first, to share the teachers between the shifts.
    std::vector<std::vector<std::pair<int, int>>> curriculum(
        school_.groups.size());  // content, hours
    std::map<std::string, int> hoursOfShift;
    for (std::size_t g = 0; g < school_.groups.size(); ++g) {
      const TaughtCourse& taught = taught_[static_cast<std::size_t>(groupCourse_[g])];
      const bool morning = taught.shift == kMorning;
      // Each group aims at 31 to 33 weekly hours in the morning and 31 to 35 in the afternoon.
      // Contents are taken in course order, each from the seventh on is skipped 30% of the time,
      // and the last one taken is cut to the remaining hours: at 30 of 32, a 4-hour content gets
      // 2.
      const int target = morning ? rng_.Between(31, 33) : rng_.Between(31, 35);
      int sum = 0;
      for (std::size_t p = 0; p < taught.contents.size() && sum < target; ++p) {
        if (p >= 6 && rng_.Percent(30)) continue;  // optional subjects differ between groups
        const int content = taught.contents[p];
        const int hours =
            std::min(contentInfo_[static_cast<std::size_t>(content)].hours, target - sum);
        curriculum[g].push_back({content, hours});
        sum += hours;
      }
      // If the contents run out first, the missing hours are added one at a time round-robin over
      // the group's entries.
      for (std::size_t i = 0; sum < target; i = (i + 1) % curriculum[g].size(), ++sum)
        ++curriculum[g][i].second;
      hoursOfShift[taught.shift] += sum;
    }

    const int teachers = static_cast<int>(school_.teachers.size());
    const int total = hoursOfShift[kMorning] + hoursOfShift[kAfternoon];
    // Teachers are split by share of hours: 150 teachers with 1200 of 2000 hours in the morning
    // give 90 morning teachers. The clamp keeps at least one in each shift, and the lowest indexes
    // go to the morning.
    int morningTeachers =
        static_cast<int>(std::lround(double(teachers) * hoursOfShift[kMorning] / total));
    morningTeachers = std::clamp(morningTeachers, 1, teachers - 1);
    for (int t = 0; t < teachers; ++t)
      teachersOfShift_[t < morningTeachers ? kMorning : kAfternoon].push_back(t);
    load_.assign(school_.teachers.size(), 0);

    for (std::size_t g = 0; g < school_.groups.size(); ++g) {
      const std::string& shift = school_.groups[g].shift;
      for (const auto& [content, hours] : curriculum[g]) {
        const std::string room =
            RoomFor(static_cast<int>(g), contentInfo_[static_cast<std::size_t>(content)].room);
        // Teachers are chosen greedily while classes are added, since AddClass raises load_ at
        // once.
        const int first = LeastLoaded(shift, -1);
        // Now and then two teachers share a class (a split group).
        if (hours >= 3 && rng_.Percent(8)) {
          // The split gives hours-1 sessions to the least-loaded teacher and one session to the
          // next, both in the same room.
          const int second = LeastLoaded(shift, first);
          AddClass(static_cast<int>(g), content, first, hours - 1, room);
          AddClass(static_cast<int>(g), content, second, 1, room);
        } else {
          AddClass(static_cast<int>(g), content, first, hours, room);
        }
      }
    }
  }

  // The first class recorded for a group fixes the teacher who later becomes its tutor.
  void AddClass(int group, int content, int teacher, int hours, const std::string& room) {
    classes_.push_back({group, content, teacher, hours, room});
    load_[static_cast<std::size_t>(teacher)] += hours;
    if (firstTeacherOfGroup_.count(group) == 0) firstTeacherOfGroup_[group] = teacher;
  }

  void AssignTutorsAndTeachings() {
    // Morning teachers default to ESO and afternoon teachers to CFGM; the loop below replaces this
    // with the teaching of the group of each teacher's first class, so the default stays only for
    // teachers without classes.
    for (std::size_t t = 0; t < school_.teachers.size(); ++t)
      school_.teachers[t].teaching =
          std::find(teachersOfShift_[kMorning].begin(), teachersOfShift_[kMorning].end(), int(t)) !=
                  teachersOfShift_[kMorning].end()
              ? "ESO"
              : "CFGM";
    std::vector<bool> teachingSet(school_.teachers.size(), false);
    for (const ClassPlan& c : classes_) {
      if (teachingSet[static_cast<std::size_t>(c.teacher)]) continue;
      teachingSet[static_cast<std::size_t>(c.teacher)] = true;
      school_.teachers[static_cast<std::size_t>(c.teacher)].teaching =
          school_.groups[static_cast<std::size_t>(c.group)].teaching;
    }
    for (std::size_t g = 0; g < school_.groups.size(); ++g) {
      Group& group = school_.groups[g];
      const auto found = firstTeacherOfGroup_.find(static_cast<int>(g));
      // A group with no class falls back to teacher 0.
      const int tutor = found != firstTeacherOfGroup_.end() ? found->second : 0;
      const std::string& document = school_.teachers[static_cast<std::size_t>(tutor)].document;
      // 10% of groups get only a second tutor, 20% get a main and a random second tutor (possibly
      // the same teacher), and the rest get a main tutor only.
      const int roll = rng_.Below(100);
      if (roll < 10) {  // only a second tutor
        group.tutorSecond = document;
      } else {
        group.tutorMain = document;
        if (roll < 30)
          group.tutorSecond = school_
                                  .teachers[static_cast<std::size_t>(
                                      rng_.Below(static_cast<int>(school_.teachers.size())))]
                                  .document;
      }
    }
  }

  // A free cell for a group (or none) and a teacher; the days are tried from
  // `firstDay` on, days already used by this class only when nothing else is free.
  // A teacher clash is accepted only when the group has no other free cell.
  static Placement FindCell(const Grid* groups, int group, Grid& teachers, int teacher,
                            int slotsPerDay, int firstDay, const std::vector<bool>& usedDays) {
    // Pass 0 wants a day this class has not used, with group and teacher free; pass 1 allows used
    // days; pass 2 needs only the group free. Days rotate from firstDay, which may exceed 4, and
    // slots go earliest first. With groups null only the teacher counts, so pass 2 takes the first
    // cell it tries.
    for (int pass = 0; pass < 3; ++pass)
      for (int d = 0; d < kDays; ++d) {
        const int day = (firstDay + d) % kDays;
        if (pass == 0 && usedDays[static_cast<std::size_t>(day)]) continue;
        for (int slot = 0; slot < slotsPerDay; ++slot) {
          if (groups && groups->Busy(group, day, slot)) continue;
          if (pass < 2 && teachers.Busy(teacher, day, slot)) continue;
          return {day, slot};
        }
      }
    return {firstDay % kDays, 0};  // everything is taken: double-book
  }

  void PlaceGroupSessions() {
    std::vector<Grid> groupGrids, teacherGrids;
    for (const TimetableTemplate& tpl : school_.templates) {
      // One grid pair per template, each sized for every group and teacher although only rows of
      // that template's shift get marks.
      groupGrids.emplace_back(school_.groups.size(), static_cast<int>(tpl.slots.size()));
      teacherGrids.emplace_back(school_.teachers.size(), static_cast<int>(tpl.slots.size()));
    }
    struct Placed {
      int tpl, group, day, slot, order;
      const ClassPlan* plan;
    };
    std::vector<Placed> placed;
    int order = 0;
    for (const ClassPlan& plan : classes_) {
      const Group& group = school_.groups[static_cast<std::size_t>(plan.group)];
      const int tpl = TemplateOf(group.shift);
      const int slots =
          static_cast<int>(school_.templates[static_cast<std::size_t>(tpl)].slots.size());
      std::vector<bool> usedDays(kDays, false);
      // A random first day per class, moved on by one for each further session, so the sessions of
      // a class start their search on different days.
      const int firstDay = rng_.Below(kDays);
      for (int h = 0; h < plan.hours; ++h) {
        const Placement cell = FindCell(&groupGrids[static_cast<std::size_t>(tpl)], plan.group,
                                        teacherGrids[static_cast<std::size_t>(tpl)], plan.teacher,
                                        slots, firstDay + h, usedDays);
        groupGrids[static_cast<std::size_t>(tpl)].Mark(plan.group, cell.day, cell.slot);
        teacherGrids[static_cast<std::size_t>(tpl)].Mark(plan.teacher, cell.day, cell.slot);
        usedDays[static_cast<std::size_t>(cell.day)] = true;
        // order records planning order and breaks ties when a clash puts two sessions in one cell.
        placed.push_back({tpl, plan.group, cell.day, cell.slot, order++, &plan});
      }
    }
    // Kept so that PlaceOccupationSessions fills each teacher's free cells around their classes.
    teacherGrids_ = std::move(teacherGrids);
    // Output is grouped by template, group, day and slot. placed holds pointers into classes_,
    // which does not change from here on.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
      return std::tie(a.tpl, a.group, a.day, a.slot, a.order) <
             std::tie(b.tpl, b.group, b.day, b.slot, b.order);
    });
    school_.groupSessions.reserve(placed.size());
    for (const Placed& p : placed) {
      const TimetableTemplate& tpl = school_.templates[static_cast<std::size_t>(p.tpl)];
      const Group& group = school_.groups[static_cast<std::size_t>(p.group)];
      GroupSession session;
      session.templateCode = tpl.code;
      // The day index picks the day letter, and the slot is taken whole from the template.
      session.day = WeekdayLetters()[static_cast<std::size_t>(p.day)];
      session.slot = tpl.slots[static_cast<std::size_t>(p.slot)];
      session.group = group.code;
      session.teaching = group.teaching;
      session.course = group.course;
      session.content = school_.contents[static_cast<std::size_t>(p.plan->content)].code;
      session.teacher = school_.teachers[static_cast<std::size_t>(p.plan->teacher)].document;
      session.room = p.plan->room;
      school_.groupSessions.push_back(std::move(session));
    }
  }

  void PlaceOccupationSessions() {
    const std::size_t kinds = school_.occupations.size();
    struct Placed {
      int tpl, teacher, day, slot, occupation;
    };
    std::vector<Placed> placed;
    for (std::size_t t = 0; t < school_.teachers.size(); ++t) {
      // The template follows the teacher's shift list, not their teaching.
      const bool morning =
          std::find(teachersOfShift_[kMorning].begin(), teachersOfShift_[kMorning].end(), int(t)) !=
          teachersOfShift_[kMorning].end();
      const int tpl = morning ? 0 : 1;
      const int slots =
          static_cast<int>(school_.templates[static_cast<std::size_t>(tpl)].slots.size());
      // Non-class hours are 20 minus the class load, kept between 3 and 9: a load of 18 gives 3,
      // 14 gives 6, and 8 gives 9.
      const int hours = std::clamp(20 - load_[t], 3, 9);
      // Everyone keeps duty hours and the department meeting; the rest varies.
      std::vector<int> plan = {0, 0, 3};
      // Indexes are positions in School::occupations. Index 0 gets a third hour only when more
      // than three hours are planned, and the remaining hours draw random occupations.
      if (hours > 3) plan.push_back(0);
      while (static_cast<int>(plan.size()) < hours)
        plan.push_back(rng_.Below(static_cast<int>(kinds)));
      std::vector<bool> usedDays(kDays, false);
      const int firstDay = rng_.Below(kDays);
      for (std::size_t h = 0; h < plan.size(); ++h) {
        // Without a group grid only the teacher's own cells count, and days are spread as for
        // classes.
        const Placement cell = FindCell(nullptr, 0, teacherGrids_[static_cast<std::size_t>(tpl)],
                                        int(t), slots, firstDay + int(h), usedDays);
        teacherGrids_[static_cast<std::size_t>(tpl)].Mark(int(t), cell.day, cell.slot);
        usedDays[static_cast<std::size_t>(cell.day)] = true;
        placed.push_back({tpl, int(t), cell.day, cell.slot, plan[h]});
      }
    }
    // Sorted by template, teacher, day and slot before the sessions are built.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
      return std::tie(a.tpl, a.teacher, a.day, a.slot) < std::tie(b.tpl, b.teacher, b.day, b.slot);
    });
    school_.occupationSessions.reserve(placed.size());
    for (const Placed& p : placed) {
      const TimetableTemplate& tpl = school_.templates[static_cast<std::size_t>(p.tpl)];
      const Teacher& teacher = school_.teachers[static_cast<std::size_t>(p.teacher)];
      OccupationSession session;
      session.templateCode = tpl.code;
      session.day = WeekdayLetters()[static_cast<std::size_t>(p.day)];
      session.slot = tpl.slots[static_cast<std::size_t>(p.slot)];
      session.teacher = teacher.document;
      session.teaching = teacher.teaching;
      session.occupation = school_.occupations[static_cast<std::size_t>(p.occupation)].code;
      school_.occupationSessions.push_back(std::move(session));
    }
  }

  double factor_;
  // The only source of randomness, so reordering its draws changes the school a seed yields.
  Random rng_;
  School school_;
  std::vector<TaughtCourse> taught_;
  std::vector<int> groupCourse_;  // group index -> taught course index
  // Parallel to School::contents.
  std::vector<ContentInfo> contentInfo_;
  // Parallel to School::groups.
  std::vector<std::string> homeRoom_;
  std::map<RoomKind, std::vector<std::string>> roomsByKind_;
  std::set<std::string> documents_;
  // Teacher indexes per shift code; morning teachers hold the lowest indexes.
  std::map<std::string, std::vector<int>> teachersOfShift_;
  // Weekly class sessions per teacher: AddClass fills it, LeastLoaded reads it, and it sets the
  // occupation hours.
  std::vector<int> load_;
  std::vector<ClassPlan> classes_;
  // Group index to the teacher of its first planned class.
  std::map<int, int> firstTeacherOfGroup_;
  // Teacher grids as group placement left them.
  std::vector<Grid> teacherGrids_;
};

}  // namespace

// !(factor > 0.0) also rejects NaN. A valid factor goes to a new Builder, so each call starts from
// the seed.
School BuildSchool(double factor, std::uint64_t seed) {
  if (!(factor > 0.0) || factor > kMaxFactor)
    throw Error("El factor de tamaño debe ser un número mayor que 0 y no mayor que "_cp1252 +
                IntToStr(static_cast<long long>(kMaxFactor)) + ".");
  return Builder(factor, seed).Build();
}

}  // namespace tz::tools
