#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/shell/ShellSeams.h"
#include "client/ui/BaseHelpWindow.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/ui/HelpManager.h"

namespace client {

class BubbleHelp;
class InteractiveTutorial;
class MalClassTable;

// The session's help: the help manager, the help window, the tip of the day,
// the bubble help and, while the game runs, the interactive tutorial. It
// answers the help windows' questions about the session. Its class table is
// the theatre's while a theatre lives, else the log-on showcase's share.
class SessionHelp final : public HelpSeam, public HelpSessionLink, public HelpSessionValues {
public:
    // folder: where "Assets" and "Help" are (empty: the working folder).
    explicit SessionHelp(std::string folder = {});
    ~SessionHelp() override;

    void AttachSession(GameSession* session) override { session_ = session; }
    bool CreateHelpManager() override;
    bool CreateHelpWindow() override;
    bool CreateTipOfTheDay(std::int32_t screenWidth, std::int32_t screenHeight) override;
    void CreateBubbleHelp() override;
    void Destroy() override;
    void SavePlacement() override;
    void ShowContextHelp(std::optional<std::int32_t> page) override;
    void ShowHelpPage(std::int32_t id) override;
    void ShowItemTip(std::int32_t x, std::int32_t y, std::int32_t classId) override;
    void EnterRun() override;
    void RunTick() override;
    void StartPending() override;
    void HideBubble() override;
    void SaveRun() override;
    void LeaveRun() override;
    void RaiseWindows() override;
    bool PointerInside() const override;
    bool Reload() override;
    std::optional<std::string> HelpText(std::int32_t id) const override;
    bool KnowsPage(std::int32_t id) const override;
    void ShowTipOfTheDay() override;
    void ResetPlacement() override;

    // The world's and the showcase's faces.
    void SetClassTable(const MalClassTable* table) override;
    void ShareClassTable(std::shared_ptr<const MalClassTable> table) override;
    std::string GetHelpText(std::int32_t classId) override;
    MeshViewHost* MeshHost() override { return &meshHost_; }

    void ResetTutorialWindow() override;
    bool HasTutorial() const override { return tutorial_ != nullptr; }

    std::string SizeText(float value) const override;
    std::string RangeText(float value) const override;
    std::string LevelText(std::int32_t level) const override;
    std::int32_t GameSpeed() const override;

    HelpManager* GetHelpManager() const { return help_.get(); }
    HelpWindow* GetHelpWindow() const { return helpWindow_.get(); }
    TipOfTheDayWindow* GetTipWindow() const { return tipWindow_.get(); }
    BubbleHelp* GetBubbleHelp() const { return bubble_.get(); }
    InteractiveTutorial* GetTutorial() const { return tutorial_.get(); }

private:
    // The class file as help reads it.
    class ClassTableView final : public HelpClassTable {
    public:
        std::int32_t GetClassCategory(std::int32_t classId) const override;
        std::string GetClassName(std::int32_t classId) const override;
        bool GetIntProperty(std::int32_t classId, std::int32_t key, std::int32_t& value) const override;
        bool GetFloatProperty(std::int32_t classId, std::int32_t key, float& value) const override;
        bool GetSlotValue(std::int32_t classId, std::int32_t slot, float& value) const override;

        const MalClassTable* table = nullptr;
    };

    void DestroyTutorial();
    // Points the help manager at the table in use: the theatre's, else the showcase's.
    void AttachClassTable();

    std::string folder_;
    DisplayMeshViewHost meshHost_;
    GameSession* session_ = nullptr;
    std::shared_ptr<const MalClassTable> logonTable_;
    const MalClassTable* worldTable_ = nullptr;
    ClassTableView classTable_;
    std::unique_ptr<HelpManager> help_;
    std::unique_ptr<HelpWindow> helpWindow_;
    std::unique_ptr<TipOfTheDayWindow> tipWindow_;
    std::unique_ptr<BubbleHelp> bubble_;
    std::unique_ptr<InteractiveTutorial> tutorial_;
    // Set on entering the game, shown on the first tick without the welcome.
    bool tipPending_ = false;
    bool tutorialPending_ = false;
};

}  // namespace client
