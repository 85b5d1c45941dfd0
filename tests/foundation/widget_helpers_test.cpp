/*
 * Checks the helpers that move values between an FLTK group's children and plain arrays, pick one
 * radio button by index, and centre one window over another. BUTTONS and VALUATORS build a group
 * whose children are made while that group is the current one, so each child lands in it in
 * creation order. The helpers then walk the children by position. Each test makes its own widgets,
 * and the groups delete their children when they go out of scope.
 */
#include "foundation/gui/widget_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Window.H>

namespace {

// A group of n round buttons (radio) or n value inputs.
struct BUTTONS {
  Fl_Group group;
  std::vector<Fl_Round_Button*> buttons;
  // The group's height leaves one spare row of 20 below the n children.
  explicit BUTTONS(int n) : group(0, 0, 100, 20 * (n + 1)) {
    for (int i = 0; i < n; ++i) {
      buttons.push_back(new Fl_Round_Button(0, 20 * i, 100, 20));
      buttons.back()->type(FL_RADIO_BUTTON);
    }
    // Without end() the group would stay current, and widgets made later in the test would join
    // it.
    group.end();
  }
  std::vector<int> values() const {
    std::vector<int> out;
    for (auto* b : buttons) out.push_back(b->value());
    return out;
  }
};

struct VALUATORS {
  Fl_Group group;
  std::vector<Fl_Value_Input*> inputs;
  explicit VALUATORS(int n) : group(0, 0, 100, 20 * (n + 1)) {
    for (int i = 0; i < n; ++i) inputs.push_back(new Fl_Value_Input(0, 20 * i, 100, 20));
    group.end();
  }
};

}  // namespace

// Indexes past the last button (3 of 3) or below zero clear every button and set none.
TEST(RadioGroup, SetIndexLeavesExactlyThatButtonSet) {
  const struct {
    int index;
    std::vector<int> expected;
  } cases[] = {
      {0, {1, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 0, 0}}, {-1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    BUTTONS g(3);
    g.buttons[1]->value(1);  // an earlier choice is always cleared
    radio_set_index(&g.group, c.index);
    EXPECT_EQ(g.values(), c.expected) << "index " << c.index;
  }
}

// With buttons 2 and 3 both set, the scan stops at the first one it finds, so it returns 2.
TEST(RadioGroup, GetIndexFindsTheFirstSetButton) {
  BUTTONS g(4);
  g.buttons[2]->value(1);
  g.buttons[3]->value(1);
  EXPECT_EQ(radio_get_index(&g.group), 2);
  radio_set_index(&g.group, 1);
  EXPECT_EQ(radio_get_index(&g.group), 1);
}

// A group with no button set reads as 0, and the first button is switched on by that read. An
// empty group also gives 0.
TEST(RadioGroup, GetIndexWithNothingSetSelectsTheFirstButton) {
  BUTTONS g(3);
  EXPECT_EQ(radio_get_index(&g.group), 0);
  EXPECT_EQ(g.values(), (std::vector<int>{1, 0, 0}));
  BUTTONS empty(0);
  EXPECT_EQ(radio_get_index(&empty.group), 0);
}

// Copying stops at whichever is fewer, n or the children. Writing 5 values to 3 inputs sets 3, and
// reading 2 leaves out[2] as it was.
TEST(GroupValues, DoublesGoBothWaysAndStopAtTheShorterSide) {
  VALUATORS g(3);
  const double in[5] = {1.5, -2.25, 3e5, 99, 98};
  group_set_values(&g.group, in, 5);  // n beyond the children
  EXPECT_DOUBLE_EQ(g.inputs[0]->value(), 1.5);
  EXPECT_DOUBLE_EQ(g.inputs[1]->value(), -2.25);
  EXPECT_DOUBLE_EQ(g.inputs[2]->value(), 3e5);

  double out[5] = {-7, -7, -7, -7, -7};
  group_get_values(&g.group, out, 2);  // n below the children
  EXPECT_DOUBLE_EQ(out[0], 1.5);
  EXPECT_DOUBLE_EQ(out[1], -2.25);
  EXPECT_DOUBLE_EQ(out[2], -7);
  group_get_values(&g.group, out, 5);
  EXPECT_DOUBLE_EQ(out[2], 3e5);
  EXPECT_DOUBLE_EQ(out[3], -7);  // no child, untouched
}

TEST(GroupValues, IntsAreTruncatedTowardZero) {
  const struct {
    double value;
    int expected;
  } cases[] = {{2.9, 2}, {-2.9, -2}, {0.4, 0}, {-0.6, 0}, {7, 7}, {1e12, INT_MAX}, {-1e12, INT_MIN}};
  VALUATORS g(1);
  for (const auto& c : cases) {
    g.inputs[0]->value(c.value);
    int out = 12345;
    group_get_values_int(&g.group, &out, 1);
    EXPECT_EQ(out, c.expected) << c.value;
  }
  const int in[2] = {-4, 17};
  VALUATORS h(2);
  group_set_values_int(&h.group, in, 2);
  EXPECT_DOUBLE_EQ(h.inputs[0]->value(), -4);
  EXPECT_DOUBLE_EQ(h.inputs[1]->value(), 17);
}

TEST(GroupButtons, CheckButtonsTakeAndGiveTheirValues) {
  Fl_Group group(0, 0, 100, 100);
  Fl_Check_Button& a = *new Fl_Check_Button(0, 0, 100, 20);
  Fl_Check_Button& b = *new Fl_Check_Button(0, 20, 100, 20);
  Fl_Check_Button& c = *new Fl_Check_Button(0, 40, 100, 20);
  group.end();
  const int in[4] = {1, 0, 1, 1};
  group_set_buttons(&group, in, 4);
  EXPECT_EQ(a.value(), 1);
  EXPECT_EQ(b.value(), 0);
  EXPECT_EQ(c.value(), 1);
  int out[4] = {9, 9, 9, 9};
  group_get_buttons(&group, out, 4);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[3], 9);
}

// The box keeps its slot in the arrays, so out[1] keeps its 5 and the third button still takes
// in[2].
TEST(GroupButtons, ChildrenOfAnotherKindKeepTheirSlot) {
  Fl_Group group(0, 0, 100, 100);
  Fl_Check_Button* first = new Fl_Check_Button(0, 0, 100, 20);
  new Fl_Box(0, 20, 100, 20, "label");
  Fl_Check_Button* third = new Fl_Check_Button(0, 40, 100, 20);
  group.end();
  const int in[3] = {1, 1, 1};
  group_set_buttons(&group, in, 3);
  int out[3] = {5, 5, 5};
  group_get_buttons(&group, out, 3);
  EXPECT_EQ(first->value(), 1);
  EXPECT_EQ(third->value(), 1);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 5);
  EXPECT_EQ(out[2], 1);
}

// The new position is the reference's corner plus half its size minus half the window's size, each
// half in integer division. The window's size never changes, and a window larger than the
// reference can land at negative coordinates.
TEST(CenterWindow, CentresOverTheReferenceWithIntegerHalves) {
  const struct {
    int rx, ry, rw, rh, w, h, x, y;
  } cases[] = {
      {100, 50, 800, 600, 200, 100, 400, 300},  // 100 + 400 - 100, 50 + 300 - 50
      {0, 0, 101, 51, 21, 11, 40, 20},          // 50 - 10, 25 - 5
      {10, 10, 100, 100, 300, 300, -90, -90},   // larger than the reference
  };
  for (const auto& c : cases) {
    Fl_Window reference(c.rx, c.ry, c.rw, c.rh);
    // Ending the reference keeps the next window from being made as its child.
    reference.end();
    Fl_Window window(5, 5, c.w, c.h);
    window.end();
    center_window(&window, &reference);
    EXPECT_EQ(window.x(), c.x);
    EXPECT_EQ(window.y(), c.y);
    EXPECT_EQ(window.w(), c.w);
    EXPECT_EQ(window.h(), c.h);
  }
}
