#pragma once

#include <QString>

#include <map>

namespace testenv {

// Every file and folder under `dir` (hidden ones too) with its size and time of change to the
// nanosecond: two calls compare equal when nothing under it was written or touched.
std::map<QString, QString> fileTimes(const QString &dir);

} // namespace testenv
