/*
 * Turns the plot's records into lines of a text report in listingFile. Each function puts a line
 * together from fixed phrases and numbers: the phrases pass through ListText, the numbers are
 * padded by ListNumber and then take the same way, and ListLineEnd closes the line. The header
 * reads startup and plotHeader, so both must be filled before it runs; the totals must come last,
 * as they close the file. Between calls only the polygon functions keep state: they share
 * listing.pairsOnLine and leave a vertex line open from one call to the next.
 */
#include "render/structure_listing.h"

#include <charconv>

#include "input/plot_format.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "platform/cp866.h"

namespace pv {

dos::TextFile listingFile;
ListingState listing;

namespace {

constexpr std::string_view kLineEnd = "\r\n";


// An unknown type gives an empty view, which ListText skips: the line then lacks the word but
// keeps the rest.
std::string_view TypeWord(uint8_t lineType) {
  switch (lineType) {
    case kLineSolid: return "сплошная."_866;
    case kLineDotted: return "пунктирная."_866;
    case kLineDashed: return "штриховая."_866;
    default: return {};
  }
}

// Codes 4 to 7 are the mirrored forms of 0 to 3, in the order of OrientationTable. An unknown code
// gives an empty view.
std::string_view RotationWord(uint8_t rotation) {
  switch (rotation) {
    case 0: return "0.";
    case 1: return "90.";
    case 2: return "180.";
    case 3: return "270.";
    case 4: return "0 зеркально."_866;
    case 5: return "90 зеркально."_866;
    case 6: return "180 зеркально."_866;
    case 7: return "270 зеркально."_866;
    default: return {};
  }
}

// The empty view for an unknown code is also a signal: ListTextRecord tests for it to decide
// whether the line is ended.
std::string_view JustificationPhrase(uint8_t code) {
  switch (code) {
    case JustCT: return "   Привязка CT."_866;
    case JustCB: return "   Привязка CB."_866;
    case JustCC: return "   Привязка CC."_866;
    case JustLT: return "   Привязка LT."_866;
    case JustLB: return "   Привязка LB."_866;
    case JustLC: return "   Привязка LC."_866;
    case JustRT: return "   Привязка RT."_866;
    case JustRB: return "   Привязка RB."_866;
    case JustRC: return "   Привязка RC."_866;
    default: return {};
  }
}

// Type word, width and the two corners: the common tail of segment and
// rectangle lines.
void ListStyledCorners(uint8_t lineType, uint8_t width, int16_t x1, int16_t y1,
                       int16_t x2, int16_t y2) {
  // The width is a byte, so three places hold its largest value, 255. The longest 16-bit
  // coordinate, -32768, has six characters, so a field of seven leaves at least one blank between
  // neighbours.
  ListText(TypeWord(lineType));
  ListText(" Ширина="_866);
  ListNumber(width, 3);
  ListText("  ");
  ListNumber(x1, 7);
  ListNumber(y1, 7);
  ListNumber(x2, 7);
  ListNumber(y2, 7);
  ListLineEnd();
}

}  // namespace

void ListText(std::string_view cp866) {
  if (!cp866.empty()) listingFile.Write(cp866);
}

// Right-aligns the number with blanks: 42 in a width of 7 gives five blanks and then 42. A number
// longer than its width is written in full, so width 0 means no padding.
void ListNumber(int32_t value, int width) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run out
  // of room and its error code needs no test.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  const int length = static_cast<int>(end - digits);
  constexpr std::string_view kPad = "                ";
  if (width > length) ListText(kPad.substr(0, static_cast<std::size_t>(width - length)));
  ListText(std::string_view(digits, static_cast<std::size_t>(length)));
}

void ListLineEnd() { listingFile.Write(kLineEnd); }

void writeListingHeader() {
  ListText("        *****     СТРУКТУРА ФАЙЛА ФОРМАТА \"PLT\"     *****"_866);
  ListLineEnd();
  ListLineEnd();

  const dos::FileStamp& s = startup.plotFileStamp;
  ListText(" Файл  "_866);
  // The name is held as UTF-8 and has to be converted, as ListText writes its bytes unchanged.
  ListText(cp866::FromUtf8(startup.plotFileName));
  ListText("           Создан "_866);
  // Width 0 adds no leading zeros: five minutes and seven seconds past nine is listed as 9:5:7.
  ListNumber(s.day, 0);
  ListText("-");
  ListNumber(s.month, 0);
  ListText("-");
  ListNumber(s.year, 0);
  ListText("   ");
  ListNumber(s.hour, 0);
  ListText(":");
  ListNumber(s.minute, 0);
  ListText(":");
  ListNumber(s.second, 0);
  ListLineEnd();

  ListText(" Версия Pcad "_866);
  ListNumber(plotHeader.version, 0);
  ListLineEnd();

  // The window corners are written as unsigned words.
  ListText(" Координаты левого нижнего   угла \"окна\" : X= "_866);
  // The cast turns a corner of -100 into 65436. ShowDrawingInfo prints the same fields without it,
  // so the two can show different numbers for one plot.
  ListNumber(static_cast<uint16_t>(plotHeader.plotLeft), 6);
  ListText(" Y= ");
  ListNumber(static_cast<uint16_t>(plotHeader.plotBottom), 6);
  ListLineEnd();
  ListText(" Координаты правого верхнего угла \"окна\" : X= "_866);
  ListNumber(static_cast<uint16_t>(plotHeader.plotRight), 6);
  ListText(" Y= ");
  ListNumber(static_cast<uint16_t>(plotHeader.plotTop), 6);
  ListLineEnd();

  ListText(" Единица измерения "_866);
  // Any unit code other than kUnitEnglish is listed as metric.
  if (plotHeader.unitCode == kUnitEnglish)
    ListText(" \"English 0.001 inch \" ");
  else
    ListText(" \"Metric   0.01  mm \" ");
  ListLineEnd();

  // The last letter of "дискретa" is a Latin a.
  ListText(" Размер дискретa БЗД   "_866);
  ListNumber(plotHeader.discreteSize, 0);
  ListText(" ед."_866);
  ListLineEnd();

  ListText("-----------------------------------------------------------------");
  ListLineEnd();
}

void writeListingTotals() {
  // After a finished line these give four blank lines; if the last record left its line open, the
  // first one ends it and three remain.
  for (int i = 0; i < 4; ++i) ListLineEnd();
  ListText("***** Всего отрезков "_866);
  ListNumber(view.segmentCount, 0);
  ListText(" ***** цепочек "_866);
  ListText("0");
  ListLineEnd();
  const int32_t freeNow = dos::MaxAvail();
  ListText(" Остаток оперативной памяти    :"_866);
  ListNumber(freeNow, 6);
  ListText(" байт"_866);
  ListLineEnd();
  ListText(" При сортировке использовалось :"_866);
  // MaxAvail is asked again here instead of using freeNow, so the two figures come from separate
  // readings.
  ListNumber(startup.heapAtStart - dos::MaxAvail(), 6);
  ListText(" байт"_866);
  ListLineEnd();
  listingFile.Close();
}

void ListColor(uint8_t number) {
  ListText("* ЦВЕТ  "_866);
  ListNumber(number, 0);
  ListLineEnd();
}

void ListSegment(uint8_t lineType, uint8_t width, int16_t x1, int16_t y1,
                 int16_t x2, int16_t y2) {
  ListText("─ ОТРЕЗОК   Тип "_866);
  ListStyledCorners(lineType, width, x1, y1, x2, y2);
}

void ListRect(uint8_t lineType, uint8_t width, int16_t x1, int16_t y1,
              int16_t x2, int16_t y2) {
  ListText("░ ПРЯМОУГОЛЬНИК   Тип "_866);
  ListStyledCorners(lineType, width, x1, y1, x2, y2);
}

// There is no line type or width to list, so ListStyledCorners does not fit; the corners still use
// its field width of 7.
void ListFilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  ListText("▓ ЗАЛИТЫЙ ПРЯМОУГОЛЬНИК    "_866);
  ListNumber(x1, 7);
  ListNumber(y1, 7);
  ListNumber(x2, 7);
  ListNumber(y2, 7);
  ListLineEnd();
}

// The radius stands under the label R(Xa). The three values after it have width 0, so they follow
// their labels directly and do not form columns.
void ListCircle(uint8_t lineType, uint8_t width, int16_t xc, int16_t yc,
                int16_t r, int16_t ya, int16_t xb, int16_t yb) {
  ListText("o ОКРУЖНОСТЬ   Тип "_866);
  ListText(TypeWord(lineType));
  ListText(" Ширина="_866);
  ListNumber(width, 3);
  ListText("  Xc= ");
  ListNumber(xc, 7);
  ListText(" Yc= ");
  ListNumber(yc, 7);
  ListText(" R(Xa)= ");
  ListNumber(r, 7);
  ListText(" Ya=");
  ListNumber(ya, 0);
  ListText(" Xb=");
  ListNumber(xb, 0);
  ListText(" Yb=");
  ListNumber(yb, 0);
  ListLineEnd();
}

// An arc takes two lines: type and width, then the centre, the start point (н) and the end point
// (к).
void ListArc(uint8_t lineType, uint8_t width, int16_t xc, int16_t yc,
             int16_t xs, int16_t ys, int16_t xe, int16_t ye) {
  ListText(") ДУГА   Тип "_866);
  ListText(TypeWord(lineType));
  ListText(" Ширина="_866);
  ListNumber(width, 3);
  ListLineEnd();
  ListText("   Xc= ");
  ListNumber(xc, 7);
  ListText(" Yc= ");
  ListNumber(yc, 7);
  ListText(" Xн= "_866);
  ListNumber(xs, 7);
  ListText(" Yн= "_866);
  ListNumber(ys, 7);
  ListText(" Xк= "_866);
  ListNumber(xe, 7);
  ListText(" Yк= "_866);
  ListNumber(ye, 7);
  ListLineEnd();
}

void ListMask(uint8_t number, uint8_t rotation, int16_t xc, int16_t yc) {
  // This byte is written as it is, apart from the phrase that goes through _866.
  ListText("\x12");
  ListText(" МАСКА  N "_866);
  ListNumber(number, 3);
  ListText("  Xc= ");
  ListNumber(xc, 7);
  ListText(" Yc= ");
  ListNumber(yc, 7);
  // Another rotation code leaves the line open.
  switch (rotation) {
    case 0: ListText("   Поворот 0."_866); break;
    case 1: ListText("   Поворот 90."_866); break;
    case 2: ListText("   Поворот 180."_866); break;
    case 3: ListText("   Поворот 270."_866); break;
    // Returning here skips ListLineEnd, so whatever is listed next continues on this line. Codes 4
    // to 7, which RotationWord knows, also end up here.
    default: return;
  }
  ListLineEnd();
}

// The text must already be in CP866, as it is written without conversion.
void ListTextRecord(std::string_view text, int16_t x, int16_t y,
                    uint8_t rotation, uint8_t justification) {
  ListText("√ ТЕКСТ    \" "_866);
  ListText(text);
  ListText(" \". Xт= "_866);
  ListNumber(x, 7);
  ListText(" Yt= ");
  ListNumber(y, 7);
  ListLineEnd();
  ListText("   Поворот "_866);
  // An unknown rotation only drops the word; the justification is still listed after it.
  ListText(RotationWord(rotation));
  // Another justification code leaves the line open.
  const std::string_view phrase = JustificationPhrase(justification);
  if (phrase.empty()) return;
  ListText(phrase);
  ListLineEnd();
}

// Ends with an indented, open line and a count of zero, which is the state ListPolygonVertex
// expects for its first pair.
void ListPolygonStart(uint8_t thickness) {
  ListText("\x1E");
  ListText(" ПОЛИГОН  Толщина линии оконтривания = "_866);
  ListNumber(thickness, 0);
  ListLineEnd();
  ListText("   Внешний контур"_866);
  ListLineEnd();
  ListText("  ");
  listing.pairsOnLine = 0;
}

void ListPolygonVertex(int16_t x, int16_t y) {
  // The line is broken only when a seventh pair arrives, not after the sixth, so a contour of
  // exactly six leaves no empty line behind. Thirteen pairs give lines of 6, 6 and 1.
  if (listing.pairsOnLine == 6) {
    listing.pairsOnLine = 0;
    ListLineEnd();
    ListText("  ");
  }
  ListNumber(x, 6);
  ListNumber(y, 6);
  ++listing.pairsOnLine;
}

// The first line end closes the vertex line still open from the contour before. Resetting the
// count gives the void's own pairs a full line of six.
void ListPolygonVoid() {
  ListLineEnd();
  ListText("   Подпакет пустот"_866);
  ListLineEnd();
  ListText("  ");
  listing.pairsOnLine = 0;
}

// Closes the open vertex line but starts no new one, because each round void writes a complete
// line of its own.
void ListPolygonRoundVoidMarker() {
  ListLineEnd();
  ListText("   Подпакет круглых пустот"_866);
  ListLineEnd();
}

void ListPolygonRoundVoid(int16_t xc, int16_t yc, int16_t r) {
  ListText("   Xc= ");
  ListNumber(xc, 0);
  ListText(" Yc= ");
  ListNumber(yc, 0);
  ListText(" R= ");
  ListNumber(r, 0);
  ListLineEnd();
}

// Ends the open vertex line. After round voids, whose lines are already ended, it produces a blank
// line instead.
void ListPolygonEnd() { ListLineEnd(); }

}  // namespace pv
