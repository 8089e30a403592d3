/*
 * Renders the map as a DOT digraph in two passes: first a node for each sector with any known
 * fact, then one edge line per warp, adding nodes for warp targets not yet drawn. The drawn
 * vector, indexed by sector number, makes each node appear once.
 */
#include "universe/universe_dot.h"

namespace corvane {
namespace {

bool Known(const SectorFacts& f) { return f.explored || f.seen > 0 || !f.warps.empty() || f.hasPort; }

}  // namespace

std::string UniverseDot(const UniverseMap& map) {
  std::string out = "digraph universe {\n  node [shape=box, fontsize=10];\n";
  std::vector<bool> drawn(static_cast<std::size_t>(map.sectors) + 1, false);
  auto node = [&](int s) {
    if (drawn[static_cast<std::size_t>(s)]) return;
    drawn[static_cast<std::size_t>(s)] = true;
    const SectorFacts& f = map[s];
    // Only numbers reach the file: names from the game could hold
    // anything, DOT's quoting included.
    std::string label = std::to_string(s);
    if (f.hasPort && f.port.destroyed) label += "\\nx";
    else if (f.hasPort && f.port.portClass >= 0) label += "\\n" + std::to_string(f.port.portClass);
    out += "  " + std::to_string(s) + " [label=\"" + label + "\"";
    // Grey marks sectors never explored or seen, such as bare warp targets. Salmon marks only
    // fighters of a known type other than defensive.
    if (!f.explored && f.seen == 0) out += ", style=filled, fillcolor=grey80";
    else if (f.fighters > 0 && f.fighterType != FighterType::Defensive && f.fighterType != FighterType::Unknown)
      out += ", style=filled, fillcolor=salmon";
    out += "];\n";
  };
  for (int s = 1; s <= map.sectors; ++s)
    if (Known(map[s])) node(s);
  for (int s = 1; s <= map.sectors; ++s) {
    for (const Warp& w : map[s].warps) {
      if (!map.Valid(w.to)) continue;
      node(w.to);
      const bool back = HasWarp(map, w.to, s);
      // For warps 3 to 5 and 5 to 3, the edge is written at s = 3 with arrows at both ends, and
      // skipped at s = 5.
      if (back && w.to < s) continue;  // drawn once, from the lower end
      out += "  " + std::to_string(s) + " -> " + std::to_string(w.to);
      out += back ? " [dir=both];\n" : ";\n";
    }
  }
  out += "}\n";
  return out;
}

}  // namespace corvane
