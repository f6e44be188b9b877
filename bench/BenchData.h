#pragma once

#include "platform/Cp932.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <string>

namespace benchdata {

// A throwaway home, settings store and data folder for the windows a benchmark program opens,
// made at the first call and kept for the program's life.
inline QTemporaryDir &sandbox()
{
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("QUORVA_HOME", (dir.path() + "/home").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        return true;
    }();
    (void) set;
    return dir;
}

// Appends lines of Java-like CP932 text (a Japanese comment every 40 lines, a method's head
// after it, statements between) to `text` until it holds at least `bytes`: about 400,000 lines
// for 10 MB, the big page the benchmarks type into and move on.
inline void appendJavaLikeLines(std::string &text, std::size_t bytes)
{
    const std::string comment = "        // 値を計算して表示する処理です\r\n"_sj;
    text.reserve(bytes + 600'000);
    for (int i = 0; text.size() < bytes; ++i) {
        if (i % 40 == 0)
            text += comment;
        else if (i % 40 == 1)
            text += "    public int method" + std::to_string(i) + "(int a) {\r\n";
        else
            text += "        t += a * " + std::to_string(i % 997) + ";\r\n";
    }
}

} // namespace benchdata
