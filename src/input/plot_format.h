// Layout of the plot files: the header and every record type the viewer
// understands. Files are little-endian 16-bit words with no other framing.
#pragma once

#include <cstdint>

namespace pv {

struct PlotHeader {
  uint16_t magic = 0;
  int16_t version = 0;
  int16_t plotLeft = 0, plotBottom = 0, plotRight = 0, plotTop = 0;
  int16_t unitCode = 0;
  int16_t discreteSize = 0;
};

inline constexpr uint16_t kPlotMagic = 0x804E;
inline constexpr int16_t kUnitEnglish = 2;   // 0.001 inch; anything else 0.01 mm

// Record codes (first word of each record).
enum RecordCode : uint16_t {
  RecColor = 0x80A9,
  RecSegment = 0x80A8,
  RecRect = 0x80A7,
  RecFilledRect = 0x80A6,
  RecPolygon = 0x80A3,
  RecCircle = 0x80A5,
  RecArc = 0x807A,
  RecMask = 0x8095,
  RecText = 0x80A2,
};

// Markers inside a polygon's pair list (first word of the pair).
inline constexpr uint16_t VoidMarker = 0x807E;
inline constexpr uint16_t RoundVoidMarker = 0x807F;
inline constexpr uint16_t PolygonEnd = 0x8080;

// Low byte / high byte of a word, each unsigned.
constexpr uint8_t LowByte(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
constexpr uint8_t HighByte(uint16_t w) { return static_cast<uint8_t>(w >> 8); }

// lineType values of a styleWord's low byte.
inline constexpr uint8_t kLineSolid = 0, kLineDotted = 1, kLineDashed = 2;

// Justification codes of text records.
enum Justify : uint8_t {
  JustCT = 25, JustCB = 26, JustCC = 27,
  JustLT = 33, JustLB = 34, JustLC = 35,
  JustRT = 41, JustRB = 42, JustRC = 43,
};

}  // namespace pv
