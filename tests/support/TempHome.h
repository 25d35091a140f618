#pragma once

#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder ("<prefix>XXXXXX").
std::string makeTempDir(const std::string& prefix = "ombrel-test-");

// Removes a folder and everything in it.
void removeTree(const std::string& path);

// A temporary home for one test: HOME and the XDG folders point into a fresh folder,
// so Qt's standard locations and every per-user file land there. The previous values
// come back, and the folder goes, when it is destroyed.
class TempHome final {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return m_path; }
    // Qt's AppLocalDataLocation for a program of that name under this home.
    std::string dataDir(const std::string& program) const;

private:
    std::string m_path;
    struct Saved;
    Saved* m_saved = nullptr;
};

}  // namespace testsupport
