// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people steps on a document holding the fixture's tables: each edit, its undo and its redo
// give back exactly the tables, whole; a place outside the lists changes nothing; a save's
// read-back of the layout is undone with the step that was saved.
#include "document/people_steps.hpp"

#include <gtest/gtest.h>

#include "document/journal_steps.hpp"
#include "support/people_fixture.hpp"

namespace quarvel::document {
namespace {

// Walking indices in this block run 0 to 8 and standing ones 0 to 6. A field write or removal
// needs an existing index, while an insert also takes the one just past the end: standing place 7
// can be inserted at but not removed, and 8 is refused for both.
constexpr std::size_t Kol = 3;          // 9 walking people, 7 standing
constexpr std::size_t OneStanding = 2;  // index 2: no one walking, 1 standing
constexpr std::size_t Tantegel = 0;
// Every field differs from a blank person's, the moving flag too.
constexpr rom::Person Newcomer{5, 20, 21, 1, 0x16, true};
// Every field at the largest value its bits hold.
constexpr rom::Person Largest{7, 31, 31, 3, 0xFF, true};

// A ROM holding only the people tables, with no file behind it. Each case builds its own, so no
// step or edit carries over from one case to the next.
struct Document {
  Rom rom;
  Document() {
    rom.People = testing::peopleFixture();
    // Puts the largest values on standing index 6, which the removal case below takes out, so its
    // undo has to rebuild every field at its limit.
    rom.People->blocks[Kol].standing.back() = Largest;
    // Copied after the line above, so the tables start out equal to what counts as the file's.
    // Dropping the edits is later checked against this copy.
    rom.PeopleOnDisk = rom.People;
  }
  const EditHistory& history() const { return rom.journal[PeopleHistory]; }
};

// Writes x and y as two field edits inside one stroke, so that a single undo takes back both. The
// stroke is ended before returning, or a later edit could join it. The returned changes hold both
// writes.
EditChanges movePerson(Rom& rom, const PersonPlace& place, std::uint8_t x, std::uint8_t y) {
  beginStroke(rom, PeopleHistory);
  EditChanges changes = setPersonField(rom, place, PersonField::X, x);
  appendChanges(changes, setPersonField(rom, place, PersonField::Y, y));
  endStroke(rom, PeopleHistory);
  return changes;
}

// Runs each edit through the journal and compares the whole tables with a copy changed by hand, so
// a stray write to another block, list or layout entry fails as well.
TEST(PeopleSteps, EachEditItsUndoAndItsRedoGiveBackTheTablesWhole) {
  struct Case {
    const char* what;
    EditChanges (*edit)(Rom&);
    // Makes the same edit directly on plain tables, without the journal, to give the expected
    // result.
    void (*expect)(rom::PeopleTables&);
  };
  const Case cases[] = {
      {"a field",
       [](Rom& r) {
         // A place is block, standing or not, and index in that list; true picks the standing
         // list.
         return setPersonField(r, {Kol, true, 2}, PersonField::Talk, 0x99);
       },
       [](rom::PeopleTables& t) { t.blocks[Kol].standing[2].talk = 0x99; }},
      {"a move, both coordinates in one step",
       [](Rom& r) {
         return movePerson(r, {Kol, false, 4}, 20, 21);
       },
       [](rom::PeopleTables& t) {
         t.blocks[Kol].walking[4].x = 20;
         t.blocks[Kol].walking[4].y = 21;
       }},
      {"an insert at a list's end",
       [](Rom& r) {
         return insertPerson(r, {Kol, true, 7}, Newcomer);
       },
       [](rom::PeopleTables& t) { t.blocks[Kol].standing.push_back(Newcomer); }},
      {"an insert in a list's middle",
       [](Rom& r) {
         return insertPerson(r, {Kol, false, 3}, Newcomer);
       },
       [](rom::PeopleTables& t) {
         auto& list = t.blocks[Kol].walking;
         list.insert(list.begin() + 3, Newcomer);
       }},
      {"an insert into an empty list",
       [](Rom& r) {
         return insertPerson(r, {OneStanding, false, 0}, Newcomer);
       },
       [](rom::PeopleTables& t) { t.blocks[OneStanding].walking.push_back(Newcomer); }},
      {"the first walking person removed",
       [](Rom& r) {
         // The eight people behind index 0 move down by one, so the undo has to insert in front of
         // them, not append.
         return removePerson(r, {Kol, false, 0});
       },
       [](rom::PeopleTables& t) {
         auto& list = t.blocks[Kol].walking;
         list.erase(list.begin());
       }},
      {"the last standing person removed, every field at its largest",
       [](Rom& r) {
         return removePerson(r, {Kol, true, 6});
       },
       [](rom::PeopleTables& t) { t.blocks[Kol].standing.pop_back(); }},
      {"a person moved to the end of the other list",
       [](Rom& r) {
         // The person is copied first, because after the removal walking index 1 holds whoever
         // stood at index 2.
         const rom::Person p = r.People->blocks[Kol].walking[1];
         beginStroke(r, PeopleHistory);
         EditChanges changes = removePerson(r, {Kol, false, 1});
         // Taking someone off the walking list leaves the standing list at 7 people, so 7 is still
         // its end. The enclosing stroke makes the removal and the insert one step.
         appendChanges(changes, insertPerson(r, {Kol, true, 7}, p));
         endStroke(r, PeopleHistory);
         return changes;
       },
       [](rom::PeopleTables& t) {
         auto& kol = t.blocks[Kol];
         // Appended before the erase, while walking index 1 is still the person to move.
         kol.standing.push_back(kol.walking[1]);
         kol.walking.erase(kol.walking.begin() + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document d;
    const rom::PeopleTables before = *d.rom.People;
    rom::PeopleTables after = before;
    c.expect(after);

    const EditChanges made = c.edit(d.rom);
    EXPECT_EQ(made.history, PeopleHistory);
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(*d.rom.People, after);
    // Holds for the edits that write many values too: an insert sets a slot and its fields, and
    // the move between lists is a removal plus an insert.
    EXPECT_EQ(d.history().steps.size(), 1u) << "one step";

    EXPECT_FALSE(undo(d.rom, PeopleHistory).empty());
    EXPECT_EQ(*d.rom.People, before);
    EXPECT_TRUE(undo(d.rom, PeopleHistory).empty()) << "nothing more to undo";
    EXPECT_FALSE(redo(d.rom, PeopleHistory).empty());
    EXPECT_EQ(*d.rom.People, after);
    EXPECT_TRUE(redo(d.rom, PeopleHistory).empty()) << "nothing more to redo";
    // A second undo shows that the redo left the step able to be reversed again.
    undo(d.rom, PeopleHistory);
    EXPECT_EQ(*d.rom.People, before) << "undone again";
  }
}

// Checks the order of values inside a step. The slot has to come before its fields on the way in
// and after them on the way out, since a field of a person not in the list cannot be written.
TEST(PeopleSteps, TheRecordNamesTheSlotAndTheFieldsWritten) {
  Document d;
  const PersonPlace place{Kol, true, 7};
  const EditChanges made = insertPerson(d.rom, place, Newcomer);
  // One value for the slot itself, then one for each field of the person.
  ASSERT_EQ(made.values.size(), 1 + PersonFieldCount);
  EXPECT_EQ(made.values[0].target, EditTarget::PersonSlot);
  EXPECT_EQ(made.values[0].index, *personSlotIndex(place));
  // A slot's value is 1 when the person is there and 0 when gone, as the undo's last value shows.
  EXPECT_EQ(made.values[0].value, 1);
  EXPECT_EQ(placeOfSlot(made.values[0].index), place);
  EXPECT_EQ(made.values[1].target, EditTarget::PersonField);
  EXPECT_EQ(made.values[1].index, *personFieldIndex(place, PersonField::Type));
  EXPECT_EQ(made.values[1].value, Newcomer.type);
  // Undo walks back: the fields go blank first, then the slot goes.
  const EditChanges undone = undo(d.rom, PeopleHistory);
  ASSERT_EQ(undone.values.size(), made.values.size());
  EXPECT_EQ(undone.values.back().target, EditTarget::PersonSlot);
  EXPECT_EQ(undone.values.back().value, 0);
}

// Refused edits return no changes, leave the tables equal and record no step, so undo never lands
// on a step that did nothing.
TEST(PeopleSteps, APlaceOutsideTheListsChangesNothing) {
  struct Case {
    const char* what;
    EditChanges (*edit)(Rom&);
  };
  const Case cases[] = {
      {"a field past a list's end",
       [](Rom& r) {
         return setPersonField(r, {Kol, false, 9}, PersonField::Talk, 1);
       }},
      {"a field of a block past the last",
       [](Rom& r) {
         return setPersonField(r, {12, false, 0}, PersonField::Talk, 1);
       }},
      {"a type too large for its bits",
       [](Rom& r) {
         // The largest type is 7, so 8 is the first value refused; for a coordinate the limit is
         // 31 and 32 is refused.
         return setPersonField(r, {Kol, false, 0}, PersonField::Type, 8);
       }},
      {"a coordinate too large for its bits",
       [](Rom& r) {
         return setPersonField(r, {Kol, false, 0}, PersonField::X, 32);
       }},
      {"an insert past a list's end",
       [](Rom& r) {
         // With 7 standing people, an insert at 8 would leave a gap at index 7.
         return insertPerson(r, {Kol, true, 8}, Newcomer);
       }},
      {"an insert into a block past the last",
       [](Rom& r) {
         return insertPerson(r, {12, true, 0}, Newcomer);
       }},
      {"an insert at a place that cannot be numbered",
       [](Rom& r) {
         return insertPerson(r, {Kol, false, PlacesPerList}, Newcomer);
       }},
      {"an insert of a person too large for the bits",
       [](Rom& r) {
         // The place is a valid one, the list's end; only the type of 8 is out of range, and the
         // whole insert is refused rather than the one field.
         return insertPerson(r, {Kol, true, 7}, rom::Person{8, 1, 1, 0, 0, false});
       }},
      {"a removal past a list's end",
       [](Rom& r) {
         return removePerson(r, {Kol, true, 7});
       }},
      {"a removal from an empty list",
       [](Rom& r) {
         return removePerson(r, {OneStanding, false, 0});
       }},
      {"a slot set as a value",
       [](Rom& r) {
         // The slot is one an insert would accept, so it is the target that is refused: adding a
         // person goes through insertPerson, not through a plain value.
         return apply(r, PeopleHistory, EditTarget::PersonSlot, *personSlotIndex({Kol, true, 7}),
                      1);
       }},
      {"a layout entry set as a value",
       [](Rom& r) { return apply(r, PeopleHistory, EditTarget::PeopleLayout, 0, 5); }},
      {"a field number with no field",
       [](Rom& r) {
         // A field's index is its slot's index times FieldsPerPlace plus the field number. The
         // person exists here, but 7 is the number of no field.
         return apply(r, PeopleHistory, EditTarget::PersonField,
                      *personSlotIndex({Kol, false, 0}) * FieldsPerPlace + 7, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document d;
    const rom::PeopleTables before = *d.rom.People;
    EXPECT_TRUE(c.edit(d.rom).empty());
    EXPECT_EQ(*d.rom.People, before);
    EXPECT_TRUE(d.history().steps.empty());

    // A ROM without people tables must refuse the same edits and must not gain tables by being
    // asked.
    Rom none;
    EXPECT_TRUE(c.edit(none).empty()) << "with no people tables";
    EXPECT_FALSE(none.People.has_value());
    EXPECT_TRUE(none.journal[PeopleHistory].steps.empty());
  }
}

// A save lays a set that shared its bytes and now differs out on its own and reads the sharing
// back; undo and redo give each position the layout it had when it was last left.
TEST(PeopleSteps, ASavedLayoutIsUndoneWithTheStepThatWasSaved) {
  Document d;
  // The two blocks are made equal first, as sets can share bytes only while they hold the same
  // people.
  d.rom.People->blocks[rom::AfterDragonlordIndex] = d.rom.People->blocks[Tantegel];
  d.rom.People->sharedWith[rom::AfterDragonlordIndex] = Tantegel;
  const rom::PeopleTables before = *d.rom.People;
  // Changes only Tantegel's copy, so the two sets now differ although the layout still calls them
  // shared.
  ASSERT_FALSE(setPersonField(d.rom, {Tantegel, false, 0}, PersonField::Talk, 0x99).empty());
  rom::PeopleTables readBack = *d.rom.People;
  // An entry naming its own index means the set has bytes of its own. The swap below changes the
  // order as well, so both parts of the layout are checked.
  readBack.sharedWith[rom::AfterDragonlordIndex] = rom::AfterDragonlordIndex;
  std::swap(readBack.romOrder[2], readBack.romOrder[3]);

  takePeopleLayout(d.rom, readBack);
  EXPECT_EQ(*d.rom.People, readBack);
  EXPECT_EQ(d.history().steps.size(), 1u) << "the read-back is no step of its own";
  undo(d.rom, PeopleHistory);
  EXPECT_EQ(*d.rom.People, before);
  redo(d.rom, PeopleHistory);
  EXPECT_EQ(*d.rom.People, readBack);

  // Read back with a later step undone: redoing it brings back the layout it had, and undoing it
  // again the one read back.
  undo(d.rom, PeopleHistory);
  // Made from the first position, so it replaces the undone step and the layout that step carried.
  ASSERT_FALSE(setPersonField(d.rom, {Tantegel, false, 0}, PersonField::Talk, 0x99).empty());
  ASSERT_FALSE(setPersonField(d.rom, {Tantegel, false, 1}, PersonField::Type, 0).empty());
  const rom::PeopleTables twoSteps = *d.rom.People;
  undo(d.rom, PeopleHistory);
  const rom::PeopleTables oneStep = *d.rom.People;
  rom::PeopleTables oneStepRead = oneStep;
  oneStepRead.sharedWith[rom::AfterDragonlordIndex] = rom::AfterDragonlordIndex;
  // Taken with one step done and one undone. The expected sharing entry is then Tantegel after two
  // steps, the set's own index after one, and Tantegel again at the start.
  takePeopleLayout(d.rom, oneStepRead);
  redo(d.rom, PeopleHistory);
  EXPECT_EQ(*d.rom.People, twoSteps);
  undo(d.rom, PeopleHistory);
  EXPECT_EQ(*d.rom.People, oneStepRead);
  undo(d.rom, PeopleHistory);
  EXPECT_EQ(*d.rom.People, before);

  // With no step done, the layout read back is taken and nothing is recorded.
  Document fresh;
  rom::PeopleTables shuffled = *fresh.rom.People;
  std::swap(shuffled.romOrder[0], shuffled.romOrder[1]);
  takePeopleLayout(fresh.rom, shuffled);
  EXPECT_EQ(*fresh.rom.People, shuffled);
  EXPECT_TRUE(fresh.history().steps.empty());
}

TEST(PeopleSteps, AnEditAfterUndoingPastASaveLeavesNoPositionMatchingTheFile) {
  Document d;
  removePerson(d.rom, {Kol, false, 0});
  // Marks the position after the removal, one step in, as saved. Only the history changes here;
  // the tables and the copy of the file's are left as they are.
  markSaved(d.rom.journal[PeopleHistory]);
  EXPECT_FALSE(differsFromRom(d.history()));
  undo(d.rom, PeopleHistory);
  EXPECT_TRUE(differsFromRom(d.history()));
  const rom::PeopleTables undone = *d.rom.People;

  // Recording below the saved position discards the undone removal, and the saved position goes
  // with it.
  setPersonField(d.rom, {Kol, false, 0}, PersonField::Talk, 0x99);
  EXPECT_TRUE(redo(d.rom, PeopleHistory).empty()) << "the removal can no longer be redone";
  EXPECT_FALSE(d.history().saved.has_value());
  undo(d.rom, PeopleHistory);
  EXPECT_EQ(*d.rom.People, undone);
  // The answer comes from the history's positions, not from comparing tables, so stepping back to
  // the start does not make it match.
  EXPECT_TRUE(differsFromRom(d.history())) << "no position holds what was saved";

  // The people editor begins again on tables that differ from the file's: no step, and no
  // position holds what the file does.
  setPersonField(d.rom, {Kol, false, 0}, PersonField::Talk, 0x97);
  // Clears the steps but keeps the edited tables, so the history must still report a difference
  // even with nothing to undo.
  restartPeopleHistory(d.rom);
  EXPECT_TRUE(undo(d.rom, PeopleHistory).empty());
  EXPECT_TRUE(differsFromRom(d.history()));

  // Its edits dropped: the file's tables, nothing to undo or redo.
  setPersonField(d.rom, {Kol, false, 0}, PersonField::Talk, 0x98);
  // Unlike the restart above, this also puts the tables back, so the emptied history counts as
  // matching the file again.
  dropPeopleEdits(d.rom);
  EXPECT_EQ(d.rom.People, d.rom.PeopleOnDisk);
  EXPECT_TRUE(undo(d.rom, PeopleHistory).empty());
  EXPECT_TRUE(redo(d.rom, PeopleHistory).empty());
  EXPECT_FALSE(differsFromRom(d.history()));
}

}  // namespace
}  // namespace quarvel::document
