// A whole update session against a loopback server whose every reply byte
// is the input: greeting, log-on reply, file list, file data, goodbye. No
// file is ever written outside the installation and the private temporary
// folder, and the password digest never reaches the log.
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/ScriptedServer.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/SessionSink.h"
#include "updater/updateclient/StatusFile.h"
#include "updater/updateclient/UpdateLog.h"
#include "updater/updateclient/UpdateSession.h"

namespace {

constexpr const char* kDigest = "FUZZDIGEST5f4dcc3b5aa765d61d8327deb882cf99";

class QuietSink : public updater::SessionSink {
public:
    void PostDialogText(std::int32_t, const std::string&) override {}
    void PostDialogProgress(std::int32_t) override {}
    void ShowDialog() override {}
};

// Every file under root lies in one of the allowed folders or is one of the allowed files.
void CheckConfined(const std::filesystem::path& root, std::initializer_list<std::filesystem::path> allowed) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory()) {
            continue;
        }
        bool inside = false;
        for (const auto& place : allowed) {
            inside = inside || fuzz::IsBelow(it->path(), place);
        }
        fuzz::Check(inside, "no file written outside the installation");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto root = fuzz::FreshFolder("update_session");
    auto install = root / "install";
    auto temporary = root / "tmp";
    auto meta = fuzz::FreshFolder("update_session_meta");
    std::filesystem::create_directories(install / "Launcher");
    std::filesystem::create_directories(temporary);
    std::filesystem::create_directories(meta);
    fuzz::WriteFile(install / "Assets" / "old.txt", "old");

    fuzz::ScriptedServer server(fuzz::AsText(data, size), fuzz::ScriptedServer::Start::AtOnce);
    QuietSink sink;
    updater::UpdateLog log;
    updater::StatusFile status;
    (void)log.Create((meta / "kesk_update_client.log").string());
    (void)status.Create((meta / "kesk_update_client.status").string());
    updater::SessionOptions options;
    options.port = server.port();
    options.receiveTimeout = std::chrono::milliseconds(2000);
    options.connectTimeout = std::chrono::milliseconds(2000);
    options.temporaryRoot = temporary.string();
    {
        updater::UpdateSession session(sink, log, status, updater::TheFileLayer(), options);
        session.UpdateThreadProc("127.0.0.1#" + install.string() + "#SKU1#1234#" + kDigest + "#");
    }
    log.Close();
    status.Close();
    CheckConfined(root, {install, temporary});
    // A server that sends the digest itself may see it logged with its reply.
    bool echoed = fuzz::AsText(data, size).find(kDigest) != std::string_view::npos;
    fuzz::Check(echoed || fuzz::ReadFile(meta / "kesk_update_client.log").find(kDigest) == std::string::npos,
                "no digest in the log");
    return 0;
}
