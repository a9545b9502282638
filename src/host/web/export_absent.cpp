// The web page has no export: it draws on its canvas only, and the
// export's picture writer needs cairo, which the browser build has not. Its
// options are unknown on the page's command line (the page never gives
// them).
#include "host/export_run.h"

namespace pv {

bool IsExportOption(const std::string&) { return false; }

bool TakeExportOption(const std::string& name, const std::string&, ExportRequest&,
                      std::string& error) {
  error = "option " + name + " is not part of the web page";
  return false;
}

bool CheckExportRequest(const ExportRequest& request, const platform::Options&, std::size_t,
                        std::string& error) {
  if (request.out.empty()) return true;
  error = "the export is not part of the web page";
  return false;
}

int RunExport(const ExportRequest&, const std::string&, const std::string&) { return 64; }

}  // namespace pv
