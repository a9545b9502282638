// How each record is read and what it hands to its canvas, for any source
// of words and any canvas: the record handlers run these on the plot reader
// and the canvas in use; a drawing pass on the screen runs them on a cursor
// of its own and the screen's canvas, known by type, so that nothing on the
// way from the words to the graphics operations is an indirect call.
//
// In: uint16_t Word(), int16_t Signed(), int32_t BytesLeft() and
// bool BudgetUsedUp(), with ReadWord's budget rules. Out: a PlotCanvas (or a
// final class of one). kListing: the listing lines are written while the
// listing is on.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "input/plot_format.h"
#include "input/view_state.h"
#include "render/plot_canvas.h"
#include "render/record_handlers.h"
#include "render/structure_listing.h"

namespace pv::records {

// Each record is read in the loop of its walk, so that the walk's words stay
// in registers across the records.
#define PV_RECORD_INLINE [[gnu::always_inline]] inline

template <bool kListing>
inline bool Listing() {
  return kListing && view.listingOn;
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void Color(In& in, RecordState& st, Out& out) {
  const uint8_t number = HighByte(in.Word());
  if (Listing<kListing>()) ListColor(number);
  const int mapped = PlotColorMap(number);
  if (mapped >= 0) st.currentColor = static_cast<int16_t>(mapped);
  out.Colour(number, st.currentColor);
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void Segment(In& in, Out& out) {
  const uint16_t style = in.Word();
  int16_t x1 = in.Signed(), y1 = in.Signed();
  int16_t x2 = in.Signed(), y2 = in.Signed();
  if (view.clipSegments && (x1 == x2 || y1 == y2)) {
    auto clamp = [](int16_t& v, int16_t low, int16_t high) {
      if (v > high) v = high;
      if (v < low) v = low;
    };
    clamp(x1, view.plotLeft, view.plotRight);
    clamp(x2, view.plotLeft, view.plotRight);
    clamp(y1, view.plotBottom, view.plotTop);
    clamp(y2, view.plotBottom, view.plotTop);
  }
  const uint8_t width = HighByte(style);
  // Kept: the line type is listed only; every segment is drawn solid.
  if (Listing<kListing>()) ListSegment(LowByte(style), width, x1, y1, x2, y2);
  out.Segment(x1, y1, x2, y2, width);
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void Rect(In& in, Out& out) {
  const uint16_t style = in.Word();
  const int16_t x1 = in.Signed(), y1 = in.Signed();
  const int16_t x2 = in.Signed(), y2 = in.Signed();
  const uint8_t width = HighByte(style);
  if (Listing<kListing>()) ListRect(LowByte(style), width, x1, y1, x2, y2);
  out.Rect(x1, y1, x2, y2, width);
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void FilledRect(In& in, Out& out) {
  in.Word();  // not used
  const int16_t x1 = in.Signed(), y1 = in.Signed();
  const int16_t x2 = in.Signed(), y2 = in.Signed();
  if (Listing<kListing>()) ListFilledRect(x1, y1, x2, y2);
  out.FilledRect(x1, y1, x2, y2);
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void Polygon(In& in, Out& out) {
  const uint8_t thickness = HighByte(in.Word());
  const bool listing = Listing<kListing>();
  if (listing) ListPolygonStart(thickness);

  out.PolygonBegin();
  uint32_t drawn = 0;
  // The record ends at its end pair; one cut off by the end of the file ends
  // with the budget, since beyond the end no end pair ever comes.
  while (!in.BudgetUsedUp()) {
    const uint16_t first = in.Word();
    const uint16_t second = in.Word();
    if (first == PolygonEnd) break;
    if (first == VoidMarker) {
      if (listing) ListPolygonVoid();
    } else if (first == RoundVoidMarker) {
      // Kept: listed only; nothing is cut out of the fill for a round void.
      if (listing) ListPolygonRoundVoidMarker();
      const int16_t xc = in.Signed(), yc = in.Signed(), r = in.Signed();
      in.Word();  // not used
      if (listing) ListPolygonRoundVoid(xc, yc, r);
    } else {
      if (in.BytesLeft() < 0) break;  // the pair's second word lies beyond the end
      const int16_t x = static_cast<int16_t>(first), y = static_cast<int16_t>(second);
      if (listing) ListPolygonVertex(x, y);
      // Mended: a polygon without its end pair kept every pair of the rest
      // of the file (gigabytes of vertices for a large file).
      if (drawn < kMaxPolygonVertices) {
        out.PolygonVertex(x, y);
        ++drawn;
      }
    }
  }
  out.PolygonEnd();
  if (listing) ListPolygonEnd();
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void Circle(In& in, Out& out) {
  const uint16_t style = in.Word();
  const int16_t xc = in.Signed(), yc = in.Signed(), radius = in.Signed();
  const int16_t ya = in.Signed(), xb = in.Signed(), yb = in.Signed();
  const uint8_t width = HighByte(style);
  if (Listing<kListing>()) ListCircle(LowByte(style), width, xc, yc, radius, ya, xb, yb);
  out.Circle(xc, yc, radius, width);
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void Arc(In& in, Out& out) {
  const uint16_t style = in.Word();
  const int16_t xc = in.Signed(), yc = in.Signed();
  const int16_t xs = in.Signed(), ys = in.Signed();
  const int16_t xe = in.Signed(), ye = in.Signed();
  const uint8_t width = HighByte(style);
  if (Listing<kListing>()) ListArc(LowByte(style), width, xc, yc, xs, ys, xe, ye);

  // Differences in 32 bits: far-apart points must not wrap around. The
  // angles come from drawing units, so they do not depend on the view.
  const int32_t dxs = int32_t{xs} - xc, dys = int32_t{ys} - yc;
  const int startAngle = ArcAngle(dxs, dys);
  const int endAngle = ArcAngle(int32_t{xe} - xc, int32_t{ye} - yc);
  out.Arc(xc, yc, dxs, dys, startAngle, endAngle, width);
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void Mask(In& in, Out& out) {
  const uint16_t first = in.Word();
  const int16_t xc = in.Signed(), yc = in.Signed();
  if (Listing<kListing>()) ListMask(LowByte(first), HighByte(first), xc, yc);
  out.Mask(xc, yc);
}

template <bool kListing, class In, class Out>
PV_RECORD_INLINE void Text(In& in, RecordState& st, Out& out) {
  in.Word();  // not used
  const int16_t x = in.Signed(), y = in.Signed();
  const uint16_t w4 = in.Word(), w5 = in.Word();
  const uint8_t rotation = LowByte(w4);
  // Kept: the multiplier is 128, not 256, as the plot files have it.
  const uint16_t height = static_cast<uint16_t>(LowByte(w5) * 128 + HighByte(w4));
  const uint8_t justification = HighByte(w5);

  // Groups of four characters up to the first zero byte; the text keeps at
  // most 255 of them but every group is read. A text cut off by the end of
  // the file ends with the budget; words beyond the end add nothing.
  char text[255];
  int length = 0;
  while (!in.BudgetUsedUp()) {
    const uint16_t p = in.Word();
    const uint16_t q = in.Word();
    const int valid = in.BytesLeft() < 0 ? 2 : 4;
    const uint8_t group[4] = {LowByte(p), HighByte(p), LowByte(q), HighByte(q)};
    int n = 0;
    while (n < valid && group[n] != 0) ++n;
    for (int i = 0; i < n && length < 255; ++i)
      text[length++] = static_cast<char>(group[i]);
    if (n < 4) break;
  }
  const std::string_view characters(text, static_cast<std::size_t>(length));
  if (Listing<kListing>()) ListTextRecord(characters, x, y, rotation, justification);

  const int32_t boxWidth = int32_t{length} * height;
  // Kept: stored as 16-bit values, as the offsets are: they wrap for a text
  // longer than its height allows.
  const auto offset = [](double v) {
    return static_cast<int16_t>(static_cast<int32_t>(std::trunc(v)));
  };
  const int16_t alongCentre = offset(-boxWidth * 0.75 / 2);
  const int16_t alongRight = offset(-boxWidth * 0.75);
  switch (justification) {
    case JustCT: case JustCB: case JustCC: st.textOffsetX = alongCentre; break;
    case JustLT: case JustLB: case JustLC: st.textOffsetX = 0; break;
    case JustRT: case JustRB: case JustRC: st.textOffsetX = alongRight; break;
    default: break;
  }
  switch (justification) {
    case JustCT: case JustLT: case JustRT:
      st.textOffsetY = static_cast<int16_t>(height); break;
    case JustCB: case JustLB: case JustRB: st.textOffsetY = 0; break;
    case JustCC: case JustLC: case JustRC:
      st.textOffsetY = static_cast<int16_t>(height / 2); break;
    default: break;
  }

  if (rotation > 7) return;  // no orientation: nothing is drawn
  out.Text({x, y, rotation, height, st.textOffsetX, st.textOffsetY, characters});
}

// The record of this code, after its code word; false (nothing read) for a
// code that is no record.
template <bool kListing, class In, class Out>
PV_RECORD_INLINE bool Record(uint16_t code, In& in, RecordState& st, Out& out) {
  switch (code) {
    case RecColor: Color<kListing>(in, st, out); return true;
    case RecPolygon: Polygon<kListing>(in, out); return true;
    case RecSegment: Segment<kListing>(in, out); return true;
    case RecRect: Rect<kListing>(in, out); return true;
    case RecFilledRect: FilledRect<kListing>(in, out); return true;
    case RecCircle: Circle<kListing>(in, out); return true;
    case RecArc: Arc<kListing>(in, out); return true;
    case RecText: Text<kListing>(in, st, out); return true;
    case RecMask: Mask<kListing>(in, out); return true;
    default: return false;
  }
}

#undef PV_RECORD_INLINE

}  // namespace pv::records
