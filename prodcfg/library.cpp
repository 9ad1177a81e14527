// The library's start and end. The first load after an installation removes what the installer
// left for it: the file that section Installer names, and the section.
#include "platform/system/file.h"
#include "platform/system/profile.h"
#include "prodcfg/prodcfg.h"
#include "prodcfg/product_table.h"

namespace {

constexpr char kInstallerSection[] = "Installer";
constexpr char kInstallerPath[] = "Path";

void ConsumeInstallerSection() {
    const std::string leftOver =
        GetPrivateProfileString(kInstallerSection, kInstallerPath, "", kIniFile);
    // A relative name would be taken against whatever directory the program happens to be in, so
    // only an absolute one names the installer's file.
    if (leftOver.starts_with('/')) DeleteFile(leftOver);
    if (!GetPrivateProfileKeys(kInstallerSection, kIniFile).empty() || !leftOver.empty()) {
        WritePrivateProfileString(kInstallerSection, std::nullopt, std::nullopt, kIniFile);
    }
}

[[gnu::constructor]] void LibMain() {
    ProductLibrary();
    ConsumeInstallerSection();
}

}  // namespace

MOXAN_EXPORT int WEP(int /*exitCode*/) {
    return 1;
}
