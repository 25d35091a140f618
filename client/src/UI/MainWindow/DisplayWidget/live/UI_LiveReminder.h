#pragma once

// The modal dialog that reports a local snapshot or recording: title, a line of text, the
// picture (the snapshot, the picture saved beside a recording, or a failure picture), the
// recorded duration, and a button that opens the folder holding the saved file or closes
// the dialog. It hides itself at the sixth tick (about 6 s) after the last showReminder.
// The live and the playback page each own one. GUI thread.
//
// Only a file the client saved itself is revealed: an existing .jpg or .mp4 inside the
// configured photo or video folder, after resolving ".." and links.

#include <functional>

#include <QString>

#include "UI/MainWindow/UI_MoveWidget.h"

class QLabel;
class QTimer;

namespace Ui {
class UI_LiveReminder;
}

class UI_LiveReminder final : public UI_MoveWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LiveReminder)

public:
    // Opens a folder in the desktop's file manager; osapi::openFolder unless a test gives
    // its own.
    using FolderOpener = std::function<bool(const QString& sFolder)>;

    enum ReminderType {
        kPhotoSaved = 0,
        kPhotoFailed = 1,
        kVideoSaved = 2,
        kRecordTooShort = 3,
        kRecordInterrupted = 4,
    };
    static constexpr int kTickMs = 1000;
    // The dialog hides at the tick that takes the count past this.
    static constexpr int kLastShownTick = 5;

    explicit UI_LiveReminder(QWidget* parent = nullptr, FolderOpener opener = FolderOpener());
    ~UI_LiveReminder() override;

    // Remembers the saved file and shows its picture (for a recording the ".jpg" beside
    // it); nRecordTime > 0 is the recorded duration in milliseconds.
    void setFile(const QString& sFile, int nRecordTime);
    // Fills in the dialog for a ReminderType (other values keep the contents), restarts
    // the countdown and shows it.
    void showReminder(int nType);

private:
    void onTick();
    void onShowClicked();
    void showFileInFolder(bool bVideo);
    void hideAndStop();

    Ui::UI_LiveReminder* ui = nullptr;
    FolderOpener m_opener;
    QString m_filePath;
    int m_nReminderType = -1;
    int m_nTickCount = 0;
    QTimer* m_pHideTimer = nullptr;
    QLabel* m_pTimeLabel = nullptr;
};
