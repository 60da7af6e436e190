// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Events: what key scripts and the window's keys become, and how the platform hands them out.
#include "platform/event.hpp"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/glut_keys.hpp"
#include "platform/keyboard.hpp"
#include "platform/platform.hpp"

namespace quarvel::platform {

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of Event;
// inside the unnamed namespace below it would not be found for events held in vectors and
// optionals. Key and character are printed as numbers, because control characters such as 27 would
// otherwise go raw into the failure text.
void PrintTo(const Event& e, std::ostream* out) {
  *out << "key " << static_cast<int>(e.key) << " char " << static_cast<int>(e.character)
       << (e.modifiers.shift ? " shift" : "") << (e.modifiers.ctrl ? " ctrl" : "")
       << (e.modifiers.alt ? " alt" : "");
  // Key and character events carry no pointer part, so it is tested before it is read.
  if (e.pointer) {
    *out << " pointer " << static_cast<int>(e.pointer->action) << " at " << e.pointer->at.x << ","
         << e.pointer->at.y << " from " << e.pointer->from.x << "," << e.pointer->from.y;
  }
}

namespace {

// The fields not set here keep their defaults. Events are compared whole, modifiers included, so
// an extra modifier fails a case just as a missing one does.
Modifiers shiftHeld() {
  Modifiers m;
  m.shift = true;
  return m;
}

Modifiers ctrlHeld() {
  Modifiers m;
  m.ctrl = true;
  return m;
}

Modifiers altHeld() {
  Modifiers m;
  m.alt = true;
  return m;
}

// A click has no travel, so both of its points are the same. The parser has to fill in the start
// point as well for the comparison to hold.
Event click(int x, int y) {
  return pointerEvent({PointerAction::Click, {x, y}, {x, y}});
}

// The parameters run from start to end, but the initializer takes the end point first. Both are
// ScreenPoints, so swapping them would still compile and turn each drag around.
Event drag(PointerAction action, ScreenPoint from, ScreenPoint to) {
  return pointerEvent({action, to, from});
}

using Events = std::vector<Event>;

// The parser's optional result is compared with a plain vector, which matches only when a value is
// present. The empty script therefore has to give an empty list, not a refusal.
TEST(KeyScripts, NamedKeysAndCharactersBecomeTheirEvents) {
  struct Case {
    std::string script;
    Events events;
  };
  // Codes 1 to 26 stand for Ctrl and a letter, 64 above the code: 0x1a is 26, and 26 + 64 = 90 is
  // 'Z'. 0x1c is 28, past the letters, so it stays a plain character. A hex escape swallows every
  // hex digit after it, so take care when putting letters a to f or digits behind one.
  const Case cases[] = {
      {"{UP}{DOWN}{LEFT}{RIGHT}",
       {keyEvent(Key::Up), keyEvent(Key::Down), keyEvent(Key::Left), keyEvent(Key::Right)}},
      {"{PGUP}{PGDN}", {keyEvent(Key::PageUp), keyEvent(Key::PageDown)}},
      {"{ENTER}{ESC}{TAB}{BKSP}",
       {keyEvent(Key::Enter), keyEvent(Key::Esc), keyEvent(Key::Tab), keyEvent(Key::Backspace)}},
      {"{SPACE}{LBRACE}", {characterEvent(' '), characterEvent('{')}},
      {"{CTRLG}{CTRLZ}{CTRLY}",
       {characterEvent('G', ctrlHeld()), characterEvent('Z', ctrlHeld()),
        characterEvent('Y', ctrlHeld())}},
      {"{CTRLC}{CTRLX}{CTRLV}", {ctrlEvent('C'), ctrlEvent('X'), ctrlEvent('V')}},
      // F1, the key help, is a key like the arrows; the close box is one too.
      {"a{F1}{UP}{F1}",
       {characterEvent('a'), keyEvent(Key::F1), keyEvent(Key::Up), keyEvent(Key::F1)}},
      {"{CLOSE}", {keyEvent(Key::CloseWindow)}},
      // Characters stand for themselves, case kept; a closing brace alone is typed.
      {"aZ+}",
       {characterEvent('a'), characterEvent('Z'), characterEvent('+'), characterEvent('}')}},
      // A control character is the key that sends it.
      {"\r\x1b\t\b\x7f",
       {keyEvent(Key::Enter), keyEvent(Key::Esc), keyEvent(Key::Tab), keyEvent(Key::Backspace),
        keyEvent(Key::Delete)}},
      {"\x01\x1a\x19\x07", {ctrlEvent('A'), ctrlEvent('Z'), ctrlEvent('Y'), ctrlEvent('G')}},
      {"\xE9\x1c", {characterEvent('\xE9'), characterEvent('\x1c')}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseKeyScript(c.script), c.events) << c.script;
}

TEST(KeyScripts, PointerNamesBecomePointerEventsWithTheirPoints) {
  struct Case {
    std::string script;
    Events events;
  };
  // The last pointer position carries over from one event to the next, wheel turns included: after
  // {CLICK 1,2}, {DRAG 30,4} runs from 1,2 to 30,4, and {DRAG 5,6} then runs from 30,4 to 5,6. The
  // point 639,479 is the last one on the screen.
  const Case cases[] = {
      {"{CLICK 12,40}", {click(12, 40)}},
      {"{RCLICK 639,479}", {pointerEvent({PointerAction::RightClick, {639, 479}, {639, 479}})}},
      {"{WHEELUP 0,0}", {pointerEvent({PointerAction::WheelUp, {0, 0}, {0, 0}})}},
      {"{WHEELDN 7,300}", {pointerEvent({PointerAction::WheelDown, {7, 300}, {7, 300}})}},
      // A drag starts where the pointer action before it left the pointer, else at its own point.
      {"{CLICK 1,2}{DRAG 30,4}{DRAG 5,6}",
       {click(1, 2), drag(PointerAction::Drag, {1, 2}, {30, 4}),
        drag(PointerAction::Drag, {30, 4}, {5, 6})}},
      {"{DRAG 30,4}", {drag(PointerAction::Drag, {30, 4}, {30, 4})}},
      {"a{WHEELUP 9,9}{DRAG 1,1}b",
       {characterEvent('a'), pointerEvent({PointerAction::WheelUp, {9, 9}, {9, 9}}),
        drag(PointerAction::Drag, {9, 9}, {1, 1}), characterEvent('b')}},
      // A Shift drag starts as a drag does, and holds Shift.
      {"{CLICK 1,2}{SDRAG 30,4}{SDRAG 5,6}",
       {click(1, 2), drag(PointerAction::ShiftDrag, {1, 2}, {30, 4}),
        drag(PointerAction::ShiftDrag, {30, 4}, {5, 6})}},
      {"{SDRAG 30,4}", {drag(PointerAction::ShiftDrag, {30, 4}, {30, 4})}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseKeyScript(c.script), c.events) << c.script;
  // The expected events above come from pointerEvent too, so the table cannot tell whether Shift
  // is really set. Here the modifiers are checked against a value built without it.
  const auto sdrag = parseKeyScript("{SDRAG 30,4}");
  // front() needs a present, non-empty list, so the test stops here otherwise.
  ASSERT_TRUE(sdrag && sdrag->size() == 1);
  EXPECT_EQ(sdrag->front().modifiers, shiftHeld());
  EXPECT_EQ(sdrag->front().key, Key::Pointer);
}

TEST(KeyScripts, AnUnknownOrMalformedNameRefusesTheWholeScript) {
  // Names are matched with their case, keys take no point, and coordinates are bare digits without
  // sign or space. The last script opens with two good events, which must not come back as a
  // partial result.
  for (const std::string script :
       {"{", "ab{UP", "{}", "{up}", "{f1}", "{F2}", "{F1 1,2}", "{HOME}", "{CTRL}", "{ CLICK 1,2}",
        // Off the 640x480 screen, malformed, or unknown pointer names.
        "{CLICK 640,0}", "{CLICK 0,480}", "{CLICK -1,0}", "{CLICK 1}", "{CLICK}", "{CLICK 1,2,3}",
        "{CLICK x,2}", "{CLICK +1,2}", "{CLICK 1, 2}", "{CLICK 99999999999,2}", "{MCLICK 1,2}",
        "{click 1,2}", "{CLICK 1,2}{DRAG 3,4}{BOGUS}"}) {
    EXPECT_EQ(parseKeyScript(script), std::nullopt) << script;
  }
}

TEST(WindowKeys, SpecialKeysBecomeTheirKeysWithTheModifiersHeld) {
  struct Case {
    int glutKey;
    // No value means the key gives no event at all.
    std::optional<Key> key;
  };
  const Case cases[] = {
      {GLUT_KEY_UP, Key::Up},
      {GLUT_KEY_DOWN, Key::Down},
      {GLUT_KEY_LEFT, Key::Left},
      {GLUT_KEY_RIGHT, Key::Right},
      {GLUT_KEY_PAGE_UP, Key::PageUp},
      {GLUT_KEY_PAGE_DOWN, Key::PageDown},
      {GLUT_KEY_HOME, Key::Home},
      {GLUT_KEY_END, Key::End},
      {GLUT_KEY_INSERT, Key::Insert},
      {GLUT_KEY_DELETE, Key::Delete},
      {GLUT_KEY_F1, Key::F1},
      // F11 belongs to the window; keys the program has no use for are no event.
      {GLUT_KEY_F11, std::nullopt},
      {GLUT_KEY_F2, std::nullopt},
      {GLUT_KEY_SHIFT_L, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each key is tried with no modifier, with Shift and with Ctrl, so a key without an event has
    // to stay without one whatever is held.
    for (const Modifiers held : {Modifiers{}, shiftHeld(), ctrlHeld()}) {
      const std::optional<Event> expected =
          c.key ? std::optional(keyEvent(*c.key, held)) : std::nullopt;
      EXPECT_EQ(eventOfSpecialKey(c.glutKey, held), expected) << c.glutKey;
    }
  }
}

TEST(WindowKeys, CharactersBecomeTheKeysTheySendWithTheModifiersHeld) {
  struct Case {
    // Unsigned, as the window reports it: 0xE9 is 233 here, while a signed char would make it
    // negative.
    unsigned char character;
    Modifiers held;
    Event event;
  };
  // Enter, Tab and Backspace are 13, 9 and 8, which lie among the Ctrl letter codes (13 + 64 is
  // 'M'), so the named keys have to be picked before the letter rule applies. For redo, code 26
  // with Ctrl and Shift changes its letter from Z to Y but keeps both modifiers.
  const Case cases[] = {
      {'a', {}, characterEvent('a')},
      {'A', shiftHeld(), characterEvent('A', shiftHeld())},
      {'+', shiftHeld(), characterEvent('+', shiftHeld())},
      {' ', {}, characterEvent(' ')},
      {13, {}, keyEvent(Key::Enter)},
      {27, {}, keyEvent(Key::Esc)},
      {9, {}, keyEvent(Key::Tab)},
      {8, {}, keyEvent(Key::Backspace)},
      // X11 reports Delete as a character.
      {127, {}, keyEvent(Key::Delete)},
      // Ctrl and a letter come as its control character.
      {26, ctrlHeld(), ctrlEvent('Z')},
      {25, ctrlHeld(), ctrlEvent('Y')},
      {3, ctrlHeld(), ctrlEvent('C')},
      {24, ctrlHeld(), ctrlEvent('X')},
      {22, ctrlHeld(), ctrlEvent('V')},
      {7, ctrlHeld(), ctrlEvent('G')},
      // A control character says Ctrl even when the window's report missed it.
      {26, {}, ctrlEvent('Z')},
      // Ctrl+Shift+Z is redo, as Ctrl+Y is.
      {26, Modifiers{true, true, false}, characterEvent('Y', Modifiers{true, true, false})},
      {25, Modifiers{true, true, false}, characterEvent('Y', Modifiers{true, true, false})},
      // Ctrl on a key without a control character stays with it.
      {'1', ctrlHeld(), characterEvent('1', ctrlHeld())},
      {'x', altHeld(), characterEvent('x', altHeld())},
      {0xE9, {}, characterEvent('\xE9')},
  };
  for (const Case& c : cases) {
    // The code is widened to int so that a failure prints its number, not a raw control character.
    EXPECT_EQ(eventOfWindowCharacter(c.character, c.held), c.event) << int{c.character};
  }
}

// Events are put straight into the platform's queue, without the script parser, and waitEvent
// takes them from the front.
TEST(EventQueue, EventsComeOutInOrderAndAnEmptyHeadlessQueueEndsTheRun) {
  auto platform = makeHeadlessPlatform();
  const Events queued = {click(64, 32), drag(PointerAction::Drag, {64, 32}, {80, 32}),
                         characterEvent('s'), keyEvent(Key::Up)};
  platform->events.assign(queued.begin(), queued.end());
  for (const Event& e : queued) EXPECT_EQ(waitEvent(*platform), e);
  EXPECT_TRUE(platform->events.empty());
  // Polling ends the run too, not just waiting: with nothing queued and no window to bring more, a
  // loop that polls would otherwise spin for good. The end comes as a thrown ProgramEnd, so
  // reaching the line after the call is the failure.
  try {
    pollEvent(*platform);
    ADD_FAILURE() << "a headless run without events must end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, KeysExhaustedStatus);
  }
}

TEST(EventQueue, TheCloseBoxIsAnEventOnlyWhileAScreenAsksForIt) {
  auto platform = makeHeadlessPlatform();
  // The same close event is read twice, with only this flag changed between the reads: first it is
  // returned like a key, then it ends the program.
  platform->display->closeIsKey = true;
  platform->events = {keyEvent(Key::CloseWindow), characterEvent('N')};
  EXPECT_EQ(waitEvent(*platform), keyEvent(Key::CloseWindow));
  platform->display->closeIsKey = false;
  // Assigning replaces the whole queue, including the 'N' the first half left behind, so the count
  // at the end concerns this fill alone.
  platform->events = {keyEvent(Key::CloseWindow), characterEvent('N')};
  try {
    waitEvent(*platform);
    ADD_FAILURE() << "the close box must end the program";
  } catch (const ProgramEnd& end) {
    // Closing the window is a normal end with status 0, unlike running out of events, which the
    // test above expects as KeysExhaustedStatus.
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(platform->events.size(), 1u) << "nothing after the close box was taken";
}

}  // namespace
}  // namespace quarvel::platform
