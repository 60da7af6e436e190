// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <gtest/gtest.h>

#include "document/edit_journal.hpp"

namespace quarvel {
namespace {

// The journal's bookkeeping on its own: positions, strokes, saved position and reloads.
TEST(EditHistory, KeepsPositionsThroughStrokesSavesAndReloads) {
  using document::EditChange;
  const EditChange a{document::EditTarget::TileGrid, 1, 0, 5};
  const EditChange b{document::EditTarget::TileGrid, 2, 0, 6};
  const EditChange c{document::EditTarget::TileGrid, 3, 0, 7};
  document::EditHistory h;
  EXPECT_FALSE(document::differsFromRom(h));
  EXPECT_EQ(document::stepBack(h), nullptr);

  document::recordChange(h, a, true);
  document::recordChange(h, b, true);  // joins the open stroke
  document::closeStep(h);
  document::recordChange(h, c, true);  // a new stroke
  ASSERT_EQ(h.steps.size(), 2u);
  EXPECT_EQ(h.steps[0].changes.size(), 2u);
  EXPECT_TRUE(document::differsFromRom(h));

  document::markSaved(h);
  EXPECT_FALSE(document::differsFromRom(h));
  ASSERT_NE(document::stepBack(h), nullptr);
  ASSERT_NE(document::stepBack(h), nullptr);
  EXPECT_EQ(document::stepBack(h), nullptr);
  EXPECT_TRUE(document::differsFromRom(h));

  // A reload shows the saved position: both steps undone come back as done.
  document::reloadHistory(h);
  EXPECT_EQ(h.applied, 2u);
  EXPECT_EQ(document::stepForward(h), nullptr);

  // A new edit below the saved position drops it: no position matches the ROM any more, and the
  // next reload starts the history anew.
  document::stepBack(h);
  document::stepBack(h);
  document::recordChange(h, c, false);
  EXPECT_EQ(h.steps.size(), 1u);
  EXPECT_FALSE(h.saved.has_value());
  EXPECT_TRUE(document::differsFromRom(h));
  document::reloadHistory(h);
  EXPECT_TRUE(h.steps.empty());
  EXPECT_FALSE(document::differsFromRom(h));

  // An empty step is no step, and a change after an undo never joins the undone stroke.
  document::recordStep(h, {});
  EXPECT_TRUE(h.steps.empty());
  document::recordChange(h, a, true);
  document::stepBack(h);
  document::recordChange(h, b, true);
  ASSERT_EQ(h.steps.size(), 1u);
  EXPECT_EQ(h.steps[0].changes.size(), 1u);
  EXPECT_EQ(h.steps[0].changes[0].index, 2);
}

}  // namespace
}  // namespace quarvel
