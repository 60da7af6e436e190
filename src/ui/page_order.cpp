// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/page_order.hpp"

#include <algorithm>

namespace quarvel::ui {
namespace {

constexpr int Next = 1;
constexpr int Previous = 0;

}  // namespace

void stepMapPage(ui::Session& s, int direction) {
  if (direction != Next && direction != Previous) return;
  std::int16_t& map = s.editor.currentMap;
  // Map 0 stands outside the circle, just before its first entry.
  if (map == 0) {
    map = direction == Next ? PageOrder.front() : PageOrder.back();
    return;
  }
  const auto at = std::find(PageOrder.begin(), PageOrder.end(), map);
  if (at == PageOrder.end()) return;
  const std::size_t i = static_cast<std::size_t>(at - PageOrder.begin());
  const std::size_t n = PageOrder.size();
  map = PageOrder[direction == Next ? (i + 1) % n : (i + n - 1) % n];
}

}  // namespace quarvel::ui
