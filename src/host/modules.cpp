#include "host/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/window_module.h"

namespace pv {

namespace {

// The folder the running program is in (its links resolved), without the
// final slash; empty when the system does not say.
std::string ProgramFolder() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.rfind('/'));
}

// folder joined with a path relative to it, its leading ../ taken off the
// folder.
std::string Beside(std::string folder, std::string_view relative) {
  while (relative.starts_with("../") && !folder.empty()) {
    folder.resize(folder.rfind('/'));
    relative.remove_prefix(3);
  }
  return folder + "/" + std::string(relative);
}

}  // namespace

void* LoadModuleEntry(const char* file, const char* entry, std::string* error) {
  const std::string folder = ProgramFolder();
  std::string path = folder + "/" + file;
  if (access(path.c_str(), F_OK) != 0)
    path = Beside(folder, PLTVIEW_MODULE_DIR_FROM_BIN) + "/" + file;
  // Every symbol is bound now, so a module that does not fit fails here
  // with the loader's reason rather than at its first call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    if (error) *error = dlerror();
    return nullptr;
  }
  void* found = dlsym(module, entry);
  if (!found && error) *error = path + ": no entry point " + entry;
  return found;
}

bool LoadWindowModule(display::Backend*& window, sound::Device*& speaker, std::string* error) {
  const auto entry = reinterpret_cast<display::WindowModuleEntry>(
      LoadModuleEntry(display::kWindowModuleFile, display::kWindowModuleEntry, error));
  if (!entry) return false;
  const display::WindowModule* module =
      entry(display::kWindowModuleAbi, &display::CoreWindowHost());
  if (!module) {
    if (error) *error = std::string(display::kWindowModuleFile) + " is of another build of pltview";
    return false;
  }
  window = module->window;
  speaker = module->speaker;
  return true;
}

const PictureModule* LoadPictureModule(std::string* error) {
  static const PictureModule* module = nullptr;
  static std::string failure;
  if (module) return module;
  if (failure.empty()) {
    const auto entry = reinterpret_cast<PictureModuleEntry>(
        LoadModuleEntry(kPictureModuleFile, kPictureModuleEntry, &failure));
    if (entry) module = entry(kPictureModuleAbi);
    if (entry && !module)
      failure = std::string(kPictureModuleFile) + " is of another build of pltview";
  }
  if (!module && error) *error = failure;
  return module;
}

}  // namespace pv
