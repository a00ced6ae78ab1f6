#pragma once

// A shown window keeps the world from the pointer exactly while the pointer is over it.

#include <gtest/gtest.h>

#include "client/shell/GameSession.h"
#include "client/ui/WidgetContainer.h"

namespace shelltest {

inline void ExpectPointerHeldOnlyInside(client::GameSession& session, client::WidgetContainer& window) {
    ASSERT_TRUE(window.IsVisible());
    EXPECT_FALSE(session.PointerOverWindow());
    window.OnMouseEnter(client::MouseEvent{window.GetAbsoluteX() + 2, window.GetAbsoluteY() + 2});
    EXPECT_TRUE(session.PointerOverWindow());
    window.OnMouseLeave(client::MouseEvent{0, 0});
    EXPECT_FALSE(session.PointerOverWindow());
}

}  // namespace shelltest
