// The optional text file that describes the plot record by record, written
// during the first drawing pass only (CP866, CR LF).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos.h"

namespace pv {

extern dos::TextFile listingFile;

void writeListingHeader();
void writeListingTotals();   // also closes the file

// Pieces used by the record handlers while listingOn is set.
void ListText(std::string_view cp866);
void ListNumber(int32_t value, int width);
void ListLineEnd();

}  // namespace pv
