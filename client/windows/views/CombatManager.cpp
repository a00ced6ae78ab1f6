#include "client/windows/views/CombatManager.h"

#include <algorithm>
#include <limits>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/views/CombatParts.h"
#include "client/windows/views/CombatRecords.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

constexpr std::uint32_t kCyan = 0xFF00C6FFu;
constexpr std::int32_t kSplit = 146;
constexpr std::int32_t kRow = 15;
constexpr std::int32_t kStatusTop = 51;
constexpr std::int32_t kDefaultY = 210;
constexpr std::int32_t kNoCountText = 1210;

struct PanelSpec {
    std::int32_t title;
    const char* value;
    std::int32_t byDefault;
};
// By panel: groups, bookmarks, status, delta.
constexpr PanelSpec kPanelSpecs[CombatManager::kPanels] = {
    {564, "CombatManagerGroupsPanel", 0},
    {565, "CombatManagerBookMarksPanel", 0},
    {562, "CombatManagerStatusPanel", 1},
    {563, "CombatManagerDeltaPanel", 0},
};
constexpr const char* kXPos = "CombatManagerWindowXPos";
constexpr const char* kYPos = "CombatManagerWindowYPos";
constexpr const char* kVisible = "CombatManagerWindowVisible";

// Census counters of the status cells: first, last, middle (two counters summed when the second is set).
struct CellCounters {
    std::int32_t first[2], last[2], middle[2];
};
constexpr CellCounters kCellCounters[CombatManager::kCells] = {
    {{7, -1}, {1, -1}, {4, -1}},
    {{7, 8}, {1, 2}, {4, 5}},
    {{6, -1}, {0, -1}, {3, -1}},
    {{11, -1}, {12, -1}, {-1, -1}},
};

std::int32_t Count(const std::array<std::int32_t, 13>& census, const std::int32_t (&counters)[2]) {
    std::int64_t sum = 0;
    for (const std::int32_t counter : counters) {
        if (counter >= 0) {
            sum += census[static_cast<std::size_t>(counter)];
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::unique_ptr<AnsiText> Label(const std::string& text, std::int32_t x, std::int32_t y) {
    auto label = std::make_unique<AnsiText>();
    label->SetText(text);
    label->SetColour(kCyan);
    label->SetOffset(x, y);
    label->SetSize(label->GetTextWidth(), 12);
    return label;
}

}  // namespace

CombatManager::CombatManager(const core::SettingsStore* settings, std::int32_t customer, std::int32_t player,
                             std::int32_t server)
    : InfoWindow(UiTextW(561)),
      settings_(settings),
      prefix_(CombatPlayerPrefix(customer, player, server)),
      statusTitle_(Label(UiText(566), 8, kStatusTop)),
      middleBox_(OvlUIFactory::MakeChatCheckBox()) {
    for (std::int32_t panel = 0; panel < kPanels; ++panel) {
        auto& header = headers_[static_cast<std::size_t>(panel)];
        header = std::make_unique<CombatPanelHeader>(UiText(kPanelSpecs[panel].title));
        AddChild(header.get());
    }
    headers_[kStatusPanel]->SetOffset(0, 36);
    AddChild(statusTitle_.get());
    middleBox_->SetHorizontalAnchor(kAnchorFar);
    middleBox_->SetOffset(5, kStatusTop);
    middleBox_->SetToolTipTextW(UiTextW(880));
    AddChild(middleBox_.get());
    std::int32_t widest = 0;
    for (std::int32_t i = 0; i < kCells; ++i) {
        auto& cell = cells_[static_cast<std::size_t>(i)];
        cell = std::make_unique<CombatStatusCell>(UiText(567 + i));
        cell->SetOffset(8, 66 + kRow * i);
        widest = std::max(widest, cell->GetLabelWidth());
        AddChild(cell.get());
    }
    cells_[3]->SetBarColours(0xFF0040F0u, 0xFF000000u, 0xFFD0FF00u);
    cells_[3]->SetIncludeMiddle(false);
    for (auto& cell : cells_) {
        cell->SetLabelColumn(widest + 4);
    }
    for (std::int32_t r = 0; r < kDeltaRows; ++r) {
        DeltaRow& row = deltas_[static_cast<std::size_t>(r)];
        row.label = Label(UiText(571 + r), 8, 0);
        AddChild(row.label.get());
        row.value = Label("0", 8, 0);
        row.value->SetHorizontalAnchor(kAnchorFar);
        AddChild(row.value.get());
        row.clear = MakeClearButton("CLR ", 881);
        row.clear->AddListener(this);
        AddChild(row.clear.get());
    }
    AddListener(this);
    Relayout();
}

CombatManager::~CombatManager() {
    for (DeltaRow& row : deltas_) {
        RemoveChild(row.clear.get());
        RemoveChild(row.value.get());
        RemoveChild(row.label.get());
    }
    for (auto& cell : cells_) {
        RemoveChild(cell.get());
    }
    RemoveChild(middleBox_.get());
    RemoveChild(statusTitle_.get());
    for (auto& header : headers_) {
        RemoveChild(header.get());
    }
}

void CombatManager::Relayout() {
    std::int32_t y = kStatusTop;
    const bool status = shown_[kStatusPanel];
    statusTitle_->SetVisible(status);
    middleBox_->SetVisible(status);
    for (std::int32_t i = 0; i < kCells; ++i) {
        CombatStatusCell& cell = *cells_[static_cast<std::size_t>(i)];
        cell.SetVisible(status);
        cell.SetOffset(cell.GetOffsetX(), 66 + kRow * i);
    }
    if (status) {
        y = 126;
    }
    headers_[kDeltaPanel]->SetOffset(0, y);
    y += kRow;
    const bool delta = shown_[kDeltaPanel];
    for (std::int32_t r = 0; r < kDeltaRows; ++r) {
        DeltaRow& row = deltas_[static_cast<std::size_t>(r)];
        row.label->SetVisible(delta);
        row.value->SetVisible(delta);
        row.clear->SetVisible(delta && r < 4);
        if (delta) {
            row.label->SetOffset(8, y);
            row.value->SetOffset(8, y);
            row.clear->SetOffset(44, y + 1);
            y += kRow;
        }
    }
    // The groups' and bookmarks' rows join their panels here.
    headers_[kGroupsPanel]->SetOffset(0, y);
    y += kRow;
    headers_[kBookmarksPanel]->SetOffset(0, y);
    y += kRow;
    SetFrameSplit(kSplit);
    Window::SetSize(kSplit + kSplit, y + 14);
    width_ = GetWidth();
    for (auto& header : headers_) {
        header->SetSize(width_, kRow);
    }
    for (auto& cell : cells_) {
        cell->SetSize(width_ - 8 - 8, kRow);
    }
}

void CombatManager::SetSize(std::int32_t width, std::int32_t height) {
    width_ = width;
    Window::SetSize(width, height);
}

void CombatManager::LoadSettings(bool newGame) {
    if (settings_ != nullptr) {
        const bool visible = settings_->ReadLong(kVisible, 0, 1, 0) != 0;
        for (std::int32_t panel = 0; panel < kPanels; ++panel) {
            shown_[static_cast<std::size_t>(panel)] =
                settings_->ReadLong(kPanelSpecs[panel].value, 0, 1, kPanelSpecs[panel].byDefault) != 0;
        }
        Relayout();
        std::int32_t width = 1024;
        std::int32_t height = 768;
        if (const ComponentManager* desktop = GetComponentManager()) {
            width = desktop->GetWidth();
            height = desktop->GetHeight();
        }
        const std::int32_t maxX = std::max(0, width - GetWidth());
        const std::int32_t maxY = std::max(0, height - GetHeight());
        SetOffset(std::clamp(settings_->ReadLong(kXPos, 0, maxX, maxX), 0, maxX),
                  std::clamp(settings_->ReadLong(kYPos, 0, maxY, kDefaultY), 0, maxY));
        SetVisible(visible);
    } else {
        for (std::int32_t panel = 0; panel < kPanels; ++panel) {
            shown_[static_cast<std::size_t>(panel)] = kPanelSpecs[panel].byDefault != 0;
        }
        Relayout();
    }
    BringToFront();
    if (newGame) {
        baselineFromNextFigures_ = true;
        return;
    }
    if (settings_ != nullptr) {
        for (std::int32_t r = 0; r < kDeltaRows; ++r) {
            saved_[static_cast<std::size_t>(r)] =
                std::clamp(settings_->ReadLong(CombatValueName(prefix_, "SVAL", r), 0,
                                               std::numeric_limits<std::int32_t>::max(), 0),
                           0, std::numeric_limits<std::int32_t>::max());
        }
    }
}

void CombatManager::SaveSettings() {
    if (settings_ == nullptr) {
        return;
    }
    core::SettingsBatch batch(*settings_);
    batch.WriteLong(kXPos, GetOffsetX());
    batch.WriteLong(kYPos, GetOffsetY());
    batch.WriteLong(kVisible, IsVisible() ? 1 : 0);
    for (std::int32_t panel = 0; panel < kPanels; ++panel) {
        batch.WriteLong(kPanelSpecs[panel].value, shown_[static_cast<std::size_t>(panel)] ? 1 : 0);
    }
    for (std::int32_t r = 0; r < kDeltaRows; ++r) {
        batch.WriteLong(CombatValueName(prefix_, "SVAL", r), saved_[static_cast<std::size_t>(r)]);
    }
    (void)batch.Commit();
}

void CombatManager::SetFigures(std::span<const std::uint8_t> block) {
    figures_ = PlayerFigures::Read(block);
    figuresKnown_ = true;
    if (baselineFromNextFigures_) {
        for (std::int32_t r = 0; r < 4; ++r) {
            saved_[static_cast<std::size_t>(r)] = Figure(r);
        }
        baselineFromNextFigures_ = false;
    }
}

std::int32_t CombatManager::Figure(std::int32_t row) const {
    switch (row) {
        case 0:
            return figures_.bg;
        case 1:
            return figures_.kg;
        case 2:
            return figures_.br;
        case 3:
            return figures_.kr;
        default:
            return 0;
    }
}

void CombatManager::SetText(AnsiText& text, const std::string& value) {
    text.SetText(value);
    text.SetSize(text.GetTextWidth(), 12);
}

void CombatManager::Update(const CombatWorldView& world) {
    if (!IsVisible()) {
        return;
    }
    const bool middle = middleBox_->IsChecked() == 0;
    for (std::int32_t i = 0; i < 3; ++i) {
        cells_[static_cast<std::size_t>(i)]->SetIncludeMiddle(middle);
    }
    if (world.detailView && world.census != nullptr) {
        const auto& census = *world.census;
        for (std::int32_t i = 0; i < kCells; ++i) {
            const CellCounters& c = kCellCounters[i];
            cells_[static_cast<std::size_t>(i)]->SetValues(Count(census, c.first), Count(census, c.last),
                                                           Count(census, c.middle), world.now);
        }
        SetText(*deltas_[4].value, std::to_string(census[9]));
        SetText(*deltas_[5].value, std::to_string(census[10]));
    } else if (!world.detailView) {
        SetText(*deltas_[4].value, UiText(kNoCountText));
        SetText(*deltas_[5].value, UiText(kNoCountText));
    }
    for (std::int32_t r = 0; r < 4; ++r) {
        // In 64 bits: a baseline far from the figure still gives its true difference.
        SetText(*deltas_[static_cast<std::size_t>(r)].value,
                figuresKnown_ ? std::to_string(std::int64_t{Figure(r)} - saved_[static_cast<std::size_t>(r)])
                              : std::string("Waiting..."));
    }
    for (auto& cell : cells_) {
        cell->SetActive(world.detailView);
    }
    bool flipped = false;
    for (const Panel panel : {kBookmarksPanel, kGroupsPanel, kStatusPanel, kDeltaPanel}) {
        if (headers_[panel]->TakeClicked()) {
            shown_[panel] = !shown_[panel];
            flipped = true;
        }
    }
    if (flipped) {
        Relayout();
        if (const ComponentManager* desktop = GetComponentManager();
            desktop != nullptr && GetOffsetY() + GetHeight() > desktop->GetHeight()) {
            SetOffset(GetOffsetX(), std::max(0, desktop->GetHeight() - GetHeight()));
        }
    }
}

void CombatManager::BringToFront() {
    if (WidgetContainer* parent = GetParent()) {
        parent->BringToFront(this);
    }
}

bool CombatManager::OnMouseEnter(MouseEvent event) {
    pointerInside_ = true;
    return InfoWindow::OnMouseEnter(event);
}

bool CombatManager::OnMouseLeave(MouseEvent event) {
    pointerInside_ = false;
    return InfoWindow::OnMouseLeave(event);
}

void CombatManager::OnButtonClicked(Button* button) {
    for (std::int32_t r = 0; r < 4; ++r) {
        if (button == deltas_[static_cast<std::size_t>(r)].clear.get() && figuresKnown_) {
            saved_[static_cast<std::size_t>(r)] = Figure(r);
        }
    }
}

void CombatManager::OnWindowActivated(Window*) {
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->QueueBringToFront(this);
    }
}

void CombatManager::OnWindowCloseRequested(Window*) {
    SetVisible(false);
}

}  // namespace client
