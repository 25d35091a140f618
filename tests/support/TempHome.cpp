/*
 * Points HOME and the XDG folders at a fresh temporary tree for the life of one object. The
 * constructor saves the old values, builds the folders and sets the variables; the destructor puts
 * the values back and deletes the tree. The environment belongs to the whole process, so
 * overlapping objects must end in reverse order.
 */
#include "TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace testsupport {

std::string makeTempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return std::string();
    return std::string(buffer.data());
}

void removeTree(const std::string& path)
{
    // With an error_code remove_all reports filesystem errors without throwing, which matters in
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

namespace {
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                  "XDG_RUNTIME_DIR"};
}

struct TempHome::Saved {
    std::map<std::string, std::string> values;
    // Tells an unset variable from one set to an empty text, so the destructor can unset the
    // first.
    std::map<std::string, bool> present;
};

TempHome::TempHome() : m_path(makeTempDir("ombrel-home-")), m_saved(new Saved)
{
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        m_saved->present[name] = value != nullptr;
        if (value)
            m_saved->values[name] = value;
    }
    std::filesystem::create_directories(m_path + "/.local/share");
    std::filesystem::create_directories(m_path + "/.config");
    std::filesystem::create_directories(m_path + "/.cache");
    std::filesystem::create_directories(m_path + "/runtime");
    std::filesystem::permissions(m_path + "/runtime", std::filesystem::perms::owner_all);
    setenv("HOME", m_path.c_str(), 1);
    setenv("XDG_DATA_HOME", (m_path + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_path + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_path + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_path + "/runtime").c_str(), 1);
}

TempHome::~TempHome()
{
    for (const char* name : kVariables) {
        if (m_saved->present[name])
            setenv(name, m_saved->values[name].c_str(), 1);
        else
            unsetenv(name);
    }
    delete m_saved;
    removeTree(m_path);
}

std::string TempHome::dataDir(const std::string& program) const
{
    return m_path + "/.local/share/" + program;
}

}  // namespace testsupport
