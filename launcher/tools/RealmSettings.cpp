// Points an installation's settings at the local realm: the account service,
// the update server and the file-transfer server on loopback, and the
// installation folder at the one given. Writes the other installation values
// the installer would have written when they are missing (from the
// installation's build-version file), so a freshly built installation runs
// without Setup.
//
// usage: launcher_realm_settings --install <folder> --account <http address>
//            --update <host> --ftp <host:port> --ftp-user <name> --ftp-password <word>
//            [--ftp-folder <folder>]
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "launcher/BuildVersion.h"
#include "launcher/LauncherSettings.h"
#include "platform/base/LineReader.h"
#include "platform/registry/Registry.h"
#include "platform/secret/SecretStore.h"

namespace {

using namespace platform::reg;

int Usage() {
    std::fprintf(
        stderr,
        "usage: launcher_realm_settings --install <folder> --account <http address> --update <host>\n"
        "           --ftp <host:port> --ftp-user <name> --ftp-password <word> [--ftp-folder <folder>]\n");
    return 2;
}

// Every "$Key = value" line of the build-version file: quoted texts without
// their quotes, bare values as they stand.
std::map<std::string, std::string> BuildValues(const std::string& path) {
    std::map<std::string, std::string> values;
    platform::LineReader reader = platform::LineReader::FromFile(path, 2047);
    std::string line;
    while (reader.Next(line)) {
        if (line.empty() || line.front() != '$') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string key = line.substr(1, line.find_first_of(" =") - 1);
        std::string value = line.substr(equals + 1);
        const std::size_t open = value.find('"');
        const std::size_t close = open == std::string::npos ? open : value.find('"', open + 1);
        if (close != std::string::npos) {
            value = value.substr(open + 1, close - open - 1);
        } else {
            value.erase(0, value.find_first_not_of(' '));
            value.erase(value.find_last_not_of(" \r") + 1);
        }
        values[key] = value;
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        if (!name.starts_with("--")) {
            return Usage();
        }
        options[std::string(name.substr(2))] = argv[i + 1];
    }
    for (const char* required : {"install", "account", "update", "ftp", "ftp-user", "ftp-password"}) {
        if (options.count(required) == 0) {
            return Usage();
        }
    }
    const std::filesystem::path install = std::filesystem::absolute(options["install"]);
    const std::string buildFile = (install / "Assets" / "_build_version").string();
    launcher::BuildVersion version;
    if (!launcher::ReadBuildVersion(buildFile, version)) {
        std::fprintf(stderr, "launcher_realm_settings: cannot read %s\n", buildFile.c_str());
        return 1;
    }
    std::map<std::string, std::string> build = BuildValues(buildFile);

    platform::Registry registry;
    platform::RegKey key;
    if (registry.CreateKey(HKEY_CURRENT_USER, launcher::LauncherSettings::KeyPath(version.productName),
                           key) != ERROR_SUCCESS) {
        std::fprintf(stderr, "launcher_realm_settings: cannot open the settings key\n");
        return 1;
    }
    // The realm runs this installation, wherever an earlier Setup put another.
    (void)key.SetString(launcher::setting::kInstallationFolder, install.string());
    // What the installer writes, where it has not run.
    // The build-version file names each of these as the key does.
    const std::string_view installed[] = {
        launcher::setting::kSkuProductName,    launcher::setting::kSkuPublisherName,
        launcher::setting::kSkuVersion,        launcher::setting::kPublisherWebLink,
        launcher::setting::kGameServerAddress,
    };
    for (const std::string_view name : installed) {
        platform::RegValue existing;
        if (key.QueryValue(name, existing) != ERROR_SUCCESS) {
            (void)key.SetString(name, build[std::string(name)]);
        }
    }
    (void)key.SetString(launcher::setting::kUpdateServerAddress, options["update"]);
    key.Close();

    launcher::LauncherSettings settings(registry);
    if (!settings.Open(version.productName)) {
        std::fprintf(stderr, "launcher_realm_settings: the settings key is incomplete\n");
        return 1;
    }
    platform::SecretStore secrets;
    settings.SetString(launcher::setting::kAccountServiceAddress, options["account"]);
    // The realm's account service registers players itself.
    settings.SetString(launcher::setting::kLauncherRegistrationLink, "");
    settings.SetLauncherFTPServer(options["ftp"]);
    settings.SetLauncherFTPUser(options["ftp-user"]);
    if (!settings.SetLauncherFTPPassword(options["ftp-password"], secrets)) {
        std::fprintf(stderr, "launcher_realm_settings: cannot seal the file-transfer password\n");
        return 1;
    }
    settings.SetLauncherFTPDirectory(options.count("ftp-folder") != 0 ? options["ftp-folder"]
                                                                      : std::string());
    settings.SetLauncherFTPRemember(1);
    settings.SetLauncherFTPSync(1);
    std::printf("settings of \"%s\": account service %s, update server %s, file transfer %s (user %s)\n",
                version.productName.c_str(), options["account"].c_str(), options["update"].c_str(),
                options["ftp"].c_str(), options["ftp-user"].c_str());
    return 0;
}
