/*
 * Hands the base class two tables of nine rectangles and a colour; the drawing behaviour all comes
 * from SplitFrame.
 */
#include "client/ui/WindowBodyFrame.h"

namespace client {

namespace {

// In both tables the first and sixth rectangles are equal, as are the second and eighth, and the
// fifth and ninth. Change both of a pair together to keep them alike.
constexpr PieceRects kBodyLeft{{{12, 35, 24, 50},
                                {89, 35, 100, 50},
                                {12, 50, 24, 65},
                                {89, 50, 100, 65},
                                {24, 35, 89, 50},
                                {12, 35, 24, 50},
                                {24, 50, 89, 65},
                                {89, 35, 100, 50},
                                {24, 35, 89, 50}}};
constexpr PieceRects kBodyRight{{{100, 35, 118, 50},
                                 {136, 35, 190, 50},
                                 {100, 50, 118, 65},
                                 {136, 50, 190, 65},
                                 {113, 35, 158, 50},
                                 {100, 35, 118, 50},
                                 {118, 50, 124, 65},
                                 {136, 35, 190, 50},
                                 {113, 35, 158, 50}}};

}  // namespace

WindowBodyFrame::WindowBodyFrame() : SplitFrame(kBodyLeft, kBodyRight, 0xFFFFFFFFu) {}

}  // namespace client
