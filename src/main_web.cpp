// The pltview web page's program: the viewer in the browser's canvas, run
// again for every plot or restart the page asks for.
#include "host/run_program.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"

int main() {
  platform::UseWindowBackend(&display::web::Window(), &sound::web::Speaker());
  for (;;) {
    const std::vector<std::string> args = display::web::WaitForRun();
    display::web::RunEnded(pv::RunProgram(args));
  }
}
