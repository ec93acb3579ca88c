#include "ui/Sub64190Bas.h"

#include "platform/runtime/Format.h"

namespace Sub64190Bas {

void FormatNumberLong(double value, std::string& result) {
  std::string text = kv::Format(value, "#,###.#########");
  // A whole number ends in the decimal point: drop it (the regional one, whatever it is).
  const std::string& point = kv::RegionalSeparators().decimal;
  if (!point.empty() && text.size() >= point.size() && text.compare(text.size() - point.size(), point.size(), point) == 0)
    text.erase(text.size() - point.size());
  result = text.empty() ? "0" : text;
}

}  // namespace Sub64190Bas
