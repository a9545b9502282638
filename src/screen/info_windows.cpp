/*
 * Shows two windows over the drawing, one with the keys and one with the plot's data, and waits in
 * each until the user dismisses it. Both hide the mouse, save the pixels and the drawing area,
 * open a panel, write their text to the standard output, wait, and then put everything back. There
 * is one image slot and one set of saved corners, so one window must be closed before another is
 * opened. The mouse stays hidden while pixels are saved or put back, which keeps the pointer out
 * of the image.
 */
#include "screen/info_windows.h"

#include <ostream>
#include <string>

#include "input/plot_reader.h"
#include "input/view_state.h"
#include "interact/commands.h"
#include "interact/pointer_poll.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "screen/graph_console.h"
#include "screen/palette.h"
#include "screen/panel_window.h"

namespace pv {

// Owns its block from SaveImage until PutImageBack, which frees it and clears both fields.
SavedImage windowImage;

namespace {

// A second call before PutImageBack would overwrite the only pointer to the first block. The size
// is kept because FreeMem needs it again.
void SaveImage(int left, int top, int right, int bottom) {
  windowImage.bytes = bgi::imagesize(left, top, right, bottom);
  windowImage.block = dos::GetMem(windowImage.bytes);
  bgi::getimage(left, top, right, bottom, windowImage.block);
}

// Only the corner is passed, as the image carries its own width and height; it must be the corner
// given to SaveImage.
void PutImageBack(int left, int top) {
  bgi::putimage(left, top, windowImage.block, bgi::COPY_PUT);
  dos::FreeMem(windowImage.block, windowImage.bytes);
  windowImage.block = nullptr;
  windowImage.bytes = 0;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}

// Each write ends with a flush, so its text is drawn in the colour set for
// it before the next colour is chosen.
void Write(int colour, std::string_view text) {
  bgi::setcolor(colour);
  std::ostream& out = dos::StdOut();
  out << text;
  out.flush();
}

// Both characters are needed: the graphics console takes CR as a return to the left edge and LF as
// a step of 10 pixels down.
void WriteLine(int colour, std::string_view text) {
  bgi::setcolor(colour);
  std::ostream& out = dos::StdOut();
  out << text << "\r\n";
  out.flush();
}

void HideMouseIfPresent() {
  if (view.mousePresent) HideMouse();
}

void ShowMouseIfPresent() {
  if (view.mousePresent) ShowMouse();
}

// Until a key waits or a left click inside the window gives Enter. The
// waiting key is taken: of a two-character key the second stays waiting.
void WaitForKeyOrClick() {
  for (;;) {
    CommandCode code = cmd::None;
    PollPointer(code);
    if (dos::KeyPressed() || code == cmd::Enter) break;
  }
  // Tested again because a click may have ended the loop with no key waiting to be read.
  if (dos::KeyPressed()) dos::ReadKey();
}

std::string Number(long v) { return FormatNumber(v, 0); }

// The file name right-aligned in 11 characters, as it was. Mended: a name
// too long for its line (most Linux paths) wrapped it and pushed the last
// line onto the OK button; it now keeps its end, where the file's own name
// is, behind "...".
std::string ShownName(const std::string& name, int room) {
  constexpr std::size_t kField = 11;
  constexpr std::string_view kCut = "...";
  // The room can come in small or negative when the rest of the line is long. Raising it to 11
  // also keeps the subtraction of the three dots below from wrapping round.
  if (room < static_cast<int>(kField)) room = static_cast<int>(kField);
  if (name.size() <= static_cast<std::size_t>(room)) return PadLeft(name, kField);
  // For a name of 30 characters and a room of 20, the dots take 3 and the last 17 characters
  // follow.
  return std::string(kCut) + name.substr(name.size() - (room - kCut.size()));
}

}  // namespace

// A negative width counts as 0, and a number wider than its field is not cut.
std::string FormatNumber(long v, int width) {
  return PadLeft(std::to_string(v), width < 0 ? 0 : static_cast<std::size_t>(width));
}

void SaveDrawingArea() {
  view.savedAreaLeft = view.areaLeft;
  view.savedAreaTop = view.areaTop;
  view.savedAreaRight = view.areaRight;
  view.savedAreaBottom = view.areaBottom;
}

// Sets only the corners in view; the saved ones stay as they are until the next SaveDrawingArea.
void RestoreDrawingArea() {
  view.areaLeft = view.savedAreaLeft;
  view.areaTop = view.savedAreaTop;
  view.areaRight = view.savedAreaRight;
  view.areaBottom = view.savedAreaBottom;
}

void ShowHelp() {
  SaveDrawingArea();
  HideMouseIfPresent();
  // This rectangle also encloses the smaller panel shown first, so one saved image covers both.
  SaveImage(100, 100, 540, 300);
  SaveDrawingArea();
  PanelWindow(200, 100, 440, 250, "Справка о работе"_866, AboutPanel);
  // The first panel stands for two seconds without polling for input, then the key list is drawn
  // over it.
  dos::Delay(2000);
  PanelWindow(100, 100, 540, 300, "Управляющие клавиши"_866, TextPanel);

  struct KeyLine {
    int colour;
    std::string_view text;
  };
  // Lines alternate between keys in green and their effect in black. Each added pair takes 20 more
  // pixels of height, and text that passes the bottom of the area starts again at its top.
  static constexpr KeyLine kKeyList[] = {
      {bgi::GREEN, "Left,Right,Up,Down"_866},
      {bgi::BLACK, "           перемещение указателя координат"_866},
      {bgi::GREEN, "Shift-Left,Shift-Right,Shift-Up,Shift-Down"_866},
      {bgi::BLACK, "           сдвиг чертежа относительно \"окна\""_866},
      {bgi::GREEN, "PgUp,PgDn"_866},
      {bgi::BLACK, "           уменьшение/увеличение масштаба чертежа"_866},
      {bgi::GREEN, "+,-,Ins"_866},
      {bgi::BLACK, "           изменение шага указателя координат"_866},
      {bgi::GREEN, "Home"_866},
      {bgi::BLACK, "           возврат к масштабу 1:1 и базовым точкам"_866},
      {bgi::GREEN, "Space"_866},
      {bgi::BLACK, "           показать характеристики чертежа"_866},
  };
  for (const KeyLine& line : kKeyList) WriteLine(line.colour, line.text);

  DrawOkButton(320, 275);
  // The mouse returns only once the button is drawn, and is needed from here on for the click that
  // closes the window.
  ShowMouseIfPresent();
  WaitForKeyOrClick();
  HideMouseIfPresent();
  PutImageBack(100, 100);
  RestoreDrawingArea();
  ShowMouseIfPresent();
}

void ShowDrawingInfo() {
  HideMouseIfPresent();
  SaveImage(100, 100, 540, 270);
  SaveDrawingArea();
  PanelWindow(100, 100, 540, 270, "Структура файла формата \"PLT\""_866, TextPanel);

  const dos::FileStamp& s = startup.plotFileStamp;
  std::string created("    Создан "_866);
  created += Number(s.day) + "-" + Number(s.month) + "-" + Number(s.year) + ", " +
             Number(s.hour) + ":" + Number(s.minute) + ":" + Number(s.second);
  const std::string title(" Файл  "_866);
  // The name gets what the title and the stamp leave of the line. With room for 52 characters, a
  // title of 7 and a stamp part of 26, that is 19. ConsoleLineRoom measures the current area, so
  // this must follow PanelWindow. The name is converted before it is measured, since in CP866 one
  // byte is one character.
  WriteLine(kInk, title +
                   ShownName(cp866::FromUtf8(startup.plotFileName),
                             ConsoleLineRoom() - static_cast<int>(title.size() + created.size())) +
                   created);
  WriteLine(kInk, std::string("                      Версия Pcad "_866) +
                   Number(plotHeader.version));
  WriteLine(kInk, "");
  WriteLine(kInk, " Координаты левого нижнего   угла \"окна\" : "_866);
  WriteLine(bgi::GREEN, "                 X=" + FormatNumber(plotHeader.plotLeft, 6) + " Y=" +
                   FormatNumber(plotHeader.plotBottom, 6));
  WriteLine(kInk, " Координаты правого верхнего угла \"окна\" : "_866);
  WriteLine(bgi::GREEN, "                 X=" + FormatNumber(plotHeader.plotRight, 6) + " Y=" +
                   FormatNumber(plotHeader.plotTop, 6));
  WriteLine(bgi::GREEN, "");
  // Written without a line end so that the unit follows on the same line in red.
  Write(kInk, " Единица измерения "_866);
  WriteLine(bgi::RED, plotHeader.unitCode == kUnitEnglish ? " \"English 0.001 inch \" "
                                                   : " \"Metric   0.01  mm \" ");
  WriteLine(kInk, std::string(" Размер дискретa БЗД   "_866) +
                   Number(plotHeader.discreteSize) + std::string(" ед."_866));

  DrawOkButton(320, 250);
  ShowMouseIfPresent();
  WaitForKeyOrClick();
  HideMouseIfPresent();
  RestoreDrawingArea();
  PutImageBack(100, 100);
  ShowMouseIfPresent();
}

}  // namespace pv
