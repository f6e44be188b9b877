#pragma once

#include <string>
#include <string_view>

std::string ExpandLongPath(std::string_view path);
std::string GetTempFolder();
