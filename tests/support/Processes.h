#pragma once

#include <set>

// The processes of this machine as /proc tells them, for tests that check that nothing a
// program started outlives it.
namespace testproc {

// A process that has not ended (a zombie has).
bool alive(long pid);
// `pid` and every process below it that has not ended.
std::set<long> tree(long pid);

} // namespace testproc
