#include "platform/grids/GridPrint.h"

namespace kv {
namespace {
GridPrintHandler& handlerSlot() {
  static GridPrintHandler handler;
  return handler;
}

std::string replacePage(std::string text, int page) {
  const std::string num = std::to_string(page);
  for (std::size_t p = 0; (p = text.find("/p", p)) != std::string::npos; p += num.size()) text.replace(p, 2, num);
  return text;
}
}  // namespace

void setGridPrintHandler(GridPrintHandler handler) { handlerSlot() = std::move(handler); }

bool printGridJob(const GridPrintJob& job) {
  auto& h = handlerSlot();
  return h ? h(job) : false;
}

std::string RenderPrintHeader(const std::string& header, int page, int width) {
  std::string left = header, right;
  if (auto p = header.find("/r"); p != std::string::npos) {
    left = header.substr(0, p);
    right = header.substr(p + 2);
  }
  left = replacePage(left, page);
  right = replacePage(right, page);
  if (right.empty()) return left;
  int pad = width - static_cast<int>(left.size()) - static_cast<int>(right.size());
  return left + std::string(pad > 1 ? pad : 1, ' ') + right;
}

}  // namespace kv
