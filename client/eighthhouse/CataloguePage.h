#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class CheckBox;
class ClientTheatre;
class EighthHouseButton;
class EighthHouseFramedPanel;
class EighthHouseList;
class EighthHouseResourceLine;
class MeshView;
class ScrollBar;
class ScrollView;

inline constexpr std::uint32_t kOrderCatalogue = 8;

// An object for sale: its line in the list and the mesh its model shows.
struct CatalogueEntry {
    std::unique_ptr<EighthHouseResourceLine> line;
    std::int32_t meshIndex = 0;
};

// Objects bought through the gate. Choosing an affordable entry widens the
// page to its turning model, six detail lines revealed one by
// one, and the actions that buy it with either payment or open its help.
class CataloguePage : public EighthHousePage {
public:
    static constexpr std::int32_t kSpecLines = 6;

    CataloguePage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                  std::string_view caption);
    ~CataloguePage() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Update() override;
    void OnAmountsChanged(float secondAmount, float firstAmount) override;
    void OnButtonClicked(Button* button) override;
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;

    void AddEntry(std::string_view label, float price, std::string_view description, std::int32_t classId,
                  std::int32_t extra, std::int32_t kind);
    // The entry at `index`, or none (-1); choosing the chosen one again chooses none.
    void SelectItem(std::int32_t index);
    void UpdateAvailability(float secondAmount, float firstAmount);
    void DetailLinesText(std::int32_t classId);

    // The model's host; the display's unless a test gives its own.
    void SetMeshHost(MeshViewHost* host);

    std::int32_t Selected() const { return selected_; }
    const std::vector<CatalogueEntry>& Entries() const { return entries_; }
    const EighthHouseList& GetList() const { return *list_; }
    const MeshView& GetMeshView() const { return *meshView_; }
    const EighthHouseButton& GetNameBar() const { return *nameBar_; }
    const EighthHouseButton& GetBottomBar() const { return *bottomBar_; }
    EighthHouseFramedPanel& GetBuyAction1() const { return *buyAction1_; }
    EighthHouseFramedPanel& GetBuyAction2() const { return *buyAction2_; }
    EighthHouseFramedPanel& GetHelpAction() const { return *helpAction_; }
    CheckBox& GetViewCheckBox() const { return *viewCheckBox_; }
    const AnsiText& GetSpecLabel(std::int32_t line) const {
        return *specLabels_[static_cast<std::size_t>(line)];
    }
    const AnsiText& GetSpecValue(std::int32_t line) const {
        return *specValues_[static_cast<std::size_t>(line)];
    }

private:
    void ShowChoice(bool shown);
    void SetSpecValue(std::int32_t line, std::string_view value);

    std::unique_ptr<EighthHouseList> list_;
    DisplayMeshViewHost displayMeshes_;
    std::unique_ptr<MeshView> meshView_;
    std::unique_ptr<ScrollView> scrollView_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::unique_ptr<EighthHouseButton> nameBar_;
    std::unique_ptr<EighthHouseButton> bottomBar_;
    std::unique_ptr<EighthHouseFramedPanel> buyAction2_;
    std::unique_ptr<EighthHouseFramedPanel> buyAction1_;
    std::unique_ptr<EighthHouseFramedPanel> helpAction_;
    std::unique_ptr<CheckBox> viewCheckBox_;
    std::int32_t selected_ = -1;
    core::Stopwatch revealClock_;
    std::array<std::unique_ptr<AnsiText>, kSpecLines> specLabels_;
    std::array<std::unique_ptr<AnsiText>, kSpecLines> specValues_;
    std::vector<CatalogueEntry> entries_;
};

// The fixed offers, priced from the class file; the two transports only
// when the player has asked to see them.
void AddCatalogueOffers(CataloguePage& page, const ClientTheatre* theatre, bool showTransports);
// The player's setting that lists the transports in the catalogue.
bool CatalogueShowsTransports();

}  // namespace client
