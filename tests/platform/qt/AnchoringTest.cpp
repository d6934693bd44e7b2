// The rules by which the controls of a window the user can size follow its edges, on their own
// (without widgets): which controls grow, which move, and how much narrower the window may get
// before a control that follows the right edge meets its left neighbour. The window tests
// (ListLayoutTest) see one dialog on the screen; here a table holds the rows the screen alone
// would not tell apart.
#include "platform/qt/Anchoring.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The width in units that the controls of the first test were laid out in; AnchorControls gets it
// to judge which controls reach the right edge or stand in its right half.
constexpr int kWidth = 300;               // units: the window as designed

// Controls start with empty anchors so that AnchorControls alone fills them in; passing false for
// asDesigned marks a control the program placed anew.
AnchoredControl At(ControlKind kind, int x, int y, int w, int h, bool asDesigned = true)
{
    return {kind, {x, y, w, h}, asDesigned, {}};
}

// Anchors are compared as text so that a failing case prints which flags differ, always in the
// same order with the slack last; for example, a growing list gives "growX growY slack 144".
std::string Text(const Anchors& a)
{
    std::string s;
    for (auto [on, name] : {std::pair{a.growX, "growX"}, {a.growY, "growY"}, {a.moveY, "moveY"}, {a.moveX, "moveX"}})
        if (on)
            s += std::string(name) + " ";
    return s + "slack " + std::to_string(a.slackX);
}

// The arguments follow the order Text prints, not the order of the fields.
Anchors Expect(bool growX, bool growY, bool moveY, bool moveX, int slackX)
{
    Anchors a;
    a.growX = growX;
    a.growY = growY;
    a.moveY = moveY;
    a.moveX = moveX;
    a.slackX = slackX;
    return a;
}

// In these rows a control that grows in width expects half its width as slack: 288 gives 144, 292
// gives 146 and 280 gives 140.
TEST(Anchoring, ControlsFollowTheEdgesOfAWindowTheUserCanSize)
{
    // A default Anchors stands for a control that neither grows nor moves.
    const Anchors still;
    const struct {
        const char* what;
        std::vector<AnchoredControl> controls;
        std::vector<Anchors> expected;
    } cases[] = {
        {"a dialog: the list grows, the buttons in the right half of the row below keep to the right edge "
         "and stop short of the button on the left, which only moves down",
         {At(ControlKind::List, 6, 6, 288, 100), At(ControlKind::Button, 6, 112, 50, 15),
          At(ControlKind::Button, 180, 112, 50, 15), At(ControlKind::Button, 240, 112, 50, 15)},
         {Expect(true, true, false, false, 144), Expect(false, false, true, false, 0),
          // A neighbour that moves along is no obstacle: both stop at "Hilfe", 4 units short.
          Expect(false, false, true, true, 180 - 55 - 1 - 4), Expect(false, false, true, true, 240 - 55 - 1 - 4)}},
        {"only the lowest list grows with the height, with the group around it; a prompt between the lists "
         "stays where it is",
         {At(ControlKind::List, 6, 6, 288, 60), At(ControlKind::Prompt, 6, 70, 60, 10),
          At(ControlKind::Group, 4, 82, 292, 90), At(ControlKind::List, 10, 94, 280, 70)},
         {Expect(true, false, false, false, 144), still, Expect(true, true, false, false, 146),
          Expect(true, true, false, false, 140)}},
        {"a list short of the right edge and one in the right half keep their width; the lower, the lowest list, "
         "grows with the height",
         {At(ControlKind::List, 6, 6, 200, 100), At(ControlKind::List, 160, 110, 134, 40)},
         {Expect(false, false, false, false, 0), Expect(false, true, false, false, 0)}},
        {"a list the program placed anew stays as it is; a button it placed below the lowest list moves down "
         "but not to the right edge",
         {At(ControlKind::List, 6, 6, 288, 100), At(ControlKind::List, 6, 6, 288, 140, false),
          At(ControlKind::Button, 240, 150, 50, 15, false)},
         {Expect(true, true, false, false, 144), still, Expect(false, false, true, false, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on a copy because AnchorControls writes the anchors into the controls it
        // is given.
        std::vector<AnchoredControl> controls = c.controls;
        AnchorControls(controls, kWidth);
        // The assert stops the case before the loop below indexes past the expected list.
        ASSERT_EQ(controls.size(), c.expected.size());
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(Text(controls[i].anchors), Text(c.expected[i])) << "control " << i + 1;
    }
}

// FollowEdges gets the laid-out box, its anchors and the change in window size, and returns the
// box to show.
TEST(Anchoring, AFollowingControlKeepsSomeWidthAndOnlyANarrowerWindowPullsItLeft)
{
    const struct {
        const char* what;
        AnchorBox laidOut;
        Anchors anchors;
        int dx, dy;
        AnchorBox expected;
    } cases[] = {
        {"a larger window: the list grows by as much", {10, 10, 200, 100}, Expect(true, true, false, false, 0), 50, 30,
         {10, 10, 250, 130}},
        {"a much smaller window: the list keeps 16 pixels", {10, 10, 200, 100}, Expect(true, true, false, false, 0),
         -500, -500, {10, 10, 16, 16}},
        {"a list narrower than 16 pixels is not widened", {10, 10, 12, 100}, Expect(true, false, false, false, 0), -50, 0,
         {10, 10, 12, 100}},
        {"a button below the list moves down, and left only in a narrower window", {240, 120, 50, 15},
         Expect(false, false, true, true, 0), 40, 20, {240, 140, 50, 15}},
        {"a narrower window pulls the button left", {240, 120, 50, 15}, Expect(false, false, true, true, 0), -40, -10,
         {200, 110, 50, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Growth follows dx and dy in both directions, but a width or height is not pushed below
        // 16 pixels unless it was already smaller. A control that follows the right edge moves
        // only when dx is negative: at dx 40 it stays at x 240, and at dx -40 it goes to 200. Its
        // y follows dy either way.
        const AnchorBox r = FollowEdges(c.laidOut, c.anchors, c.dx, c.dy);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

} // namespace
