/*
 * Supplies the piece rectangles from which SplitFrame builds a title bar. The left table ends at
 * column 100, where the right one begins, so the halves join without a gap in the skin.
 */
#include "client/ui/TitleBarFrame.h"

namespace client {

namespace {

constexpr PieceRects kTitleLeft{{{12, 0, 24, 11},
                                 {89, 0, 100, 11},
                                 {12, 11, 24, 35},
                                 {89, 11, 100, 35},
                                 {24, 0, 89, 11},
                                 {12, 10, 24, 11},
                                 {24, 11, 89, 35},
                                 {89, 10, 100, 11},
                                 {24, 4, 89, 22}}};
// The rows equal those of kTitleLeft piece by piece, which keeps the borders level across the
// split; change both together. The outer corners differ in width: 158 to 190 here, 12 to 24 there.
constexpr PieceRects kTitleRight{{{100, 0, 113, 11},
                                  {158, 0, 190, 11},
                                  {100, 11, 113, 35},
                                  {158, 11, 190, 35},
                                  {113, 0, 158, 11},
                                  {100, 10, 113, 11},
                                  {113, 11, 158, 35},
                                  {158, 10, 190, 11},
                                  {113, 4, 158, 22}}};

}  // namespace

TitleBarFrame::TitleBarFrame(std::uint32_t colour) : SplitFrame(kTitleLeft, kTitleRight, colour) {}

}  // namespace client
