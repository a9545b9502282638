// The optional text file that describes the plot record by record, written
// during the first drawing pass only (CP866, CR LF).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos.h"

namespace pv {

extern dos::TextFile listingFile;

struct ListingState {
  int pairsOnLine = 0;  // vertex pairs on the current vertex line of a polygon
};
extern ListingState listing;

void writeListingHeader();
void writeListingTotals();   // also closes the file

// Pieces used by the record handlers while listingOn is set.
void ListText(std::string_view cp866);
void ListNumber(int32_t value, int width);
void ListLineEnd();

// One record's lines, from the values as read from the file.
void ListColor(uint8_t number);
void ListSegment(uint8_t lineType, uint8_t width, int16_t x1, int16_t y1,
                 int16_t x2, int16_t y2);
void ListRect(uint8_t lineType, uint8_t width, int16_t x1, int16_t y1,
              int16_t x2, int16_t y2);
void ListFilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ListCircle(uint8_t lineType, uint8_t width, int16_t xc, int16_t yc,
                int16_t r, int16_t ya, int16_t xb, int16_t yb);
void ListArc(uint8_t lineType, uint8_t width, int16_t xc, int16_t yc,
             int16_t xs, int16_t ys, int16_t xe, int16_t ye);
void ListMask(uint8_t number, uint8_t rotation, int16_t xc, int16_t yc);
void ListTextRecord(std::string_view text, int16_t x, int16_t y,
                    uint8_t rotation, uint8_t justification);

// A polygon is listed while it is read, pair by pair.
void ListPolygonStart(uint8_t thickness);
void ListPolygonVertex(int16_t x, int16_t y);
void ListPolygonVoid();
void ListPolygonRoundVoidMarker();
void ListPolygonRoundVoid(int16_t xc, int16_t yc, int16_t r);
void ListPolygonEnd();

}  // namespace pv
