#include "export/picture_writer.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>


namespace pv {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180;

// Shapes gathered into one path before it is painted. In SVG and PDF one
// path per many shapes keeps the file small; a rasterizer gains nothing
// from long paths.
constexpr int kVectorGather = 4096;
constexpr int kRasterGather = 64;
// Bands of a PNG: one worker each, at most this many.
constexpr int kMaxBands = 8;
// Recorded shapes handed to the band workers at a time (numbers).
constexpr std::size_t kChunkSize = 1 << 18;

struct Sink {
  std::FILE* file = nullptr;
  bool failed = false;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  if (sink->failed || sink->file == nullptr ||
      std::fwrite(data, 1, length, sink->file) != length) {
    sink->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void SetRgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

// Paints shapes onto one surface. Shapes of one colour are gathered into
// few paths: fills (non-zero: every gathered fill runs counter-clockwise,
// so overlaps add up), hairlines, and one context for the even-odd
// polygons, which are filled as they come. For SVG and PDF, boxes, rings,
// discs and arcs are strokes of their width instead (a bar is a line with
// butt ends, a ring a circle, a disc a dot with a round end), gathered by
// width: written as lines, they take a fraction of the file a fill's
// outline takes.
class Painter {
 public:
  // rowOffset: the page row the surface's first row shows.
  Painter(cairo_surface_t* surface, const Page& page, double rowOffset, const uint32_t* colours,
          double hairline, int gather, bool strokes)
      : surface_(surface),
        page_(page),
        rowOffset_(rowOffset),
        colours_(colours),
        gather_(gather),
        strokes_(strokes),
        hairline_(hairline) {
    fills_ = Context();
    lines_ = Context();
    polygons_ = Context();
    cairo_set_fill_rule(fills_, CAIRO_FILL_RULE_WINDING);
    cairo_set_fill_rule(polygons_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_width(lines_, hairline);
    cairo_set_line_cap(lines_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(lines_, CAIRO_LINE_JOIN_ROUND);
  }
  ~Painter() {
    for (cairo_t* cr : {fills_, lines_, polygons_}) cairo_destroy(cr);
    for (Group& g : groups_) cairo_destroy(g.cr);
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  cairo_status_t Status() const {
    for (cairo_t* cr : {fills_, lines_, polygons_})
      if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return cairo_status(cr);
    for (const Group& g : groups_)
      if (cairo_status(g.cr) != CAIRO_STATUS_SUCCESS) return cairo_status(g.cr);
    return CAIRO_STATUS_SUCCESS;
  }

  void Flush() {
    if (fillCount_ > 0) cairo_fill(fills_);
    if (lineCount_ > 0) cairo_stroke(lines_);
    fillCount_ = lineCount_ = 0;
    for (Group& g : groups_)
      if (g.count > 0) {
        cairo_stroke(g.cr);
        g.count = 0;
      }
  }

  void SetColour(int screenColour) {
    if (screenColour == colour_) return;
    Flush();
    colour_ = screenColour;
    runShapes_ = 0;
    rgb_ = colours_[screenColour & 15];
    for (cairo_t* cr : {fills_, lines_, polygons_}) SetRgb(cr, rgb_);
    for (Group& g : groups_) SetRgb(g.cr, rgb_);
  }

  void FillBox(const Box& b) {
    const bool flat = b.Width() >= b.Height();
    if (Group* g = Stroke(flat ? b.Height() : b.Width(), false)) {
      const double mx = (b.x0 + b.x1) / 2, my = (b.y0 + b.y1) / 2;
      cairo_move_to(g->cr, flat ? b.x0 : mx, flat ? my : b.y0);
      cairo_line_to(g->cr, flat ? b.x1 : mx, flat ? my : b.y1);
      Gathered(*g);
      return;
    }
    cairo_rectangle(fills_, b.x0, b.y0, b.Width(), b.Height());
    Gathered(fillCount_);
  }

  void FillQuad(const Point* q) {
    cairo_move_to(fills_, q[0].x, q[0].y);
    for (int i = 1; i < 4; ++i) cairo_line_to(fills_, q[i].x, q[i].y);
    cairo_close_path(fills_);
    Gathered(fillCount_);
  }

  void FillPolygon(const Point* v, std::size_t count, bool outline) {
    if (count >= 3) {
      cairo_move_to(polygons_, v[0].x, v[0].y);
      for (std::size_t i = 1; i < count; ++i) cairo_line_to(polygons_, v[i].x, v[i].y);
      cairo_close_path(polygons_);
      cairo_fill(polygons_);
    }
    if (outline) {
      // A polygon of one vertex is a point, of two a line: the outline shows
      // them as the screen does.
      cairo_move_to(lines_, v[0].x, v[0].y);
      for (std::size_t i = 1; i < count; ++i) cairo_line_to(lines_, v[i].x, v[i].y);
      cairo_close_path(lines_);
      lineEnd_ = v[0];
      Gathered(lineCount_);
    }
  }

  void FillRing(Point c, double inner, double outer) {
    if (inner <= 0) {
      if (Group* g = Stroke(2 * outer, true)) {
        cairo_move_to(g->cr, c.x, c.y);
        cairo_line_to(g->cr, c.x, c.y);
        Gathered(*g);
        return;
      }
    } else if (Group* g = Stroke(outer - inner, false)) {
      cairo_new_sub_path(g->cr);
      cairo_arc(g->cr, c.x, c.y, (inner + outer) / 2, 0, kTurn);
      cairo_close_path(g->cr);
      Gathered(*g);
      return;
    }
    cairo_new_sub_path(fills_);
    cairo_arc(fills_, c.x, c.y, outer, 0, kTurn);
    cairo_close_path(fills_);
    if (inner > 0) {
      // Clockwise: the hole adds nothing.
      cairo_new_sub_path(fills_);
      cairo_arc_negative(fills_, c.x, c.y, inner, kTurn, 0);
      cairo_close_path(fills_);
    }
    Gathered(fillCount_);
  }

  void FillArcBand(Point c, double inner, double outer, double startDegrees,
                   double sweepDegrees) {
    const double from = startDegrees * kDegree, to = (startDegrees + sweepDegrees) * kDegree;
    // Butt ends of an arc are radial; without a hole the stroke reaches the
    // centre.
    if (Group* g = Stroke(outer - inner, false)) {
      cairo_new_sub_path(g->cr);
      cairo_arc(g->cr, c.x, c.y, (inner + outer) / 2, from, to);
      Gathered(*g);
      return;
    }
    cairo_new_sub_path(fills_);
    cairo_arc(fills_, c.x, c.y, outer, from, to);
    if (inner > 0) cairo_arc_negative(fills_, c.x, c.y, inner, to, from);
    else cairo_line_to(fills_, c.x, c.y);
    cairo_close_path(fills_);
    Gathered(fillCount_);
  }

  void Hairline(Point a, Point b) {
    // The strokes of a glyph join up into one pen path.
    if (lineCount_ == 0 || !(a == lineEnd_)) cairo_move_to(lines_, a.x, a.y);
    cairo_line_to(lines_, b.x, b.y);
    lineEnd_ = b;
    Gathered(lineCount_);
  }

 private:
  // Strokes of one width and end.
  struct Group {
    int64_t key;
    cairo_t* cr;
    int count;
  };
  // Widths beyond this many are filled as outlines.
  static constexpr std::size_t kMaxGroups = 32;
  static constexpr int kStrokesAfter = 256;

  cairo_t* Context() {
    cairo_t* cr = cairo_create(surface_);
    // Drawing units to the page: y up, the window's top-left corner at
    // (left, top).
    cairo_translate(cr, page_.left, page_.top - rowOffset_);
    cairo_scale(cr, page_.scale, -page_.scale);
    cairo_translate(cr, -page_.window.x0, -page_.window.y1);
    return cr;
  }

  // The strokes of this width and end, or nullptr when they are filled.
  // Shapes thinner than two hairlines stay fills: some renderers snap thin
  // strokes to whole pixels (poppler does), which would draw them wider. A
  // colour's first shapes are filled too: where colours change every few
  // records, a path per width would cost more than it saves.
  Group* Stroke(double width, bool round) {
    if (!strokes_ || width < 2 * hairline_ || runShapes_ < kStrokesAfter) return nullptr;
    const int64_t key = std::llround(width * 4096) * 2 + (round ? 1 : 0);
    for (Group& g : groups_)
      if (g.key == key) return &g;
    if (groups_.size() >= kMaxGroups) return nullptr;
    cairo_t* cr = Context();
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    SetRgb(cr, rgb_);
    groups_.push_back({key, cr, 0});
    return &groups_.back();
  }

  void Gathered(int& count) {
    ++runShapes_;
    if (++count >= gather_) Flush();
  }
  void Gathered(Group& g) {
    ++runShapes_;
    if (++g.count >= gather_) {
      cairo_stroke(g.cr);
      g.count = 0;
    }
  }

  cairo_surface_t* surface_;
  Page page_;
  double rowOffset_;
  const uint32_t* colours_;  // 0xRRGGBB of the 16 screen colours
  int gather_;
  bool strokes_;
  double hairline_;
  cairo_t* fills_ = nullptr;
  cairo_t* lines_ = nullptr;
  cairo_t* polygons_ = nullptr;
  std::vector<Group> groups_;
  int colour_ = -1;
  uint32_t rgb_ = 0;
  int fillCount_ = 0, lineCount_ = 0;
  int runShapes_ = 0;  // shapes since the colour changed
  Point lineEnd_;
};

// Shapes recorded for the band workers: numbers in order, each shape
// starting with its kind and (but colours) the page rows it may touch.
enum Kind { kColour, kBox, kQuad, kPolygon, kRing, kArcBand, kLine };

struct Chunk {
  std::vector<double> ops;
  std::vector<Point> points;  // vertices of quads and polygons
  void Clear() {
    ops.clear();
    points.clear();
  }
};

}  // namespace

class PictureWriter::Impl {
 public:
  explicit Impl(const PictureRequest& request) : page_(request.page) {
    std::copy(std::begin(request.colours), std::end(request.colours), colours_);
    const Page& page = page_;
    sink_.file = request.out;
    switch (request.format) {
      case PictureFormat::Svg:
        surface_ = cairo_svg_surface_create_for_stream(WriteToSink, &sink_, page.width, page.height);
        cairo_svg_surface_restrict_to_version(surface_, CAIRO_SVG_VERSION_1_1);
        break;
      case PictureFormat::Pdf:
        surface_ = cairo_pdf_surface_create_for_stream(WriteToSink, &sink_, page.width, page.height);
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "pltview");
        break;
      case PictureFormat::Png:
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(page.width),
                                              static_cast<int>(page.height));
        break;
    }
    {
      cairo_t* cr = cairo_create(surface_);
      SetRgb(cr, request.background);
      cairo_paint(cr);
      status_ = cairo_status(cr);
      cairo_destroy(cr);
    }
    if (status_ != CAIRO_STATUS_SUCCESS) return;
    if (request.format != PictureFormat::Png) {
      painter_ = std::make_unique<Painter>(surface_, page, 0, colours_, request.hairline,
                                           kVectorGather, true);
      return;
    }
    StartBands(request.hairline, request.threads);
  }

  ~Impl() {
    StopBands();
    // An unfinished picture goes nowhere: the file is being abandoned.
    sink_.failed = true;
    painter_.reset();
    for (Band& b : bands_) {
      b.painter.reset();
      cairo_surface_destroy(b.surface);
    }
    cairo_surface_destroy(surface_);
  }

  const char* Problem() const {
    return status_ == CAIRO_STATUS_SUCCESS ? nullptr : cairo_status_to_string(status_);
  }

  const char* Finish() {
    cairo_status_t status = status_;
    if (painter_) {
      painter_->Flush();
      status = painter_->Status();
      if (status == CAIRO_STATUS_SUCCESS) {
        cairo_surface_finish(surface_);
        status = cairo_surface_status(surface_);
      }
    } else if (status == CAIRO_STATUS_SUCCESS) {
      Dispatch();
      WaitIdle();
      for (Band& b : bands_) {
        b.painter->Flush();
        if (status == CAIRO_STATUS_SUCCESS) status = b.painter->Status();
        cairo_surface_flush(b.surface);
      }
      // The bands wrote into the picture's own pixels.
      cairo_surface_mark_dirty(surface_);
      if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface_, WriteToSink, &sink_);
    }
    if (status == CAIRO_STATUS_SUCCESS && !sink_.failed) return nullptr;
    return sink_.failed ? "write error" : cairo_status_to_string(status);
  }

  void SetColour(int c) {
    if (painter_) return painter_->SetColour(c);
    Ops().insert(Ops().end(), {double(kColour), double(c)});
  }
  void FillBox(const Box& b) {
    if (painter_) return painter_->FillBox(b);
    if (Record(kBox, b.y0, b.y1)) Ops().insert(Ops().end(), {b.x0, b.y0, b.x1, b.y1});
    Recorded();
  }
  void FillQuad(const Point* q) {
    if (painter_) return painter_->FillQuad(q);
    const auto [lo, hi] = std::minmax({q[0].y, q[1].y, q[2].y, q[3].y});
    if (Record(kQuad, lo, hi)) {
      Ops().push_back(static_cast<double>(Points().size()));
      Points().insert(Points().end(), q, q + 4);
    }
    Recorded();
  }
  void FillPolygon(const Point* v, std::size_t count, bool outline) {
    if (painter_) return painter_->FillPolygon(v, count, outline);
    double lo = v[0].y, hi = v[0].y;
    for (std::size_t i = 1; i < count; ++i) {
      lo = std::min(lo, v[i].y);
      hi = std::max(hi, v[i].y);
    }
    if (Record(kPolygon, lo, hi)) {
      Ops().insert(Ops().end(), {static_cast<double>(Points().size()), static_cast<double>(count),
                                 outline ? 1.0 : 0.0});
      Points().insert(Points().end(), v, v + count);
    }
    Recorded();
  }
  void FillRing(Point c, double inner, double outer) {
    if (painter_) return painter_->FillRing(c, inner, outer);
    if (Record(kRing, c.y - outer, c.y + outer)) Ops().insert(Ops().end(), {c.x, c.y, inner, outer});
    Recorded();
  }
  void FillArcBand(Point c, double inner, double outer, double start, double sweep) {
    if (painter_) return painter_->FillArcBand(c, inner, outer, start, sweep);
    if (Record(kArcBand, c.y - outer, c.y + outer))
      Ops().insert(Ops().end(), {c.x, c.y, inner, outer, start, sweep});
    Recorded();
  }
  void Hairline(Point a, Point b) {
    if (painter_) return painter_->Hairline(a, b);
    if (Record(kLine, std::min(a.y, b.y), std::max(a.y, b.y)))
      Ops().insert(Ops().end(), {a.x, a.y, b.x, b.y});
    Recorded();
  }

 private:
  struct Band {
    cairo_surface_t* surface = nullptr;
    std::unique_ptr<Painter> painter;
    double firstRow = 0, endRow = 0;  // page rows firstRow .. endRow - 1
  };

  std::vector<double>& Ops() { return chunks_[filling_].ops; }
  std::vector<Point>& Points() { return chunks_[filling_].points; }

  // Starts a shape touching drawing y from lo to hi: false (nothing
  // recorded) when it lies beside the picture's rows.
  bool Record(Kind kind, double lo, double hi) {
    // A pixel of anti-aliasing and half a hairline either side.
    constexpr double kPad = 2;
    const double top = page_.top + (page_.window.y1 - hi) * page_.scale - kPad;
    const double bottom = page_.top + (page_.window.y1 - lo) * page_.scale + kPad;
    if (bottom < 0 || top >= page_.height) return false;
    Ops().insert(Ops().end(), {static_cast<double>(kind), top, bottom});
    return true;
  }

  void Recorded() {
    if (Ops().size() >= kChunkSize) Dispatch();
  }

  void StartBands(double hairline, int threads) {
    const int height = static_cast<int>(page_.height);
    int count = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
    count = std::clamp(count, 1, std::min(kMaxBands, height));
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int width = cairo_image_surface_get_width(surface_);
    for (int i = 0; i < count; ++i) {
      Band b;
      const int first = height * i / count, end = height * (i + 1) / count;
      b.firstRow = first;
      b.endRow = end;
      b.surface = cairo_image_surface_create_for_data(
          data + static_cast<std::size_t>(first) * stride, CAIRO_FORMAT_RGB24, width, end - first,
          stride);
      b.painter = std::make_unique<Painter>(b.surface, page_, first, colours_, hairline,
                                            kRasterGather, false);
      bands_.push_back(std::move(b));
    }
    for (int i = 0; i < count; ++i) workers_.emplace_back([this, i] { Work(bands_[i]); });
  }

  void StopBands() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
  }

  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
  }

  // Hands the chunk filled so far to the workers and fills the other one.
  void Dispatch() {
    if (chunks_[filling_].ops.empty()) return;
    WaitIdle();  // the other chunk is free once they are done with it
    {
      std::lock_guard<std::mutex> lock(mutex_);
      published_ = &chunks_[filling_];
      busy_ = static_cast<int>(bands_.size());
      ++generation_;
    }
    work_.notify_all();
    filling_ ^= 1;
    chunks_[filling_].Clear();
  }

  void Work(Band& band) {
    uint64_t seen = 0;
    for (;;) {
      const Chunk* chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        work_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        chunk = published_;
      }
      Replay(*chunk, band);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) done_.notify_all();
      }
    }
  }

  static void Replay(const Chunk& chunk, Band& band) {
    Painter& p = *band.painter;
    const double* op = chunk.ops.data();
    const double* const end = op + chunk.ops.size();
    const Point* points = chunk.points.data();
    while (op < end) {
      const int kind = static_cast<int>(op[0]);
      if (kind == kColour) {
        p.SetColour(static_cast<int>(op[1]));
        op += 2;
        continue;
      }
      const bool mine = op[2] >= band.firstRow && op[1] < band.endRow;
      const double* a = op + 3;
      switch (kind) {
        case kBox:
          if (mine) p.FillBox({a[0], a[1], a[2], a[3]});
          op = a + 4;
          break;
        case kQuad:
          if (mine) p.FillQuad(points + static_cast<std::size_t>(a[0]));
          op = a + 1;
          break;
        case kPolygon:
          if (mine)
            p.FillPolygon(points + static_cast<std::size_t>(a[0]), static_cast<std::size_t>(a[1]),
                          a[2] != 0);
          op = a + 3;
          break;
        case kRing:
          if (mine) p.FillRing({a[0], a[1]}, a[2], a[3]);
          op = a + 4;
          break;
        case kArcBand:
          if (mine) p.FillArcBand({a[0], a[1]}, a[2], a[3], a[4], a[5]);
          op = a + 6;
          break;
        default:
          if (mine) p.Hairline({a[0], a[1]}, {a[2], a[3]});
          op = a + 4;
          break;
      }
    }
  }

  Page page_;
  uint32_t colours_[16] = {};
  Sink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
  std::unique_ptr<Painter> painter_;  // SVG and PDF

  // PNG: one worker per band; the chunk being filled and the one the
  // workers draw.
  std::vector<Band> bands_;
  std::vector<std::thread> workers_;
  Chunk chunks_[2];
  int filling_ = 0;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  const Chunk* published_ = nullptr;
  uint64_t generation_ = 0;
  int busy_ = 0;
  bool stop_ = false;
};

PictureWriter::PictureWriter(const PictureRequest& request)
    : impl_(std::make_unique<Impl>(request)) {}

PictureWriter::~PictureWriter() = default;

const char* PictureWriter::Problem() const { return impl_->Problem(); }
const char* PictureWriter::Finish() { return impl_->Finish(); }
void PictureWriter::SetColour(int c) { impl_->SetColour(c); }
void PictureWriter::FillBox(const Box& b) { impl_->FillBox(b); }
void PictureWriter::FillQuad(const Point q[4]) { impl_->FillQuad(q); }
void PictureWriter::FillPolygon(const Point* v, std::size_t n, bool outline) {
  impl_->FillPolygon(v, n, outline);
}
void PictureWriter::FillRing(Point c, double inner, double outer) {
  impl_->FillRing(c, inner, outer);
}
void PictureWriter::FillArcBand(Point c, double inner, double outer, double start, double sweep) {
  impl_->FillArcBand(c, inner, outer, start, sweep);
}
void PictureWriter::Hairline(Point a, Point b) { impl_->Hairline(a, b); }

}  // namespace pv
