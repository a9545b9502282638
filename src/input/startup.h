// Start-up in text mode: banner, plot file name, existence test, size and
// date, the buffered plot stream and the optional listing file.
#pragma once

#include <string>
#include <string_view>

namespace pv {

// Command-line parameters as the DOS program saw them (CP866).
void SetParameters(std::string first, std::string second);

void StartUp();

// The name rules: directory part, base name cut to 8, ".PLT" forced, the
// whole cut to 40 characters.
std::string PlotNameFromParameter(std::string_view parameter);

}  // namespace pv
