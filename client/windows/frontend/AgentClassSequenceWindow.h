#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/WidgetContainer.h"
#include "client/windows/frontend/ShowcaseSeams.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class CheckBox;
class MalClassTable;
class MeshView;
class NinePieceFrame;

// The log-on screen's showcase: one object class after another, each with
// its model and its help text, moving on every 12.5 seconds.
class AgentClassSequenceWindow : public WidgetContainer {
public:
    static constexpr double kSecondsPerEntry = 12.5;
    static constexpr std::int32_t kBuiltInList[] = {50, 27, 51, 20, 55, 21, 54, 23, 56, 80, 24, 60};

    struct Entry {
        std::int32_t classId = 0;
        std::int32_t category = 0;
        std::int32_t mesh = 0;
    };

    // listFile: the classes to show, whitespace-separated numbers ("help\logon.help");
    // both files are taken against `folder` (empty: the working folder).
    AgentClassSequenceWindow(ShowcaseServices& services, bool rotate, const std::string& classFile,
                             const std::string& listFile, const std::string& folder = {});
    ~AgentClassSequenceWindow() override;

    // The help text without its tags; a link to help page -112 goes with its words.
    static std::string StripHelpMarkup(std::string_view text);

    const std::vector<Entry>& GetEntries() const { return entries_; }
    std::size_t GetCursor() const { return cursor_; }
    MeshView& GetMeshView() const { return *meshView_; }
    AnsiText& GetDescription() const { return *description_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;

private:
    void LoadEntries(const std::string& classFile, const std::string& listFile, const std::string& folder);
    bool MeshLoaded(std::int32_t mesh) const;
    void ShowCurrent();

    ShowcaseServices& services_;
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<MeshView> meshView_;
    std::unique_ptr<AnsiText> description_;
    core::Stopwatch stopwatch_;
    bool rotate_ = false;
    // Shared with the help manager, which keeps using it after the log-on screen.
    std::shared_ptr<const MalClassTable> classTable_;
    std::vector<Entry> entries_;
    std::size_t cursor_ = 0;
};

}  // namespace client
