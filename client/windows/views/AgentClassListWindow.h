#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/CheckBox.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/windows/views/AgentClassList.h"
#include "core/Stopwatch.h"

namespace client {

class Button;
class ClientTheatre;
class NinePieceFrame;
class ScrollBar;
class ScrollView;

// The side window of the status view: the class groups and the display
// options, each row a check box whose unchecked state marks the one
// selection; group headers open and close their groups.
class AgentClassListWindow final : public WidgetContainer, public CheckBoxListener, public ButtonListener {
public:
    static constexpr std::int32_t kMinimumWidth = 150;

    // `world` gives the class names; null leaves the class rows unnamed.
    AgentClassListWindow(std::int32_t maximumHeight, const ClientTheatre* world);
    ~AgentClassListWindow() override;

    ClassListDisplayMode GetDisplayMode() const { return list_.GetDisplayMode(); }
    std::int32_t GetHoveredClassId() const { return list_.GetHoveredClassId(); }
    AgentClassList& List() { return list_; }
    // The captions of the groups in the language in use (the stored states' names).
    const std::vector<std::string>& GroupCaptions() const { return captions_; }
    std::int32_t WidestOptionCaption() const { return widestOption_; }
    // Places the rows by the groups' heights and takes the window's height.
    void LayoutEntries();
    CheckBox* Row(std::int32_t group, std::int32_t row) const;
    Button* Header(std::int32_t group) const;
    ScrollBar& GetScrollBar() const { return *scrollBar_; }
    ScrollView& GetScrollView() const { return *view_; }
    // A group's body frame shows while the group is open far enough.
    bool BodyFrameShown(std::int32_t group) const;

    void SetSize(std::int32_t width, std::int32_t height) override;

    void Draw(ClipRect clip) override;
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;
    void OnButtonClicked(Button* button) override;

private:
    class Entry;
    struct Group {
        std::unique_ptr<NinePieceFrame> headerFrame;
        std::unique_ptr<NinePieceFrame> bodyFrame;
        std::unique_ptr<Button> header;
        std::vector<std::unique_ptr<Entry>> rows;
    };

    void Select(CheckBox* box);
    void ShowSelection();

    AgentClassList list_;
    std::int32_t maximumHeight_;
    std::int32_t widestOption_ = 0;
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<ScrollView> view_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::vector<std::string> captions_;
    std::vector<Group> groups_;
    core::Stopwatch animation_;
};

}  // namespace client
