/*
 * Converts the Qt parameters to core strings, runs the shared tz parser on them, and copies its
 * result back, turning the handle error into a QString.
 */
#include "app/CommandLine.h"

#include "app/UiText.h"

StartRequest ParseCommandLine(const QStringList& parameters) {
  std::vector<std::string> coreParameters;
  // The parser sees the parameters in the same order, one core string for each QString.
  for (const QString& parameter : parameters) coreParameters.push_back(ui::ToCore(parameter));
  const tz::StartRequest parsed = tz::ParseCommandLine(coreParameters);

  StartRequest request;
  request.hostMode = parsed.hostMode;
  request.panels = parsed.panels;
  request.handle = parsed.handle;
  request.handleError = ui::FromCore(parsed.handleError);
  return request;
}
