// CommandLine: the shared parsing of frontend/CommandLine.h with Qt's strings.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "frontend/CommandLine.h"

using tz::JobPanel;

struct StartRequest {
  bool hostMode = false;             // exactly two parameters
  JobPanel panels = JobPanel::Both;  // "importar" keeps BImportar's panel, "exportar" BExportar's
  std::optional<std::uint64_t> handle;  // the host window, when the digits were hexadecimal
  QString handleError;                  // the conversion message otherwise
};

StartRequest ParseCommandLine(const QStringList& parameters);
