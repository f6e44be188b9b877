#pragma once

#include <string>

std::string ReadWholeFile(const std::string &path);
