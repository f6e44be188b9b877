#include "platform/LineMarks.h"

#include <algorithm>
#include <set>
#include <vector>

namespace platform::linemarks {

namespace {

// How many changed lines a mark looks through for its text: a paste of a whole file is not
// searched line by line for each mark.
constexpr int kSearch = 64;

} // namespace

std::map<int, QString> follow(const std::map<int, QString> &marks,
                              const LineEdit &edit,
                              const std::function<QString(int line)> &newText)
{
    const int delta = edit.lastNew - edit.lastOld;
    std::map<int, QString> moved;
    std::set<int> found; // lines of the stretch a mark found its text on
    std::vector<int> edited;
    for (const auto &[line, text] : marks) {
        if (line < edit.first) {
            moved.emplace(line, text);
        } else if (line > edit.lastOld) {
            moved.emplace(line + delta, text);
        } else {
            int at = -1;
            if (edit.lastNew - edit.first < kSearch) {
                // Nearest to where the mark was first: a copy of its line elsewhere in the paste
                // does not take it.
                for (int i = std::clamp(line, edit.first, edit.lastNew);
                     i <= edit.lastNew && at < 0;
                     ++i) {
                    if (!found.contains(i) && newText(i) == text)
                        at = i;
                }
                for (int i = edit.first; i <= edit.lastNew && at < 0; ++i) {
                    if (!found.contains(i) && newText(i) == text)
                        at = i;
                }
            }
            if (at >= 0) {
                found.insert(at);
                moved.emplace(at, text);
            } else {
                edited.push_back(std::min(line, edit.lastNew));
            }
        }
    }
    for (const int line : edited)
        moved.emplace(line, QString());
    // The text of each changed line it is on now.
    for (auto &[line, text] : moved) {
        if (line >= edit.first && line <= edit.lastNew)
            text = newText(line);
    }
    return moved;
}

} // namespace platform::linemarks
