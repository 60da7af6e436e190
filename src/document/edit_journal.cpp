// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/edit_journal.hpp"

#include <utility>

namespace quarvel::document {
namespace {

void touchStep(EditHistory& h, const EditStep& step) {
  for (const EditChange& c : step.changes) h.touched.insert({c.target, c.index});
}

// Steps from `applied` on are cut off, and a saved position among them goes too. With five steps,
// `applied` 2 and `saved` 4, two steps stay and `saved` is reset; a `saved` of 2 or less can still
// be reached by undo and is kept.
void dropRedoSteps(EditHistory& h) {
  if (h.applied == h.steps.size()) return;
  h.steps.resize(h.applied);
  if (h.saved && *h.saved > h.applied) h.saved.reset();
}

}  // namespace

void recordChange(EditHistory& h, const EditChange& change, bool stroke) {
  if (stroke && h.open && h.applied == h.steps.size() && !h.steps.empty()) {
    h.steps.back().changes.push_back(change);
    h.touched.insert({change.target, change.index});
    return;
  }
  recordStep(h, EditStep{{change}});
  // Set after recordStep, which clears the flag; set before it, the stroke's second change would
  // find the step closed.
  h.open = stroke;
}

void recordStep(EditHistory& h, EditStep step) {
  h.open = false;
  if (step.changes.empty()) return;
  dropRedoSteps(h);
  touchStep(h, step);
  h.steps.push_back(std::move(step));
  h.applied = h.steps.size();
}

void amendPresent(EditHistory& h, const EditChange& change) {
  if (h.applied > 0) h.steps[h.applied - 1].changes.push_back(change);
  if (h.applied < h.steps.size()) {
    std::vector<EditChange>& out = h.steps[h.applied].changes;
    // The swapped change goes first because undo walks a step from its end: it is undone last and
    // leaves `after` in the buffer.
    out.insert(out.begin(), {change.target, change.index, change.after, change.before});
  }
}

void closeStep(EditHistory& h) {
  h.open = false;
}

void beginStroke(EditHistory& h) {
  h.stroke = true;
}

void endStroke(EditHistory& h) {
  h.stroke = false;
  closeStep(h);
}

const EditStep* stepBack(EditHistory& h) {
  h.open = false;
  if (h.applied == 0) return nullptr;
  --h.applied;
  touchStep(h, h.steps[h.applied]);
  // Points into `steps`, so it holds only until a step is added or dropped.
  return &h.steps[h.applied];
}

const EditStep* stepForward(EditHistory& h) {
  h.open = false;
  if (h.applied >= h.steps.size()) return nullptr;
  touchStep(h, h.steps[h.applied]);
  return &h.steps[h.applied++];
}

void reloadHistory(EditHistory& h) {
  h.open = false;
  h.touched.clear();
  if (h.saved) {
    h.applied = *h.saved;
    return;
  }
  h.steps.clear();
  h.applied = 0;
  h.saved = 0;
}

void markSaved(EditHistory& h) {
  h.open = false;
  h.saved = h.applied;
  h.touched.clear();
}

bool differsFromRom(const EditHistory& h) {
  return !h.saved || *h.saved != h.applied;
}

void touch(EditHistory& h, EditPlace place) {
  h.touched.insert(place);
}

bool touches(const EditHistory& h, EditTarget target) {
  // Places sort by target, then index, so this finds the target's lowest touched place, or one of
  // a later target, or the end.
  const auto first = h.touched.lower_bound({target, 0});
  return first != h.touched.end() && first->target == target;
}

}  // namespace quarvel::document
