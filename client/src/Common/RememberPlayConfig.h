#pragma once

// The remembered live layout, "<data folder>/config/RememberPlay.json": how many windows
// the live split shows and which device plays in which window. Holds no layout of its own;
// every call reads or writes the file. Any thread: the live page writes from pool jobs and
// reads on the GUI thread. Writes are whole: a new file replaces the old one at once, so a
// reader sees one layout or the other, never a mixture or an empty file.

#include <mutex>

#include <QString>
#include <QVector>

// One remembered window.
struct RememberPlayItem_t {
    int index = 0;   // live window number 0-24
    QString iot;     // device id shown there; empty for none
    bool bPlaying = false;  // not stored in the file
};

struct RememberPlayInfo_t {
    int count = 0;  // windows of the split
    QVector<RememberPlayItem_t> list;
};

class RememberPlayConfig final {
public:
    // The single instance, made on first use under a lock and never destroyed.
    static RememberPlayConfig* getInstance();

    RememberPlayInfo_t GetRememberPlayInfo();
    void SetRememberPlayInfo(RememberPlayInfo_t info);

    static QString FilePath();

    RememberPlayConfig(const RememberPlayConfig&) = delete;
    RememberPlayConfig& operator=(const RememberPlayConfig&) = delete;

private:
    RememberPlayConfig() = default;
    ~RememberPlayConfig() = delete;

    RememberPlayInfo_t ReadRememberPlayFile();
    void WriteRememberPlayFile(const RememberPlayInfo_t& info);

    // One write at a time; the order of writes is the callers'.
    std::mutex m_writeMutex;
};
