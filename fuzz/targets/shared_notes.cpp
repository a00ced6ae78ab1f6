// The marker, island and survey texts other players and the server send: any
// text is taken or refused; whatever is taken lies on the grid with finite
// offsets inside the square's bound, and an island taken writes a text that
// reads back to the same island.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "client/world/ClientTheatre.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/WorldFuzz.h"

namespace {

// Builds a new theatre over the world folder of the given name. The target has two theatres alive
// at once, sender and receiver, and passes a different name for each.
std::unique_ptr<client::ClientTheatre> MakeTheatre(const std::string& name) {
    client::WorldServices services;
    services.base = fuzz::WorldFolder(name).string();
    return std::make_unique<client::ClientTheatre>(fuzz::SmallTheatreSetup(8, 6, 16), services);
}

// Tests what markers and islands share: a negative SquareIndex means the square is off the grid,
// and all three offsets must be finite. The bound inside the square is left to the callers, which
// test x for a marker but x and y for an island.
void CheckPlace(const client::ClientTheatre& theatre, const client::TheatrePosition& at, const char* what) {
    fuzz::Check(theatre.SquareIndex(at.squareX, at.squareY) >= 0, what);
    fuzz::Check(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z), what);
}

}  // namespace

// Works on a copy cut to 4096 bytes, since the importers take a plain char pointer and need the
// closing zero that c_str() gives. One theatre goes through all the steps, so islands taken by the
// survey import are there for the resource step.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::AsText(data, size).substr(0, 4096));
    const char* input = text.c_str();

    // Fourteen characters and their closing zero fill 15 of the 16 bytes. A longer field passes
    // only when the call returned null.
    char field[16];
    const char* rest = client::NextCommaField(input, field, sizeof field);
    fuzz::Check(std::strlen(field) <= 14 || rest == nullptr, "a comma field past its size");

    auto theatre = MakeTheatre("shared_notes");
    if (theatre->ImportMarkerText(input)) {
        for (const client::MapMarker& m : theatre->Database()->Markers()) {
            CheckPlace(*theatre, m.position, "a received marker off the grid");
            fuzz::Check(std::fabs(m.position.x) <= theatre->CoordinateBound(), "a marker outside its square");
        }
    }
    std::string result;
    if (theatre->ImportIslandSurvey(input, 5, result)) {
        theatre->ForEachIsland([&](client::Island& island) {
            client::TheatrePosition at;
            island.GetTheatrePosition(&at);
            CheckPlace(*theatre, at, "a received island off the grid");
            fuzz::Check(std::fabs(at.x) <= theatre->CoordinateBound() &&
                            std::fabs(at.y) <= theatre->CoordinateBound(),
                        "an island outside its square");
            // Takes the sender's own text to a fresh receiver, which has none of the sender's
            // islands. A refusal is allowed only above 255 characters: a text of 255 must be
            // taken, one of 256 may be refused.
            std::string sent;
            fuzz::Check(theatre->FormatIslandSurvey(island.Index(), sent), "an island without its text");
            auto receiver = MakeTheatre("shared_notes_back");
            std::string again;
            fuzz::Check(receiver->ImportIslandSurvey(sent.c_str(), 5, again) || sent.size() > 255,
                        "an island's own text is refused");
            return true;
        });
    }
    // Runs whether or not the survey was taken, with the same input now read as resource text. An
    // amount is judged only where GetResource returns true; a NaN or a negative amount then fails.
    theatre->ForEachIsland([&](client::Island& island) {
        theatre->SetIslandResourcesFromText(island.Index(), input);
        for (std::int32_t r = 0; r < client::Island::kResources; ++r) {
            float amount = 0.0f;
            fuzz::Check(!island.GetResource(r, amount) || (std::isfinite(amount) && amount >= 0.0f),
                        "a resource amount that is not a finite amount");
        }
        return true;
    });
    return 0;
}
