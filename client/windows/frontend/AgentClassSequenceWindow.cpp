/*
 * Plays a slideshow of agent classes, each with a mesh on the right and its help text on the left.
 * The constructor loads the entries from a class file and a list of ids, then shows the first.
 * From then on Draw drives everything: it moves to the next entry when the time is up and turns
 * the mesh by the same stopwatch. SetSize has to be called to place the children.
 */
#include "client/windows/frontend/AgentClassSequenceWindow.h"

#include <fstream>

#include "client/ui/AnsiText.h"
#include "client/ui/CheckBox.h"
#include "client/ui/HelpManager.h"
#include "client/ui/Image.h"
#include "client/ui/MeshView.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/world/MalClassTable.h"
#include "core/ClientMessageLog.h"
#include "platform/base/PathResolver.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

// The closing bracket belongs to the match, so a longer number such as -1120 does not count as
// this link.
constexpr std::string_view kDroppedLink = "a href=-112>";
constexpr std::uint32_t kLogShowcaseClassFile = 0x711;

}  // namespace

// Ordinary tags vanish and their words stay: "<b>Hi</b>" gives "Hi". The dropped link loses its
// words as well, so "<a href=-112>more</a> end" gives " end".
std::string AgentClassSequenceWindow::StripHelpMarkup(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '<') {
            out.push_back(text[at++]);
            continue;
        }
        const std::size_t close = text.find('>', at);
        if (close == std::string_view::npos) {
            break;  // an unclosed tag runs to the end
        }
        const bool droppedLink = text.substr(at + 1, kDroppedLink.size()) == kDroppedLink;
        at = close + 1;
        if (droppedLink) {
            // The link's words and its closing tag go with it.
            const std::size_t end = text.find('>', at);
            at = end == std::string_view::npos ? text.size() : end + 1;
        }
    }
    return out;
}

AgentClassSequenceWindow::AgentClassSequenceWindow(ShowcaseServices& services, bool rotate,
                                                   const std::string& classFile, const std::string& listFile,
                                                   const std::string& folder)
    : services_(services), rotate_(rotate) {
    frame_ = OvlUIFactory::MakeChatWindowFrame();
    AddChild(frame_.get());
    meshView_ = std::make_unique<MeshView>(services_.MeshHost());
    AddChild(meshView_.get());
    description_ = std::make_unique<AnsiText>();
    description_->SetColour(0xFF00C6FFu);
    description_->SetLayoutMode(0);
    AddChild(description_.get());
    stopwatch_.Restart();
    LoadEntries(classFile, listFile, folder);
    cursor_ = 0;
    ShowCurrent();
}

AgentClassSequenceWindow::~AgentClassSequenceWindow() = default;

// Without a mesh host no mesh counts as loaded, and the entries keep mesh 0.
bool AgentClassSequenceWindow::MeshLoaded(std::int32_t mesh) const {
    MeshViewHost* host = services_.MeshHost();
    return host != nullptr && host->IsMeshAvailable(mesh);
}

void AgentClassSequenceWindow::LoadEntries(const std::string& classFile, const std::string& listFile,
                                           const std::string& folder) {
    auto table = std::make_shared<MalClassTable>();
    // A failed load leaves entries_ empty, which ShowCurrent and Draw both check for.
    if (!table->Load(classFile, folder)) {
        core::ClientMessageLog::Log(core::TheLog(), kLogShowcaseClassFile, 0, "class file did not load");
        return;
    }
    classTable_ = std::move(table);
    services_.ShareClassTable(classTable_);
    std::vector<std::int32_t> ids;
    std::ifstream in(platform::PathResolver::Resolve(listFile, folder));
    if (in) {
        std::int32_t id = 0;
        // Reading stops at the first thing that is not a number: "10 20 x 30" gives 10 and 20. The
        // built-in list steps in only when the file cannot be opened, not when it holds no ids.
        while (in >> id) {
            ids.push_back(id);
        }
    } else {
        ids.assign(std::begin(kBuiltInList), std::end(kBuiltInList));
    }
    for (const std::int32_t id : ids) {
        // An id that is unknown or not in use is still added, with category and mesh 0, so its
        // help text gets its turn.
        Entry entry{id, 0, 0};
        const MalClassRecord* record = classTable_->GetClassRecord(id);
        if (record != nullptr && record->inUse) {
            entry.category = record->category;
            std::int32_t mesh = 0;
            if (classTable_->GetIntProperty(id, HelpManager::kMeshProperty, mesh) && MeshLoaded(mesh)) {
                entry.mesh = mesh;
            }
        }
        entries_.push_back(entry);
    }
}

void AgentClassSequenceWindow::ShowCurrent() {
    if (entries_.empty()) {
        return;
    }
    const Entry& entry = entries_[cursor_];
    meshView_->SetMesh(entry.mesh);
    meshView_->SetPose(entry.category);
    description_->SetText(StripHelpMarkup(services_.GetHelpText(entry.classId)));
}

// At 400 by 200 the text takes 200 pixels from x 8, and the mesh 176 from x 216, ending 8 short of
// the right edge.
void AgentClassSequenceWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
    description_->SetOffset(8, 8);
    description_->SetSize(width / 2, height - 16);
    meshView_->SetOffset(width / 2 + 16, 8);
    meshView_->SetSize(width / 2 - 24, height - 16);
}

void AgentClassSequenceWindow::Draw(ClipRect clip) {
    // The check for entries also guards the remainder below against a division by zero. A late
    // frame moves on by one entry only, and the restart sets the turn back to 0.
    if (!entries_.empty() && stopwatch_.Seconds() > kSecondsPerEntry) {
        stopwatch_.Restart();
        cursor_ = (cursor_ + 1) % entries_.size();
        ShowCurrent();
    }
    // One radian a second about the z axis, from 0 with every entry.
    const platform::D3DXVECTOR3 zAxis{0.0f, 0.0f, 1.0f};
    platform::D3DXQUATERNION turn;
    platform::D3DXQuaternionRotationAxis(&turn, &zAxis,
                                         rotate_ ? static_cast<float>(stopwatch_.Seconds()) : 0.0f);
    meshView_->SetOrientation(turn);
    WidgetContainer::Draw(clip);
}

}  // namespace client
