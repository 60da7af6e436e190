// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <gtest/gtest.h>

#include <set>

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

// The places a save looks at: every one a step was applied, undone or redone over since the last
// load or save, kept through undoing past the saved position and the edit that drops it.
TEST(EditHistory, TouchedPlacesAreThoseOfEveryStepMovedOverSinceTheLastLoadOrSave) {
  using document::EditPlace;
  using document::EditTarget;
  using Places = std::set<EditPlace>;
  const document::EditChange a{EditTarget::TileGrid, 1, 0, 5};
  const document::EditChange b{EditTarget::RoofLayer, 1, 0, 8};
  const document::EditChange c{EditTarget::TileGrid, 3, 0, 7};
  const EditPlace placeA{EditTarget::TileGrid, 1};
  const EditPlace placeB{EditTarget::RoofLayer, 1};
  const EditPlace placeC{EditTarget::TileGrid, 3};
  document::EditHistory h;
  document::recordChange(h, a, true);
  document::recordChange(h, b, true);
  EXPECT_EQ(h.touched, (Places{placeA, placeB}));
  document::markSaved(h);
  EXPECT_TRUE(h.touched.empty());

  document::stepBack(h);
  EXPECT_EQ(h.touched, (Places{placeA, placeB})) << "undone past the save";
  document::recordStep(h, {{c}});
  EXPECT_FALSE(h.saved.has_value());
  EXPECT_EQ(h.touched, (Places{placeA, placeB, placeC})) << "the new edit adds its own";

  document::markSaved(h);
  document::stepBack(h);
  document::stepForward(h);
  EXPECT_EQ(h.touched, Places{placeC}) << "undone and redone: named, though back at the save";
  document::reloadHistory(h);
  EXPECT_TRUE(h.touched.empty());

  // A place touched by a change that is no step.
  const EditPlace pointer{EditTarget::RowPointerTable, 7};
  EXPECT_FALSE(document::touches(h, EditTarget::RowPointerTable));
  document::touch(h, pointer);
  EXPECT_TRUE(document::touches(h, EditTarget::RowPointerTable));
  EXPECT_FALSE(document::touches(h, EditTarget::OverworldBlock));
}

}  // namespace
}  // namespace quarvel
