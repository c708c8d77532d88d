// JobOutcome: how a conversion job ended, for the window and the batch tool.
#pragma once

namespace tz {

enum class JobOutcome {
  Finished,  // "Proceso finalizado"; RunStatus 1, job buttons disabled
  NoFile,    // the chosen file (or SOLUC) does not exist; RunStatus -1 in host mode
  Failed     // an operation failed; its message was shown, nothing in the work directory changed
};

}  // namespace tz
