// Start-up in text mode: banner, plot file name, existence test, size and
// date, the buffered plot stream and the optional listing file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv {

// Command-line parameters as the host gave them (UTF-8 bytes).
void SetParameters(std::string first, std::string second);

void StartUp();

// The name rules: directory part kept whole, base name up to its first
// dot, ".PLT" forced. A base name longer than 8 characters is tried as
// given first, then cut to its 8-character DOS form.
std::vector<std::string> PlotNameCandidates(std::string_view parameter);
// The first of them: the name as it is tried first.
std::string PlotNameFromParameter(std::string_view parameter);

// The start-up steps that an export runs too, without the console.
//
// Finds the plot file a parameter names by the name rules, takes its size
// and date and binds the plot stream to it (plotFileName, plotFileStamp,
// fileBytes). 0, or the DOS error number of the name tried first, with that
// name and the reason in the host's words.
int OpenPlotFile(std::string_view parameter, std::string* tried, std::string* reason);
// Creates (truncates) the listing file a non-empty parameter names and sets
// listingOn; a failure stops the program with its DOS error number.
void CreateListing(std::string_view parameter);

}  // namespace pv
