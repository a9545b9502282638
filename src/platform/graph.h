// Graphics operations of the classic 16-colour DOS graphics library, rebuilt
// over an indexed framebuffer that this layer owns.
//
// Every public call below takes viewport-relative coordinates, translates
// them by the viewport's origin and clips to the viewport when clipping is
// on (always to the screen). Coordinates are 32-bit: a point far outside the
// screen stays far outside; nothing wraps around. Every primitive costs time
// in proportion to the pixels it can change plus its vertices.
#pragma once

#include <cstdint>
#include <cstddef>

namespace bgi {

// --- error codes (graphresult) -------------------------------------------
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grFileNotFound = -3;
inline constexpr int grInvalidDriver = -4;
inline constexpr int grNoLoadMem = -5;
inline constexpr int grNoScanMem = -6;
inline constexpr int grNoFloodMem = -7;
inline constexpr int grFontNotFound = -8;
inline constexpr int grNoFontMem = -9;
inline constexpr int grInvalidMode = -10;
inline constexpr int grError = -11;
inline constexpr int grIOerror = -12;
inline constexpr int grInvalidFont = -13;
inline constexpr int grInvalidFontNum = -14;
inline constexpr int grInvalidDeviceNum = -15;
inline constexpr int grInvalidVersion = -18;

// --- drivers and modes -----------------------------------------------------
inline constexpr int DETECT = 0;
inline constexpr int EGA = 3;
inline constexpr int VGA = 9;
inline constexpr int EGAHI = 1;  // 640 x 350
inline constexpr int VGAHI = 2;  // 640 x 480

// --- colours, fills, lines, text --------------------------------------------
inline constexpr int BLACK = 0, BLUE = 1, GREEN = 2, CYAN = 3, RED = 4,
                     MAGENTA = 5, BROWN = 6, LIGHTGRAY = 7, DARKGRAY = 8,
                     LIGHTBLUE = 9, LIGHTGREEN = 10, LIGHTCYAN = 11,
                     LIGHTRED = 12, LIGHTMAGENTA = 13, YELLOW = 14, WHITE = 15;

inline constexpr int EMPTY_FILL = 0, SOLID_FILL = 1;

inline constexpr int SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2,
                     DASHED_LINE = 3, USERBIT_LINE = 4;
inline constexpr int NORM_WIDTH = 1, THICK_WIDTH = 3;

inline constexpr int COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3,
                     NOT_PUT = 4;

inline constexpr int SMALL_FONT = 2;
inline constexpr int HORIZ_DIR = 0;
inline constexpr int LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2;
inline constexpr int BOTTOM_TEXT = 0, TOP_TEXT = 2;  // vertical; CENTER_TEXT = 1

struct pointtype {
  int x;
  int y;
};

// The driver and the font are built in; registering them always succeeds.
// They exist so that the start-up code reads as it did on the original.
int registerbgidriver(const void* driver);
int registerbgifont(const void* font);
extern const char EGAVGA_driver[];
extern const char small_font[];

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();               // returns the last error and resets it to grOk
const char* grapherrormsg(int errorcode);
void closegraph();
bool graphicsactive();

int getmaxx();
int getmaxy();
void getaspectratio(int* xasp, int* yasp);

void setviewport(int left, int top, int right, int bottom, bool clip);
void clearviewport();
void setbkcolor(int colour);
int getbkcolor();

struct palettetype {
  unsigned char size;
  signed char colors[16];
};
void setpalette(int entry, int value);   // value: EGA colour 0..63
int getpalettevalue(int entry);
// The palette initgraph sets: the EGA colour value of each entry.
const palettetype* getdefaultpalette();

void setcolor(int colour);
int getcolor();
void setfillstyle(int pattern, int colour);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setwritemode(int mode);

void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int x1, int y1, int x2, int y2);
void fillpoly(int numpoints, const pointtype* points);
void drawpoly(int numpoints, const pointtype* points);

// Outline of a circle; the vertical radius is scaled by the aspect ratio so
// that it looks round. A negative radius draws nothing.
void circle(int x, int y, long radius);
// Counter-clockwise from stangle to endangle, whole degrees, 0 right, 90 up.
void arc(int x, int y, int stangle, int endangle, long radius);
// The same pixels as circle()/arc() for every radius in rfrom..rto, but only
// the radii whose outline can reach the viewport are walked: a ring many
// screens wide costs what it changes on screen, not its radius count.
void circles(int x, int y, long rfrom, long rto);
void arcs(int x, int y, int stangle, int endangle, long rfrom, long rto);

void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void moveto(int x, int y);
int getx();
int gety();
void outtext(const char* textstring);      // CP866 bytes
void outtextxy(int x, int y, const char* textstring);
int textwidth(const char* textstring);
int textheight(const char* textstring);

unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// --- access for the display backends, screenshots and tests ---------------
struct Screen {
  int width = 640;
  int height = 480;
  uint8_t pixels[640 * 480] = {};   // palette indices, row by row
  uint8_t palette[16] = {};         // EGA colour values 0..63
};
// The screen as last drawn (kept after closegraph, so a finished run can
// still be inspected or saved).
const Screen& screen();
// Incremented by every call that may change a pixel or the palette; the
// window presents a frame only when it differs from the last presented one.
uint64_t screenversion();
// 0xRRGGBB of an EGA colour value (bit 0 blue 2/3, bit 1 green 2/3,
// bit 2 red 2/3, bits 3-5 the same at 1/3).
uint32_t egacolorrgb(int value);

// Choose the adapter that DETECT finds: 640x480 VGA (default) or 640x350 EGA.
void selectadapter(bool ega);
// Make the next initgraph fail with this graphresult code (tests).
void failnextinit(int code);
// Back to the state before the first initgraph of a run: VGA adapter, no
// pending failure, default drawing state and palette, black screen.
// Called by platform::Init.
void resetgraph();

// Work counter: pixels written plus outline and edge steps taken. Lets tests
// check that a primitive's cost is bounded by what it can change on screen.
// Bands drawn by drawbands add theirs to the caller's.
uint64_t workcount();

// --- one picture drawn in bands, on several threads ------------------------
// Every primitive clipped to a band of rows draws exactly the pixels of the
// whole one that lie in the band. So a picture drawn band by band, each
// band in the picture's order, has the pixels of one drawing of the whole:
// the bands can be drawn at the same time, each by its own thread, with a
// drawing state of its own (each thread has one; the screen is shared).

// One band: its index (0 at the top), its first and last column and row
// (its clip rectangle, relative to the viewport; left > right when it is
// empty), and whether the thread that called drawbands draws it.
struct band {
  int index;
  int left, top, right, bottom;
  bool caller;
};
using banddraw = void (*)(void* context, const band& b);

// Cuts the calling thread's clip rectangle into `count` bands of whole rows
// (fewer when it has fewer rows; one when it is empty) and calls draw for
// each, on up to bandthreads() threads, the caller among them. Each band
// starts from the caller's drawing state, its clip rectangle cut to the
// band. When every band has ended the caller's state is the one band 0
// left, its clip rectangle as before, and the work of all the bands is
// added to its counter. An exception that ends a band is carried over:
// once every band has ended, the caller rethrows that of the first band
// that threw. Bands not yet begun by then are skipped, and bandsfailing()
// tells the others they may stop.
void drawbands(int count, banddraw draw, void* context);
// The threads drawbands draws on: the processors the process may run on,
// at most 8; 1 where the build has no threads (the web page).
int bandthreads();
// Fixes bandthreads to n, for tests and benchmarks (0: the machine's own
// count again; resetgraph does that too, and ends the waiting threads).
void setbandthreads(int n);
// True in a band once another band of the same drawbands call has thrown.
bool bandsfailing();

}  // namespace bgi
