// The entry point of the export module (pltview-export.so), the one symbol
// the program looks up in it.
#include <exception>

#include "export/picture.h"
#include "export/picture_writer.h"

namespace {

// Nothing is thrown back into the program: a picture that cannot be had
// (no memory, no threads for the bands) is reported as none.
pv::Picture* Open(const pv::PictureRequest& request) {
  try {
    return new pv::PictureWriter(request);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

const pv::PictureModule* pltview_export_module(int abi) {
  static const pv::PictureModule module{Open};
  return abi == pv::kPictureModuleAbi ? &module : nullptr;
}
