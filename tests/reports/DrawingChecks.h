// What the drawing tests share: a text measurer of fixed widths and a look at the primitives
// of one kind in a drawing.
#pragma once

#include "model/Utf8.h"
#include "reports/Primitives.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

namespace telva::test {

// Six device units a character at 8 points, a line of 1.5 × the size in points.
class FixedMeasurer : public draw::TextMeasurer {
public:
  std::int64_t Width(std::string_view text, double points) const override {
    return std::llround(static_cast<double>(Utf8Length(text)) * points * 0.75);
  }
  std::int64_t Height(double points) const override { return std::llround(points * 1.5); }
};

// The primitives of type T in drawing order.
template <typename T>
std::vector<T> All(const draw::DrawList& list) {
  std::vector<T> out;
  for (const draw::Primitive& p : list.items) {
    if (const T* item = std::get_if<T>(&p)) out.push_back(*item);
  }
  return out;
}

}  // namespace telva::test
