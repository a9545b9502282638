// Drops a file on an X window as a file manager does (the XDND protocol,
// source side): xdotool can click and type, but not drag and drop.
//   xdnd_drop WINDOW PATH
// Exit 0 once the window has taken the drop and said it is finished.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "xdnd_drop: %s\n", why);
  std::exit(1);
}

// file:// URI of an absolute path, every byte outside the unreserved set
// escaped.
std::string Uri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || argv[2][0] != '/') Fail("usage: xdnd_drop WINDOW /ABSOLUTE/PATH");
  alarm(10);  // a window that never answers fails the drop, not the suite
  Display* d = XOpenDisplay(nullptr);
  if (!d) Fail("no display");
  const Window target = Window(std::strtoul(argv[1], nullptr, 0));
  const std::string data = Uri(argv[2]);
  auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
  const Atom aware = atom("XdndAware"), selection = atom("XdndSelection"),
             enter = atom("XdndEnter"), position = atom("XdndPosition"),
             status = atom("XdndStatus"), drop = atom("XdndDrop"),
             finished = atom("XdndFinished"), copy = atom("XdndActionCopy"),
             uriList = atom("text/uri-list");

  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* prop = nullptr;
  if (XGetWindowProperty(d, target, aware, 0, 1, False, XA_ATOM, &type, &format, &items, &after,
                         &prop) != Success || items == 0)
    Fail("the window takes no drops (no XdndAware)");
  const long version = std::min(5L, long(*reinterpret_cast<Atom*>(prop)));
  XFree(prop);

  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, selection, source, CurrentTime);
  auto send = [&](Atom message, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = message;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(source);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &e);
    XFlush(d);
  };
  XWindowAttributes wa{};
  XGetWindowAttributes(d, target, &wa);
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(d, target, DefaultRootWindow(d), wa.width / 2, wa.height / 2, &rootX,
                        &rootY, &child);
  send(enter, version << 24, long(uriList), None, None);
  send(position, 0, (long(rootX) << 16) | rootY, CurrentTime, long(copy));

  bool dropped = false;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == ClientMessage && e.xclient.message_type == status && !dropped) {
      if (!(e.xclient.data.l[1] & 1)) Fail("the window refused the drop");
      send(drop, 0, CurrentTime, None, None);
      dropped = true;
    } else if (e.type == SelectionRequest) {
      // The window asks for the dropped data: the URI list.
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      reply.xselection.property = None;
      if (r.target == uriList) {
        XChangeProperty(d, r.requestor, r.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        reply.xselection.property = r.property;
      }
      XSendEvent(d, r.requestor, False, NoEventMask, &reply);
      XFlush(d);
    } else if (e.type == ClientMessage && e.xclient.message_type == finished) {
      XCloseDisplay(d);
      return 0;
    }
  }
}
