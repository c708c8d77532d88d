// HelpTopics: the pages of the help (help/pages, ITACA.chm) that the programs
// open: the contents, and one topic per help context of the windows' controls
// (1: the main window, the help button and the language box; 3: the panels and
// the other buttons). The programs open a context's page by its name (on
// Windows "ITACA.chm::/page", HH_DISPLAY_TOPIC): ITACA.chm carries no context
// map, because chmcmd 3.2.2 stores its topics under the build machine's folder.
#pragma once

namespace help {

inline constexpr const char* kContentsPage = "index.html";
// The viewer window ITACA.hhp defines ([WINDOWS]), sized for an 800 x 600
// screen; Windows opens every page in it ("ITACA.chm::/page>window").
inline constexpr const char* kViewerWindow = "principal";

struct ContextTopic {
  int context;
  const char* page;
};

inline constexpr ContextTopic kContextTopics[] = {
    {1, "ventana-principal.html"},
    {3, "paneles-y-botones.html"},
};

// The page of a help context; the contents for a context without a topic.
constexpr const char* TopicOfContext(int context) {
  for (const ContextTopic& topic : kContextTopics)
    if (topic.context == context) return topic.page;
  return kContentsPage;
}

}  // namespace help
