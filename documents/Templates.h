#pragma once

#include <string>
#include <vector>

// The texts New puts into the main page, and the applet's HTML page. CP932 lines without breaks.
namespace documents::templates {

const std::vector<std::string> &applicationLines();
const std::vector<std::string> &appletLines();
// The page an applet run shows; written as untitled.html beside the untitled source.
const std::vector<std::string> &appletPageLines();

// The lines as file bytes: every line, the last included, followed by CR LF.
std::string withCrLf(const std::vector<std::string> &lines);

} // namespace documents::templates
