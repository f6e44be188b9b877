#include "Processes.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testproc {
namespace {

// The state letter and the parent of a process from its stat line; false when it is gone. The
// name in parentheses may hold blanks and parentheses itself: the last ')' ends it.
bool readStat(long pid, char &state, long &parent)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos
           && std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2;
}

} // namespace

bool alive(long pid)
{
    char state = 0;
    long parent = 0;
    return readStat(pid, state, parent) && state != 'Z';
}

std::set<long> tree(long pid)
{
    std::map<long, std::vector<long>> children;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const long child = entry.toLong(&number);
        char state = 0;
        long parent = 0;
        if (number && readStat(child, state, parent) && state != 'Z')
            children[parent].push_back(child);
    }
    std::set<long> found{pid};
    std::vector<long> todo{pid};
    while (!todo.empty()) {
        const long next = todo.back();
        todo.pop_back();
        for (const long child : children[next]) {
            if (found.insert(child).second)
                todo.push_back(child);
        }
    }
    return found;
}

} // namespace testproc
