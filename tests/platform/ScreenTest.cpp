/*
 * Checks platform::reachablePlacement, which takes a window frame and the screens' work areas and
 * returns a frame the user can grab by its title bar. Each row of the table gives a description,
 * the work areas, the frame before and the frame expected after. Frames already in reach stay as
 * they are. Frames out of reach are moved onto the nearest work area, or shrunk to fit it when
 * they are larger. With no work areas the frame comes back unchanged.
 */
#include "platform/Screen.h"

#include <gtest/gtest.h>

namespace {

// Formats a rectangle as "x,y wxh". For example, QRect(221, 138, 700, 500) gives "221,138
// 700x500", so a failing EXPECT_EQ prints both rectangles in a readable form.
std::string text(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width())
           + "x" + std::to_string(r.height());
}

TEST(ReachablePlacement, MovesOnlyAWindowWhoseTitleBarCannotBeReached)
{
    const QRect left(0, 0, 1280, 1024);
    // The second monitor begins at x 1280, where the first one ends, so the two work areas touch
    // with no gap between them.
    const QRect right(1280, 0, 1920, 1080);
    const QRect underPanel(0, 30, 1280, 994); // a panel along the top takes 30 pixels
    const QRect half(0, 0, 640, 450);         // 1280x900 at a scale factor of 2
    // One row per case: the description printed on failure, the work areas passed in, the frame
    // given and the frame expected.
    const struct
    {
        const char *what;
        QList<QRect> workAreas;
        QRect frame;
        QRect placed;
    } cases[] = {
        {"on the screen", {left}, {221, 138, 700, 500}, {221, 138, 700, 500}},
        {"on the second monitor", {left, right}, {1500, 100, 700, 500}, {1500, 100, 700, 500}},
        {"across both monitors", {left, right}, {1000, 100, 700, 500}, {1000, 100, 700, 500}},
        {"wider than one monitor, across both",
         {left, right},
         {100, 100, 2500, 900},
         {100, 100, 2500, 900}},
        {"partly off, title bar in reach", {left}, {1000, 900, 700, 500}, {1000, 900, 700, 500}},
        {"a narrow window wholly on", {left}, {1200, 10, 80, 60}, {1200, 10, 80, 60}},
        {"second monitor unplugged", {left}, {3000, 138, 700, 500}, {580, 138, 700, 500}},
        {"far left of every screen", {left, right}, {-2000, 300, 700, 500}, {0, 300, 700, 500}},
        {"far right, nearest is the second",
         {left, right},
         {5000, 100, 700, 500},
         {2500, 100, 700, 500}},
        {"title bar above the top", {left}, {100, -50, 700, 500}, {100, 0, 700, 500}},
        {"only its top line on", {left}, {100, 1020, 700, 500}, {100, 524, 700, 500}},
        {"a sliver too narrow to grip", {left}, {1230, 100, 700, 500}, {580, 100, 700, 500}},
        {"larger than the screen and off", {left}, {4000, 3000, 3000, 2000}, {0, 0, 1280, 1024}},
        {"larger than the screen, only too tall", {left}, {-5000, 10, 640, 2000}, {0, 0, 640, 1024}},
        {"under a panel", {underPanel}, {221, 10, 700, 500}, {221, 30, 700, 500}},
        {"larger than the screen, title bar in reach",
         {half},
         {221, 138, 700, 500},
         {0, 0, 640, 450}},
        {"wider than the screen, title bar in reach",
         {left},
         {100, 200, 1500, 500},
         {0, 200, 1280, 500}},
        {"no screens known", {}, {3000, 3000, 700, 500}, {3000, 3000, 700, 500}},
    };
    // Worked rows: with only the left area (x 0 to 1280), a frame at x 3000 moves to x 580, which
    // is 1280 - 700, so its right edge meets the screen's. "Only its top line on" moves y from
    // 1020 to 524, which is 1024 - 500. A 3000x2000 frame shrinks to the whole area, 0,0
    // 1280x1024.
    for (const auto &c : cases) {
        EXPECT_EQ(text(platform::reachablePlacement(c.frame, c.workAreas)), text(c.placed))
            << c.what;
    }
}

} // namespace
