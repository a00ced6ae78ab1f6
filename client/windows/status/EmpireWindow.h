#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/ui/HelpPageIds.h"
#include "client/windows/status/FigureWindowParts.h"

namespace client {

class AnsiText;

// The twelve counts of the empire window, in the order the session passes them.
struct EmpireCounts {
    std::int32_t ownIslands = 0;
    std::int32_t otherIslands = 0;
    std::int32_t unownedIslands = 0;  // not shown
    std::int32_t ownVehicles = 0;     // class category 1
    std::int32_t otherVehicles = 0;
    std::int32_t ownBuildings = 0;  // class category 2
    std::int32_t otherBuildings = 0;
    std::int32_t ownCounted = 0;  // object flag value 4
    std::int32_t otherCounted = 0;
    std::int32_t ownRelics = 0;  // class category 4
    std::int32_t otherRelics = 0;
    std::int32_t otherNeutral = 0;  // class category 5
};

// How many islands and objects of each sort the player and the others have.
class EmpireWindow final : public FigureWindow {
public:
    static constexpr std::int32_t kHelpPage = helppage::kEmpireWindow;
    static constexpr std::size_t kValues = 11;

    explicit EmpireWindow(StatusDisplay& owner);
    ~EmpireWindow() override;

    void Render(const EmpireCounts& counts);

    // In row order: own, others' of each row, then the last row's one value.
    AnsiText* GetValue(std::size_t index) const { return values_[index].get(); }

private:
    std::array<std::unique_ptr<AnsiText>, 2> headers_;
    std::array<std::unique_ptr<AnsiText>, 6> labels_;
    std::array<std::unique_ptr<AnsiText>, kValues> values_;
};

}  // namespace client
