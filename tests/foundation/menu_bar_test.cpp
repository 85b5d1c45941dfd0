#include "foundation/gui/menu_bar.h"

#include <gtest/gtest.h>

#include <FL/Fl_Window.H>

namespace {

// A menu callback of the main program's kind: the owner is the user data of
// the menu bar's parent window; the item's code is the callback argument.
struct OWNER {
  MENU_BAR* bar = nullptr;
};

void post_code(Fl_Widget* w, void* code) {
  OWNER* owner = static_cast<OWNER*>(w->parent()->user_data());
  owner->bar->SetCommand(static_cast<int>(reinterpret_cast<intptr_t>(code)));
}

}  // namespace

TEST(MenuBar, NoCommandIsPendingAfterConstruction) {
  MENU_BAR bar(0, 0, 100, 20, "menu");
  EXPECT_EQ(bar.GetCommand(), -1);
  // The change detector starts with state 0 against a previous state of 1.
  EXPECT_EQ(bar.StateChanged(), 1);
  EXPECT_EQ(bar.StateChanged(), 0);
}

TEST(MenuBar, PostedCodeIsReadOnceAndClearedByTheLoop) {
  MENU_BAR bar(0, 0, 100, 20);
  bar.SetCommand(12);
  EXPECT_EQ(bar.GetCommand(), 12);
  EXPECT_EQ(bar.GetCommand(), 12);  // reading does not consume
  bar.SetCommand(-1);               // the loop posts -1 after dispatching
  EXPECT_EQ(bar.GetCommand(), -1);
  bar.SetCommand(3);
  bar.SetCommand(84);               // a second post before the read replaces the first
  EXPECT_EQ(bar.GetCommand(), 84);
}

TEST(MenuBar, ResetClearsCommandAndState) {
  MENU_BAR bar(0, 0, 100, 20);
  bar.SetCommand(7);
  bar.SetState(5);
  bar.Reset();
  EXPECT_EQ(bar.GetCommand(), -1);
  bar.SetState(1);  // equal to the previous state 1 after Reset
  EXPECT_EQ(bar.StateChanged(), 0);
}

TEST(MenuBar, StateChangedComparesWithTheLastSeenState) {
  MENU_BAR bar(0, 0, 100, 20);
  const struct {
    int set;
    int changed;
  } steps[] = {{0, 1}, {0, 0}, {2, 1}, {2, 0}, {1, 1}, {0, 1}};
  for (const auto& s : steps) {
    bar.SetState(s.set);
    EXPECT_EQ(bar.StateChanged(), s.changed) << "state " << s.set;
  }
}

TEST(MenuBar, ItemCallbacksPostTheirCodeThroughTheParentWindow) {
  OWNER owner;
  Fl_Window window(0, 0, 200, 100);
  owner.bar = new MENU_BAR(0, 0, 200, 20);
  window.end();
  window.user_data(&owner);
  owner.bar->add("&File/Open", 0, post_code, reinterpret_cast<void*>(intptr_t{5}));
  owner.bar->add("&File/Exit", 0, post_code, reinterpret_cast<void*>(intptr_t{0}));
  const Fl_Menu_Item* open = owner.bar->find_item("&File/Open");
  const Fl_Menu_Item* exit = owner.bar->find_item("&File/Exit");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(exit, nullptr);
  owner.bar->picked(open);
  EXPECT_EQ(owner.bar->GetCommand(), 5);
  owner.bar->picked(exit);
  EXPECT_EQ(owner.bar->GetCommand(), 0);
}
