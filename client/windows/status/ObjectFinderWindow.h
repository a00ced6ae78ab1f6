#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/HelpPageIds.h"
#include "client/ui/UiListeners.h"
#include "client/ui/Window.h"
#include "client/windows/status/ObjectFinderSearch.h"
#include "client/world/WorldTypes.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class Button;
class CheckBox;
class EighthHousePlayerSelector;
class InGameHost;
class NinePieceFrame;
class ObjectFinderWindow;
class ScrollBar;
class ScrollView;
class TextField;
class WideText;

// One listed hit: an island has an icon that opens its details before its caption.
class ObjectFinderResult final : public WidgetContainer {
public:
    ObjectFinderResult(ObjectFinderWindow& owner, const FinderHit& hit);
    ~ObjectFinderResult() override;

    // A new caption; the line keeps to its buttons' widths.
    void SetCaption(std::string_view caption);

    FinderHit::Kind Kind() const { return kind_; }
    AgentId ObjectId() const { return object_; }
    std::int32_t IslandIndex() const { return island_; }
    bool NamePending() const { return namePending_; }
    void ClearNamePending() { namePending_ = false; }
    Button* Icon() const { return icon_.get(); }
    Button& Caption() const { return *caption_; }

    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;

private:
    std::int32_t IconWidth() const;

    ObjectFinderWindow& owner_;
    std::unique_ptr<Button> icon_;
    std::unique_ptr<Button> caption_;
    AgentId object_{0, -1};
    std::int32_t island_ = -1;
    FinderHit::Kind kind_ = FinderHit::kObject;
    bool namePending_ = false;
};

// Searches the client's copy of the world for objects or islands by a name
// fragment and an owner; a line takes the camera there, and the line under
// the pointer is highlighted on the status map.
class ObjectFinderWindow final : public Window,
                                 public WindowListener,
                                 public TextFieldListener,
                                 public CheckBoxListener,
                                 public ButtonListener {
public:
    static constexpr std::int32_t kHelpPage = helppage::kObjectFinder;
    static constexpr std::int32_t kMinimumWidth = 260;
    static constexpr std::int32_t kMinimumHeight = 280;

    explicit ObjectFinderWindow(InGameHost& host);
    ~ObjectFinderWindow() override;

    // False when a part could not be made: the session then goes on without the window.
    bool Created() const { return created_; }

    virtual void Show(bool shown);
    void LoadPosition();
    void SavePosition() const;
    void ResetPosition();
    // Every frame: names that arrived since are filled in, every two seconds.
    void RefreshPendingNames();
    // The search button's work.
    void Search();

    AgentId GetHoveredObject() const { return hoveredObject_; }
    std::int32_t GetHoveredIsland() const { return hoveredIsland_; }
    void SetHovered(AgentId object, std::int32_t island);

    // What tests look at.
    const std::vector<std::unique_ptr<ObjectFinderResult>>& Results() const { return results_; }
    const std::string& StatusText() const;
    CheckBox& KindBox() const { return *kindBox_; }
    CheckBox& OwnerBox() const { return *ownerBox_; }
    CheckBox& NameBox() const { return *nameBox_; }
    TextField& NameField() const { return *nameField_; }
    EighthHousePlayerSelector& OwnerSelector() const { return *ownerSelector_; }
    Button& SearchButton() const { return *searchButton_; }
    ScrollBar& ResultScrollBar() const { return *scrollBar_; }
    NinePieceFrame& ListFrame() const { return *listFrame_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;
    void OnEnter(TextField* field) override;
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;
    void OnButtonClicked(Button* button) override;

private:
    void ClearResults();
    void LayoutResults();
    void UpdateStatusText();
    void SetKindCaption(bool islands);

    InGameHost& host_;
    std::unique_ptr<WideText> title_;
    std::unique_ptr<NinePieceFrame> listFrame_;
    std::unique_ptr<ScrollView> resultView_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::unique_ptr<AnsiText> statusText_;
    std::unique_ptr<AnsiText> kindLabel_;
    std::unique_ptr<CheckBox> kindBox_;
    std::unique_ptr<AnsiText> ownerLabel_;
    std::unique_ptr<AnsiText> nameLabel_;
    std::unique_ptr<CheckBox> ownerBox_;
    std::unique_ptr<CheckBox> nameBox_;
    std::unique_ptr<TextField> nameField_;
    std::unique_ptr<EighthHousePlayerSelector> ownerSelector_;
    std::unique_ptr<Button> searchButton_;
    std::vector<std::unique_ptr<ObjectFinderResult>> results_;
    // The window's own parts, in the order they were added.
    std::vector<Widget*> parts_;
    bool created_ = false;
    FinderQuery query_;
    FinderResults counts_;
    core::Stopwatch refreshClock_;
    AgentId hoveredObject_{0, -1};
    std::int32_t hoveredIsland_ = -1;
};

}  // namespace client
