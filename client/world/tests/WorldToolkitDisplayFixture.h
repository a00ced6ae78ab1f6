#pragma once

// The toolkit display of the in-game windows' display tests with the small
// world's theatre beside it: made after the display, dropped before it.

#include <gtest/gtest.h>

#include <memory>

#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"

namespace worldtest {

class WorldToolkitDisplayFixture : public uidisplaytest::ToolkitDisplayFixture {
protected:
    // After StartDisplay; it checks with HasFatalFailure().
    void StartWorld() {
        theatre = world.Make();
        ASSERT_TRUE(theatre->IsReady());
    }
    void TearDown() override {
        theatre.reset();
        ToolkitDisplayFixture::TearDown();
    }

    WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
};

}  // namespace worldtest
