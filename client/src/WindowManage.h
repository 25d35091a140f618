#pragma once

#include <QObject>

class QTimer;
class QTranslator;

// The composition root: owns the user-interface translation and keeps the log folder
// small; the controllers and windows join it as they are built. Lives on the GUI thread
// from before the event loop until after it.
class WindowManage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(WindowManage)

public:
    // nLanguage: 1 English, any other value Chinese (LanguageStyle).
    explicit WindowManage(int nLanguage);
    ~WindowManage() override = default;

private:
    void InstallTranslator();
    // Deletes "*.log" files older than 14 days from the log folder.
    void onTimerLogCleanup();

    QTranslator* m_pTranslator = nullptr;
    QTimer* m_pLogCleanupTimer = nullptr;
    int m_nLanguage = 0;
};
